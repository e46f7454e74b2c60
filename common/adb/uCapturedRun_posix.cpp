#include "uCapturedRun.h"

#include "uCapturedRunParts.h"
#include "uChildProcess.h"
#include "uCommandLine.h"
#include "uTaskRunner.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

// Reads and drops a cancelled child's output until it ends, so it never blocks on a full pipe.
void DrainInBackground(std::unique_ptr<TChildProcess> Owned)
{
    std::shared_ptr<TChildProcess> Child(std::move(Owned));
    TTaskRunner().Start([Child](const TTaskContext &) {
        std::vector<char> Buffer(CaptureBufferSize);
        std::size_t Size = 0;
        while (!Child->HasExited())
            Child->Read(Buffer.data(), Buffer.size(), CapturePollIntervalMs, Size);
        while (Child->ReadNow(Buffer.data(), Buffer.size(), Size) == TChildProcess::TRead::Data) {
        }
    });
}

} // namespace

void CancelPlatformCapturedRuns()
{}

void RunCaptured(const QString &ProgramPath, const QString &Parameters, bool ShowWindow, QString &Output,
                 const std::function<void(const QString &)> &OnOutput, bool ProcessMessages)
{
    Output.clear();
    CaptureCancelled = false;
    (void)ShowWindow;
    const unsigned Generation = CaptureCancelGeneration.load();

    auto Child = std::make_unique<TChildProcess>();
    if (!Child->Start(ProgramPath, SplitCommandLine(Parameters)))
        return;

    std::vector<char> Buffer(CaptureBufferSize);
    TUtf8Stream Decoder;
    const TCaptureSink Deliver(Output, OnOutput);
    const int Interval = ProcessMessages ? CaptureProcessMessagesIntervalMs : CapturePollIntervalMs;
    std::size_t Size = 0;
    bool Cancelled = false;
    for (;;) {
        if (Child->Read(Buffer.data(), Buffer.size(), Interval, Size) == TChildProcess::TRead::Data)
            Deliver(Decoder.Take(Buffer.data(), static_cast<qsizetype>(Size)));
        if (Child->HasExited())
            break;
        if (ProcessMessages)
            QCoreApplication::processEvents();
        if (CaptureCancelGeneration.load() != Generation) {
            Cancelled = true;
            break;
        }
    }
    if (Cancelled) {
        Deliver(Decoder.Finish());
        DrainInBackground(std::move(Child));
        return;
    }
    while (Child->ReadNow(Buffer.data(), Buffer.size(), Size) == TChildProcess::TRead::Data)
        Deliver(Decoder.Take(Buffer.data(), static_cast<qsizetype>(Size)));
    Deliver(Decoder.Finish());
}
