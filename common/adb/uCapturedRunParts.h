#pragma once

// What the platform units of captured runs share (uCapturedRun_posix.cpp, _win.cpp).

#include "uUtf8Text.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>

// Raised with every cancel, so a run that starts later (and lowers the flag) does not
// un-cancel runs still in progress.
extern std::atomic<unsigned> CaptureCancelGeneration;

// The platform's own part of CancelCapturedRuns.
void CancelPlatformCapturedRuns();

inline constexpr int CapturePollIntervalMs = 100;
inline constexpr int CaptureProcessMessagesIntervalMs = 10;
inline constexpr std::size_t CaptureBufferSize = 1 << 16;

// Decodes a byte stream chunk by chunk without splitting a UTF-8 character.
class TUtf8Stream {
public:
    QString Take(const char *Data, qsizetype Size)
    {
        FPending.append(Data, Size);
        const qsizetype Tail = IncompleteUtf8Tail(FPending.constData(), FPending.size());
        QString Text = Utf8PieceToText(FPending.constData(), FPending.size() - Tail);
        FPending.remove(0, FPending.size() - Tail);
        return Text;
    }
    QString Finish()
    {
        QString Text = Utf8PieceToText(FPending.constData(), FPending.size());
        FPending.clear();
        return Text;
    }

private:
    QByteArray FPending;
};

// Where a run's text goes: to OnOutput chunk by chunk when there is one, else onto Output.
class TCaptureSink {
public:
    TCaptureSink(QString &AOutput, const std::function<void(const QString &)> &AOnOutput)
        : FOutput(AOutput), FOnOutput(AOnOutput)
    {}
    void operator()(const QString &AText) const
    {
        if (AText.isEmpty())
            return;
        if (FOnOutput)
            FOnOutput(AText);
        else
            FOutput += AText;
    }

private:
    QString &FOutput;
    const std::function<void(const QString &)> &FOnOutput;
};
