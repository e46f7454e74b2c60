#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop in short blocking slices (so queued hand-offs and idle passes run)
// until APred holds or ATimeoutMs have passed; the result is APred's last answer.
inline bool WaitUntil(const std::function<bool()> &APred, int ATimeoutMs = 10000)
{
    QElapsedTimer Timer;
    Timer.start();
    while (!APred()) {
        if (Timer.elapsed() > ATimeoutMs)
            return APred();
        QEventLoop Loop;
        QTimer::singleShot(5, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    return true;
}
