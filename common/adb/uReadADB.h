#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TChildProcess;

// The owner side of a reader.
class IFormMain {
public:
    virtual ~IFormMain() = default;
    virtual void ReceiveLine(int Tag, const QString &Line) = 0;
    // The complete lines of one read, in order; the reader waits until this returns.
    virtual void ReceiveLines(int Tag, const QStringList &Lines) = 0;
    // The child has ended and all its output was handed over. Called on the reader thread.
    virtual void FinishReadLine(int Tag) = 0;
};

// Written by Quillon's main window (true while it exists); a reader reports only while true.
extern std::atomic<bool> MainWindowAlive;

// Runs a piece of work synchronously on the owner's thread: Deliver returns after Work ran
// (or was dropped because the owner is gone).
class IReadADBHandOff {
public:
    virtual ~IReadADBHandOff() = default;
    virtual void Deliver(const std::function<void()> &Work) = 0;
};

// Hands work to the application's main thread with a blocking queued call. With a Guard,
// work is dropped once the guard object is gone (the guard must live on the main thread).
class TQtReadADBHandOff : public IReadADBHandOff {
public:
    explicit TQtReadADBHandOff(QObject *Guard = nullptr);
    void Deliver(const std::function<void()> &Work) override;

private:
    QPointer<QObject> FGuard;
    bool FGuarded;
};

// Runs Work on the calling (reader) thread; for owners that lock for themselves (tests).
class TDirectReadADBHandOff : public IReadADBHandOff {
public:
    void Deliver(const std::function<void()> &Work) override { Work(); }
};

// How lines end. Posix: LF, with the CRs right before it removed. Windows: CR LF, one extra
// CR before it absorbed; a bare LF stays in the line.
enum class TLineEndRule { Posix, Windows };
#ifdef Q_OS_WIN
inline constexpr TLineEndRule PlatformLineEndRule = TLineEndRule::Windows;
#else
inline constexpr TLineEndRule PlatformLineEndRule = TLineEndRule::Posix;
#endif

// Cuts the complete lines out of Carry + Data into Lines (decoded as UTF-8, invalid bytes ->
// U+FFFD) and leaves the unfinished rest in Carry.
void CutLines(QByteArray &Carry, const char *Data, qsizetype Size, TLineEndRule Rule, QStringList &Lines);

// Runs one long-lived adb command on a worker thread of its own and hands its output (standard
// output and error merged) to the owner through ReceiveLines: one call per read of the pipe
// with that read's complete lines, in order; the calls for what arrived meanwhile come
// together in one switch to the owner's thread.
// When the child ends, what is left comes as one last line, then FinishReadLine (not after a
// failed start). The reader waits while the owner takes lines; meanwhile a few MB more are
// read ahead and cut on helper threads, no more, so a slow owner still holds the child back.
//
// Lifetime: the run holds its own reference, so the object lives until the run has ended
// even when the creator keeps nothing. The creator may keep the returned pointer (or a
// std::weak_ptr) and call StopRead at any time: after the end it does nothing. The object
// is freed when the run has ended and no creator reference is left.
class TReadADB {
public:
    // FCommand is ADBPath in double quotes, a blank and iArgs joined by blanks. ADBPath is
    // started as it is; the joined arguments are split again by the Windows command-line
    // rules (no shell), so an argument with a blank reaches adb as two. HandOff defaults to
    // TQtReadADBHandOff without guard.
    static std::shared_ptr<TReadADB> Create(IFormMain *AFormMain, const QString &ADBPath, int iTag,
                                            const QStringList &iArgs, std::shared_ptr<IReadADBHandOff> HandOff = {},
                                            TLineEndRule Rule = PlatformLineEndRule);
    ~TReadADB();
    TReadADB(const TReadADB &) = delete;
    TReadADB &operator=(const TReadADB &) = delete;

    // Ends the child at once and returns without waiting; the reader then hands over what
    // is still in the pipe and reports the end. Safe at any time, from any thread.
    void StopRead();
    // True once the run has ended (after FinishReadLine, or after a failed start).
    bool Finished() const { return FFinished.load(); }
    // The owner is going: nothing more reaches it, whatever the main-window-alive flag
    // says. Waits for an end report already under way; call it on the owner's thread.
    void Detach();

    // Fire-and-forget start of adb with iArgs, each one whole argument (Windows: quoted
    // by the command-line rules, so a serial or a path cannot add arguments); hidden, no
    // output is read, nothing is reported.
    static void RunOneShot(const QString &ADBPath, const QStringList &iArgs);
    // The same with command-line text, split by SplitCommandLine (quote outside text with
    // ArgumentText).
    static void RunOneShot(const QString &ADBPath, const QString &iCommand);

    const QString FCommand;

private:
    TReadADB(IFormMain *AFormMain, const QString &ADBPath, const QString &AArguments, int iTag,
             std::shared_ptr<IReadADBHandOff> HandOff, TLineEndRule Rule);
    void Execute();
    void HandOver(const std::vector<QStringList> &Batch);

    // FCommand in its two parts: a quote inside the path would break splitting it again.
    const QString FProgram;
    const QString FArguments;
    IFormMain *frmMain;
    std::shared_ptr<IReadADBHandOff> FHandOff;
    const int FTag;
    const TLineEndRule FRule;
    std::mutex FProcessLock;         // guards FChild and FStopRequested
    TChildProcess *FChild = nullptr; // the running child; points into Execute's frame
    bool FStopRequested = false;
    std::atomic<bool> FFinished{false};
    std::mutex FOwnerLock; // held while the end report runs, so Detach waits for it
    std::atomic<bool> FDetached{false};
};

inline void RunOneShot(const QString &ADBPath, const QString &iCommand)
{
    TReadADB::RunOneShot(ADBPath, iCommand);
}
inline void RunOneShot(const QString &ADBPath, const QStringList &iArgs)
{
    TReadADB::RunOneShot(ADBPath, iArgs);
}
