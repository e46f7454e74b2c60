#pragma once

// For tests that kill a program in the middle of a session: what it said it showed, and when
// the test heard it (never before it showed it).

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

struct TShownUntilKilled {
    QString Path;                                 // the file it said it writes
    std::vector<std::pair<qint64, qint64>> Shown; // (ms since the first count, count shown)
    qint64 KilledAt = 0;                          // ms since the first count

    // The count it had shown AMs before the kill; 0 when none.
    [[nodiscard]] qint64 ShownBefore(qint64 AMs) const
    {
        qint64 Last = 0;
        for (const auto &[At, Count] : Shown)
            if (At < KilledAt - AMs)
                Last = Count;
        return Last;
    }
};

// Reads a child that prints "path <file>" and then, one a line, the count of what it shows
// whenever it changes, until it has shown something for AWatchMs (or 30 s went by); then
// kills it (SIGKILL) and waits for its end.
inline TShownUntilKilled WatchThenKill(QProcess &AChild, qint64 AWatchMs)
{
    TShownUntilKilled Result;
    QElapsedTimer Clock;
    QElapsedTimer Limit;
    Limit.start();
    while (AChild.state() == QProcess::Running && (Result.Shown.empty() || Clock.elapsed() < AWatchMs) &&
           Limit.elapsed() < 30000) {
        if (!AChild.canReadLine() && !AChild.waitForReadyRead(1000))
            continue;
        while (AChild.canReadLine()) {
            const QByteArray Line = AChild.readLine().trimmed();
            bool IsCount = false;
            const qint64 Count = Line.toLongLong(&IsCount);
            if (Line.startsWith("path ")) {
                Result.Path = QString::fromLocal8Bit(Line.mid(5));
            } else if (IsCount) {
                if (Result.Shown.empty())
                    Clock.start();
                Result.Shown.emplace_back(Clock.elapsed(), Count);
            }
        }
    }
    Result.KilledAt = Clock.isValid() ? Clock.elapsed() : 0;
    AChild.kill();
    AChild.waitForFinished(10000);
    return Result;
}

// The whole lines of a file, each with what ends it but LF; the piece after the last LF (a
// line torn by the kill) is no line.
inline QList<QByteArray> WholeLinesOf(const QString &APath)
{
    QFile File(APath);
    QList<QByteArray> Lines = File.open(QIODevice::ReadOnly) ? File.readAll().split('\n') : QList<QByteArray>{{}};
    Lines.removeLast();
    return Lines;
}

// What a kill in the middle of a session must leave: the child had shown lines a second
// before and still streamed, and the whole lines of its file are the stream's first lines
// (ALineWritten gives line I as written, without the LF), at least those shown a second
// before the kill. Use under ASSERT_NO_FATAL_FAILURE.
inline void ExpectShownLinesInTheFile(const TShownUntilKilled &ASeen, qint64 AStreamLines,
                                      const std::function<QByteArray(int)> &ALineWritten)
{
    ASSERT_FALSE(ASeen.Path.isEmpty());
    const qint64 ShownBefore = ASeen.ShownBefore(1000);
    ASSERT_GT(ShownBefore, 0);
    ASSERT_LT(ASeen.Shown.back().second, AStreamLines) << "the stream ended before the kill";
    const QList<QByteArray> FileLines = WholeLinesOf(ASeen.Path);
    EXPECT_GE(FileLines.size(), ShownBefore);
    for (qsizetype I = 0; I < FileLines.size(); ++I)
        ASSERT_EQ(FileLines[I], ALineWritten(int(I))) << "line " << I;
}
