/*
 * Gives the tests the helper programs' paths as QString, a polling wait for results that come from
 * other threads or processes, and printers that GoogleTest picks up for Qt texts and lists.
 */
#pragma once

#include "ScopedEnv.h"

#include "TestHelpers.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <chrono>
#include <ostream>
#include <functional>
#include <thread>

inline QString ChildWrite()
{
    return QString::fromUtf8(ChildWritePath);
}
inline QString ChildArgs()
{
    return QString::fromUtf8(ChildArgsPath);
}
inline QString ChildEndless()
{
    return QString::fromUtf8(ChildEndlessPath);
}
inline QString ChildThreadtime()
{
    return QString::fromUtf8(ChildThreadtimePath);
}

// Polls Condition every few milliseconds for at most TimeoutMs; true once it held.
inline bool WaitUntil(const std::function<bool()> &Condition, int TimeoutMs = 10000)
{
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Condition()) {
        // The deadline is looked at only after Condition has failed, so Condition runs at least
        // once, even with a time-out of 0.
        if (std::chrono::steady_clock::now() > End)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Readable failure messages for Qt texts.
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QStringList &List, std::ostream *Out)
{
    *Out << '{';
    for (qsizetype I = 0; I < List.size(); ++I) {
        *Out << (I ? ", " : "");
        // Uses the QString overload above, so an empty item shows as "" and stays countable.
        PrintTo(List[I], Out);
    }
    *Out << '}';
}
