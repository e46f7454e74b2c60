#include "uSessionJournal.h"

#include "uCheckedFile.h"
#include "uSessionFolder.h"
#include "uTaskRunner.h"

#include <QFile>
#include <QStringEncoder>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <vector>

namespace {

// The line end of a saved log, so a session file is what a save of the session gives.
constexpr char LineEnd[] = "\r\n";
constexpr qsizetype LineEndSize = TSessionJournal::LineEndBytes;
// A buffer grown by a burst beyond this is given back after the burst.
constexpr qsizetype KeptBufferBytes = qsizetype(8) << 20;

} // namespace

struct TSessionJournal::TShared {
    TOptions Options;
    TFailed OnFailed;
    QFile File; // the writer thread's alone until Done

    std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Ended;
    std::vector<QStringList> Waiting;
    qsizetype WaitingChars = 0;
    bool Overflowed = false;
    bool Closing = false;
    bool Done = false;
    QString FailReason;

    std::atomic<bool> Failed{false};
    std::atomic<qint64> Written{0};

    void Run();
    void WriteLines(const std::vector<QStringList> &ALists, QByteArray &ABuffer);
    void Fail(const QString &AReason);
};

void TSessionJournal::TShared::Run()
{
    std::vector<QStringList> Taken;
    QByteArray Buffer;
    for (;;) {
        bool Last = false;
        bool Overflow = false;
        {
            std::unique_lock Guard(Lock);
            Wake.wait_for(Guard, Options.FlushInterval,
                          [this] { return Closing || Overflowed || WaitingChars >= Options.BatchChars; });
            Taken.swap(Waiting);
            WaitingChars = 0;
            Overflow = std::exchange(Overflowed, false);
            Last = Closing;
        }
        if (Overflow && !Failed.load())
            Fail(QStringLiteral("the disk does not keep up with the log"));
        if (!Taken.empty() && !Failed.load())
            WriteLines(Taken, Buffer);
        Taken.clear();
        if (Last)
            break;
    }
    File.close();
    {
        std::lock_guard Guard(Lock);
        Done = true;
    }
    Ended.notify_all();
}

void TSessionJournal::TShared::WriteLines(const std::vector<QStringList> &ALists, QByteArray &ABuffer)
{
    // Stateless: every line is whole, nothing carries over to the next one.
    QStringEncoder Encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    qsizetype Need = 0;
    for (const QStringList &Lines : ALists)
        for (const QString &Line : Lines)
            Need += Encoder.requiredSpace(Line.size()) + LineEndSize;
    if (ABuffer.size() < Need)
        ABuffer.resize(Need);
    char *Out = ABuffer.data();
    for (const QStringList &Lines : ALists)
        for (const QString &Line : Lines) {
            Out = Encoder.appendToBuffer(Out, Line);
            *Out++ = LineEnd[0];
            *Out++ = LineEnd[1];
        }
    const qint64 Size = Out - ABuffer.constData();
    QString Reason;
    if (WriteFully(File, ABuffer.constData(), Size, Reason))
        Written += Size;
    else
        Fail(Reason);
    if (ABuffer.size() > KeptBufferBytes)
        ABuffer = QByteArray();
}

void TSessionJournal::TShared::Fail(const QString &AReason)
{
    // What the system took of the failed write is part of a line: the file goes back to
    // its last whole line, so even a program that ends now leaves no torn line.
    if (!File.isSequential())
        (void)File.resize(Written.load());
    {
        std::lock_guard Guard(Lock);
        FailReason = AReason;
        Waiting.clear();
        WaitingChars = 0;
    }
    Failed = true;
    if (OnFailed)
        OnFailed(AReason);
}

