#include "uCapturedRun.h"

#include "uChildProcess.h"
#include "uCommandLine.h"
#include "uTaskRunner.h"
#include "uUtf8Text.h"

#include <QByteArray>
#include <QCoreApplication>

#include <memory>
#include <vector>

#ifdef Q_OS_WIN
#include "WinCapturedRun.h"
#include "uWinText.h"
#endif

std::atomic<bool> CaptureCancelled{false};

namespace {

// Raised with every cancel, so a run that starts later (and lowers the flag) does not
// un-cancel runs still in progress.
std::atomic<unsigned> CancelGeneration{0};

constexpr int PollIntervalMs = 100;
constexpr int ProcessMessagesIntervalMs = 10;
constexpr std::size_t CaptureBufferSize = 1 << 16;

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

#ifndef Q_OS_WIN
// Reads and drops a cancelled child's output until it ends, so it never blocks on a full pipe.
void DrainInBackground(std::unique_ptr<TChildProcess> Owned)
{
    std::shared_ptr<TChildProcess> Child(std::move(Owned));
    TTaskRunner().Start([Child](const TTaskContext &) {
        std::vector<char> Buffer(CaptureBufferSize);
        std::size_t Size = 0;
        while (!Child->HasExited())
            Child->Read(Buffer.data(), Buffer.size(), PollIntervalMs, Size);
        while (Child->ReadNow(Buffer.data(), Buffer.size(), Size) == TChildProcess::TRead::Data) {
        }
    });
}
#endif

}  // namespace

void CancelCapturedRuns()
{
    CancelGeneration.fetch_add(1);
#ifdef Q_OS_WIN
    WinPlatform::CancelCapturedRuns();
#endif
    CaptureCancelled = true;
}

void RunCaptured(const QString &ProgramPath, const QString &Parameters, bool ShowWindow, QString &Output,
                 const std::function<void(const QString &)> &OnOutput, bool ProcessMessages)
{
    Output.clear();
    CaptureCancelled = false;
#ifdef Q_OS_WIN
    // The Windows core runs the child (hidden unless ShowWindow) and keeps the cancel.
    TUtf8Stream Decoder;
    auto DeliverText = [&](const QString &Text) {
        if (Text.isEmpty())
            return;
        if (OnOutput)
            OnOutput(Text);
        else
            Output += Text;
    };
    WinPlatform::TCaptureOptions Options;
    Options.ShowWindow = ShowWindow;
    Options.IntervalMs = ProcessMessages ? ProcessMessagesIntervalMs : PollIntervalMs;
    if (ProcessMessages)
        Options.Idle = [] { QCoreApplication::processEvents(); };
    WinPlatform::RunCaptured(
        WidePath(ProgramPath), WideList(SplitCommandLine(Parameters)),
        [&](const char *Data, std::size_t Size) { DeliverText(Decoder.Take(Data, static_cast<qsizetype>(Size))); },
        Options);
    DeliverText(Decoder.Finish());
#else
    (void)ShowWindow;
    const unsigned Generation = CancelGeneration.load();

    auto Child = std::make_unique<TChildProcess>();
    if (!Child->Start(ProgramPath, SplitCommandLine(Parameters)))
        return;

    std::vector<char> Buffer(CaptureBufferSize);
    TUtf8Stream Decoder;
    auto Deliver = [&](const QString &Text) {
        if (Text.isEmpty())
            return;
        if (OnOutput)
            OnOutput(Text);
        else
            Output += Text;
    };
    const int Interval = ProcessMessages ? ProcessMessagesIntervalMs : PollIntervalMs;
    std::size_t Size = 0;
    bool Cancelled = false;
    for (;;) {
        if (Child->Read(Buffer.data(), Buffer.size(), Interval, Size) == TChildProcess::TRead::Data)
            Deliver(Decoder.Take(Buffer.data(), static_cast<qsizetype>(Size)));
        if (Child->HasExited())
            break;
        if (ProcessMessages)
            QCoreApplication::processEvents();
        if (CancelGeneration.load() != Generation) {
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
#endif
}

void RunProgramCaptured(const QString &ProgramPath, const QStringList &Arguments, QString &Output)
{
    RunCaptured(ProgramPath, Arguments.join(QLatin1Char(' ')), false, Output);
}
