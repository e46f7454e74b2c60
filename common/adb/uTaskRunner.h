#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Work off the main thread, with the ways back to it. Every worker thread of the suite is
// started here, so that results never reach a window that has gone and a newer request
// makes the result of an older one be dropped.

// How a job ended, handed to its end step on the main thread.
struct TTaskEnd {
    quint64 JobId = 0;
    bool Superseded = false; // a newer job of the same runner started, or the runner was cancelled
    bool Failed = false;     // the job threw
    QString Error;           // what() of what it threw, when there was one
};

// What a running job sees: its id, whether it is still wanted, and the hand-backs to the
// main thread. A hand-back runs only while the runner's guard lives and the job is still
// wanted; otherwise it is dropped. Without an application object every hand-back is dropped.
class TTaskContext {
public:
    struct TState;
    explicit TTaskContext(std::shared_ptr<TState> State);

    quint64 JobId() const;
    // Set once the job was superseded or cancelled; checked on any thread.
    bool Cancelled() const;
    // The same as a flag, for code that polls one.
    std::atomic<bool> *CancelFlag() const;
    // Runs Work on the main thread and waits until it ran (true) or was dropped (false).
    // On the main thread itself it runs Work at once. Never use it while the main thread
    // waits for this job: neither would go on.
    bool RunSync(const std::function<void()> &Work) const;
    // Queues Work for the main thread and returns at once.
    void Post(std::function<void()> Work) const;

private:
    std::shared_ptr<TState> FState;
};

// Starts jobs, one worker thread each, for one guard object (usually the window that
// asked). A runner is cheap; one lives as long as its owner, or for one start only.
class TTaskRunner {
public:
    using TJob = std::function<void(const TTaskContext &)>;
    using TEndStep = std::function<void(const TTaskEnd &)>;

    // Guard: the object whose end drops every hand-back; none = hand-backs always run.
    // Create the runner on the main thread when it has a guard.
    explicit TTaskRunner(QObject *Guard = nullptr);
    // A job still running goes on; its guard still protects the hand-backs.
    ~TTaskRunner();
    TTaskRunner(const TTaskRunner &) = delete;
    TTaskRunner &operator=(const TTaskRunner &) = delete;

    // This runner's id, unique in the process.
    quint64 Id() const { return FId; }

    // Starts Job on a new worker thread and returns its id (ids grow across all runners).
    // The job before it, when still running, is superseded: its cancel flag is set and its
    // hand-backs are dropped from now on. End runs queued on the main thread after the job
    // returned or threw, as long as the guard lives, superseded jobs included (so what
    // they hold is let go on the main thread). Cancel: a flag of the caller's to use as the
    // job's cancel flag. Throws std::system_error when no thread can be had, as
    // std::thread does; nothing has run then.
    quint64 Start(TJob Job, TEndStep End = {}, std::shared_ptr<std::atomic<bool>> Cancel = {});
    // Supersedes the current job without starting another.
    void Cancel();
    // Whether JobId is the newest job of this runner and not cancelled.
    bool IsCurrent(quint64 JobId) const;

    // Worker threads of every runner that have not ended yet.
    static int RunningJobs();
    // Lets the worker threads end before the process does (their jobs use Qt's and the
    // library's globals, which go at exit), running the main thread's events meanwhile.
    // True when none is left within ATimeoutMs. Call on the main thread, windows gone.
    static bool WaitForRunningJobs(int ATimeoutMs);

private:
    QPointer<QObject> FGuard;
    bool FGuarded = false;
    quint64 FId = 0;
    mutable std::mutex FLock;
    std::shared_ptr<TTaskContext::TState> FCurrent;
};
