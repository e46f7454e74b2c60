#include "uCapturedRun.h"

#include "WinCapturedRun.h"
#include "uCapturedRunParts.h"
#include "uCommandLine.h"
#include "uWinText.h"

#include <QCoreApplication>

void CancelPlatformCapturedRuns()
{
    WinPlatform::CancelCapturedRuns();
}

void RunCaptured(const QString &ProgramPath, const QString &Parameters, bool ShowWindow, QString &Output,
                 const std::function<void(const QString &)> &OnOutput, bool ProcessMessages)
{
    Output.clear();
    CaptureCancelled = false;
    // The Windows core runs the child (hidden unless ShowWindow) and keeps the cancel.
    TUtf8Stream Decoder;
    const TCaptureSink DeliverText(Output, OnOutput);
    WinPlatform::TCaptureOptions Options;
    Options.ShowWindow = ShowWindow;
    Options.IntervalMs = ProcessMessages ? CaptureProcessMessagesIntervalMs : CapturePollIntervalMs;
    if (ProcessMessages)
        Options.Idle = [] { QCoreApplication::processEvents(); };
    WinPlatform::RunCaptured(
        WidePath(ProgramPath), WideList(SplitCommandLine(Parameters)),
        [&](const char *Data, std::size_t Size) { DeliverText(Decoder.Take(Data, static_cast<qsizetype>(Size))); },
        Options);
    DeliverText(Decoder.Finish());
}
