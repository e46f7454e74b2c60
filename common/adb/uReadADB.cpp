#include "uReadADB.h"

#include "uChildProcess.h"
#include "uCommonUtils.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QThread>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

std::atomic<bool> MainWindowAlive{false};

namespace {

// Longest wait between checks for the child's end or a stop.
constexpr int PollIntervalMs = 100;
// Reads in pieces that stay in the cache while they are cut into lines...
constexpr std::size_t ReadBufferSize = 128 << 10;
// ...one batch takes what has arrived, up to this...
constexpr std::size_t BatchBytes = 1 << 20;
// ...and at most this much waits read ahead of the owner.
constexpr std::size_t QueueLimitBytes = 4 << 20;

// Raw output read from the pipe, waiting to be cut into lines.
class TChunkQueue {
public:
    // A buffer of ReadBufferSize bytes, reused when one came back.
    QByteArray Acquire()
    {
        std::lock_guard Lock(FLock);
        QByteArray Chunk;
        if (!FSpare.empty()) {
            Chunk = std::move(FSpare.back());
            FSpare.pop_back();
        }
        Chunk.resize(static_cast<qsizetype>(ReadBufferSize));
        return Chunk;
    }
    void Release(std::vector<QByteArray> &Chunks)
    {
        std::lock_guard Lock(FLock);
        for (QByteArray &C : Chunks)
            FSpare.push_back(std::move(C));
        Chunks.clear();
    }
    void Push(QByteArray Chunk)
    {
        std::unique_lock Lock(FLock);
        FSpace.wait(Lock, [this] { return FBytes < QueueLimitBytes; });
        FBytes += static_cast<std::size_t>(Chunk.size());
        FChunks.push_back(std::move(Chunk));
        FReady.notify_one();
    }
    void Close()
    {
        std::lock_guard Lock(FLock);
        FClosed = true;
        FReady.notify_one();
    }
    // Waits for output; moves the chunks there are (up to MaxBytes, at least one) into Out.
    // False once the queue is closed and empty.
    bool PopAll(std::vector<QByteArray> &Out, std::size_t MaxBytes)
    {
        std::unique_lock Lock(FLock);
        FReady.wait(Lock, [this] { return !FChunks.empty() || FClosed; });
        if (FChunks.empty())
            return false;
        std::size_t Taken = 0;
        while (!FChunks.empty() && (Taken == 0 || Taken + static_cast<std::size_t>(FChunks.front().size()) <= MaxBytes)) {
            Taken += static_cast<std::size_t>(FChunks.front().size());
            Out.push_back(std::move(FChunks.front()));
            FChunks.pop_front();
        }
        FBytes -= Taken;
        FSpace.notify_one();
        return true;
    }

private:
    std::mutex FLock;
    std::condition_variable FReady;
    std::condition_variable FSpace;
    std::deque<QByteArray> FChunks;
    std::vector<QByteArray> FSpare;  // fresh buffers cost page faults; used ones are warm
    std::size_t FBytes = 0;
    bool FClosed = false;
};

}  // namespace

TQtReadADBHandOff::TQtReadADBHandOff(QObject *Guard) : FGuard(Guard), FGuarded(Guard != nullptr) {}

void TQtReadADBHandOff::Deliver(const std::function<void()> &Work)
{
    QCoreApplication *App = QCoreApplication::instance();
    // The guard is only looked at on the main thread, where it lives.
    auto Run = [this, &Work] {
        if (FGuarded && FGuard.isNull())
            return;
        Work();
    };
    if (App == nullptr || QThread::currentThread() == App->thread()) {
        Run();
        return;
    }
    // If the application goes away first, Qt drops the call and releases us.
    QMetaObject::invokeMethod(App, Run, Qt::BlockingQueuedConnection);
}

void CutLines(QByteArray &Carry, const char *Data, qsizetype Size, TLineEndRule Rule, QStringList &Lines)
{
    const char *End = Data + Size;
    const char *LineStart = Data;
    const char *Scan = Data;
    bool CarryInLine = !Carry.isEmpty();
    while (Scan < End) {
        const char *Lf = static_cast<const char *>(std::memchr(Scan, '\n', static_cast<std::size_t>(End - Scan)));
        if (Lf == nullptr)
            break;
        if (Rule == TLineEndRule::Windows) {
            const char Before = Lf > LineStart ? Lf[-1] : (CarryInLine ? Carry.back() : '\0');
            if (Before != '\r') {
                Scan = Lf + 1;  // a bare LF stays inside the line
                continue;
            }
        }
        const char *From = LineStart;
        qsizetype Length = Lf - LineStart;
        if (CarryInLine) {
            Carry.append(LineStart, Length);
            From = Carry.constData();
            Length = Carry.size();
        }
        if (Rule == TLineEndRule::Windows) {
            --Length;
            if (Length > 0 && From[Length - 1] == '\r')
                --Length;
        } else {
            while (Length > 0 && From[Length - 1] == '\r')
                --Length;
        }
        Lines.append(QString::fromUtf8(From, Length));
        if (CarryInLine) {
            Carry.clear();
            CarryInLine = false;
        }
        LineStart = Scan = Lf + 1;
    }
    if (LineStart < End)
        Carry.append(LineStart, End - LineStart);
}