std::unique_ptr<TSessionJournal> TSessionJournal::Open(const QString &APath, TFailed AOnFailed, QString *AError,
                                                       TOptions AOptions)
{
    const auto Fail = [AError](const QString &AReason) {
        if (AError != nullptr)
            *AError = AReason;
        return std::unique_ptr<TSessionJournal>();
    };
    // The lock first: the file never exists unlocked, where it would look left by a crash.
    auto Lock = std::make_unique<QLockFile>(TSessionFolder::LockPathOf(APath));
    Lock->setStaleLockTime(0);
    if (!Lock->tryLock(0))
        return Fail(QStringLiteral("Cannot lock \"%1\"").arg(TSessionFolder::LockPathOf(APath)));
    auto Shared = std::make_shared<TShared>();
    Shared->Options = AOptions;
    Shared->OnFailed = std::move(AOnFailed);
    Shared->File.setFileName(APath);
    // Appending: a file that is there (never, by its name) would lose nothing.
    if (!Shared->File.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return Fail(QStringLiteral("Cannot create \"%1\": %2").arg(APath, Shared->File.errorString()));
    try {
        TTaskRunner().Start([Shared](const TTaskContext &) { Shared->Run(); });
    } catch (const std::system_error &Error) {
        Shared->File.close();
        QFile::remove(APath);
        return Fail(QString::fromLocal8Bit(Error.what()));
    }
    return std::unique_ptr<TSessionJournal>(new TSessionJournal(APath, std::move(Shared), std::move(Lock)));
}

TSessionJournal::TSessionJournal(QString APath, std::shared_ptr<TShared> AShared, std::unique_ptr<QLockFile> ALock)
    : FPath(std::move(APath)), FShared(std::move(AShared)), FLock(std::move(ALock))
{}

TSessionJournal::~TSessionJournal()
{
    if (!FFinished)
        Finish();
}

void TSessionJournal::Append(const QStringList &ALines)
{
    if (ALines.isEmpty() || FShared->Failed.load(std::memory_order_relaxed))
        return;
    qsizetype Chars = 0;
    for (const QString &Line : ALines)
        Chars += Line.size() + LineEndSize;
    bool WakeNow = false;
    {
        std::lock_guard Guard(FShared->Lock);
        if (FShared->Closing)
            return;
        const TOptions &Options = FShared->Options;
        if (FShared->WaitingChars + Chars > Options.MaxWaitingChars) {
            FShared->Overflowed = true;
            WakeNow = true;
        } else {
            // The lists share their strings: queueing them copies no text on this thread.
            FShared->Waiting.push_back(ALines);
            const qsizetype Before = FShared->WaitingChars;
            FShared->WaitingChars += Chars;
            WakeNow = Before < Options.BatchChars && FShared->WaitingChars >= Options.BatchChars;
        }
    }
    if (WakeNow)
        FShared->Wake.notify_one();
}

QString TSessionJournal::Finish()
{
    if (FFinished)
        return FPath;
    FFinished = true;
    {
        std::lock_guard Guard(FShared->Lock);
        FShared->Closing = true;
    }
    FShared->Wake.notify_one();
    {
        std::unique_lock Guard(FShared->Lock);
        FShared->Ended.wait(Guard, [this] { return FShared->Done; });
    }
    if (FShared->Written.load() == 0) {
        QFile::remove(FPath);
        FPath.clear();
    } else {
        // Only after the last write: a file with its finished name is a whole session. One
        // that stopped taking lines is not, and says so by its name.
        const QString Target = TSessionFolder::PathInState(FPath, FShared->Failed.load() ? TSessionState::Unfinished
                                                                                         : TSessionState::Finished);
        if (QFile::rename(FPath, Target))
            FPath = Target;
    }
    FLock->unlock();
    return FPath;
}

bool TSessionJournal::Failed() const
{
    return FShared->Failed.load();
}

QString TSessionJournal::FailReason() const
{
    std::lock_guard Guard(FShared->Lock);
    return FShared->FailReason;
}

qint64 TSessionJournal::BytesWritten() const
{
    return FShared->Written.load();
}