TReadADB::TReadADB(IFormMain *AFormMain, QString ACommand, int iTag, std::shared_ptr<IReadADBHandOff> HandOff,
                   TLineEndRule Rule)
    : FCommand(std::move(ACommand)), frmMain(AFormMain), FHandOff(std::move(HandOff)), FTag(iTag), FRule(Rule)
{
}

TReadADB::~TReadADB() = default;

std::shared_ptr<TReadADB> TReadADB::Create(IFormMain *AFormMain, const QString &ADBPath, int iTag,
                                           const QStringList &iArgs, std::shared_ptr<IReadADBHandOff> HandOff,
                                           TLineEndRule Rule)
{
    if (!HandOff)
        HandOff = std::make_shared<TQtReadADBHandOff>();
    QString Command = QStringLiteral("\"") + ADBPath + QStringLiteral("\" ") + iArgs.join(QLatin1Char(' '));
    std::shared_ptr<TReadADB> Reader(new TReadADB(AFormMain, std::move(Command), iTag, std::move(HandOff), Rule));
    // The thread holds its own reference: the reader lives until its run has ended.
    std::thread([Self = Reader] { Self->Execute(); }).detach();
    return Reader;
}

void TReadADB::StopRead()
{
    std::lock_guard Lock(FProcessLock);
    FStopRequested = true;
    if (FChild != nullptr)
        FChild->Kill();
}

void TReadADB::HandOver(const QStringList &Lines)
{
    if (Lines.isEmpty())
        return;
    FHandOff->Deliver([this, &Lines] {
        if (MainWindowAlive.load())
            frmMain->ReceiveLines(FTag, Lines);
    });
}

void TReadADB::Execute()
{
    QStringList Parts = SplitCommandLine(FCommand);
    TChildProcess Child;
    const QString Program = Parts.isEmpty() ? QString() : Parts.takeFirst();
    {
        // Started under the lock, so a StopRead that came first ends the child at once.
        std::lock_guard Lock(FProcessLock);
        if (!Child.Start(Program, Parts)) {
            FFinished = true;
            return;
        }
        FChild = &Child;
        if (FStopRequested)
            Child.Kill();
    }

    // The pipe is read on a thread of its own, so the child keeps writing while lines are cut
    // and handed over; the queue is bounded, so a slow owner still holds the child back.
    TChunkQueue Queue;
    std::thread Pump([&Child, &Queue] {
        auto ReadChunk = [&](bool Wait) {
            QByteArray Chunk = Queue.Acquire();
            std::size_t Size = 0;
            const TChildProcess::TRead R = Wait ? Child.Read(Chunk.data(), ReadBufferSize, PollIntervalMs, Size)
                                                : Child.ReadNow(Chunk.data(), ReadBufferSize, Size);
            if (R == TChildProcess::TRead::Data) {
                Chunk.truncate(static_cast<qsizetype>(Size));
                Queue.Push(std::move(Chunk));
            } else {
                std::vector<QByteArray> Unused{std::move(Chunk)};
                Queue.Release(Unused);
            }
            return R;
        };
        for (;;) {
            ReadChunk(true);
            if (Child.HasExited())
                break;
        }
        while (ReadChunk(false) == TChildProcess::TRead::Data) {
        }
        Queue.Close();
    });

    QByteArray Carry;
    QStringList Lines;
    std::vector<QByteArray> Chunks;
    while (Queue.PopAll(Chunks, BatchBytes)) {
        Lines.clear();
        for (const QByteArray &Chunk : Chunks)
            CutLines(Carry, Chunk.constData(), Chunk.size(), FRule, Lines);
        Queue.Release(Chunks);
        HandOver(Lines);
    }
    Pump.join();
    if (!Carry.isEmpty())
        HandOver(QStringList{QString::fromUtf8(Carry)});
    if (MainWindowAlive.load())
        frmMain->FinishReadLine(FTag);
    {
        std::lock_guard Lock(FProcessLock);
        FChild = nullptr;
    }
    FFinished = true;
}

void TReadADB::RunOneShot(const QString &ADBPath, const QString &iCommand)
{
    // Nobody reads its output, so it goes nowhere rather than into our terminal.
    QProcess Process;
    Process.setProgram(ADBPath);
    Process.setArguments(SplitCommandLine(iCommand));
    Process.setStandardInputFile(QProcess::nullDevice());
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    Process.startDetached();
}
