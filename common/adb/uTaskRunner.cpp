#include "uTaskRunner.h"

#include "uThreadOrder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <exception>
#include <thread>

struct TTaskContext::TState {
    quint64 Id = 0;
    std::shared_ptr<std::atomic<bool>> Cancel;
    // Only read on the main thread, where the guard lives.
    QPointer<QObject> Guard;
    bool Guarded = false;

    bool GuardAlive() const { return !Guarded || !Guard.isNull(); }
};

namespace {

std::atomic<quint64> NextId{1};
std::atomic<int> Running{0};

bool OnMainThread(const QCoreApplication *App)
{
    return App != nullptr && QThread::currentThread() == App->thread();
}

// Work for the main thread, run there only while Wanted holds at that moment.
void HandBack(std::function<void()> Work, std::function<bool()> Wanted, bool Wait, bool *Ran = nullptr)
{
    QCoreApplication *App = QCoreApplication::instance();
    if (App == nullptr)
        return;
    auto Run = [Work = std::move(Work), Wanted = std::move(Wanted), Ran] {
        if (!Wanted())
            return;
        Work();
        if (Ran != nullptr)
            *Ran = true;
    };
    if (OnMainThread(App)) {
        Run();
        return;
    }
    // Should the application go first, Qt drops the call (and a waiting caller is released).
    InvokeInOrder(App, std::move(Run), Wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

} // namespace

TTaskContext::TTaskContext(std::shared_ptr<TState> State) : FState(std::move(State))
{}

quint64 TTaskContext::JobId() const
{
    return FState->Id;
}

bool TTaskContext::Cancelled() const
{
    return FState->Cancel->load();
}

std::atomic<bool> *TTaskContext::CancelFlag() const
{
    return FState->Cancel.get();
}

bool TTaskContext::RunSync(const std::function<void()> &Work) const
{
    bool Ran = false;
    HandBack(
        Work, [State = FState] { return State->GuardAlive() && !State->Cancel->load(); }, true, &Ran);
    return Ran;
}

void TTaskContext::Post(std::function<void()> Work) const
{
    HandBack(
        std::move(Work), [State = FState] { return State->GuardAlive() && !State->Cancel->load(); }, false);
}

TTaskRunner::TTaskRunner(QObject *Guard) : FGuard(Guard), FGuarded(Guard != nullptr), FId(NextId.fetch_add(1))
{}

TTaskRunner::~TTaskRunner() = default;

quint64 TTaskRunner::Start(TJob Job, TEndStep End, std::shared_ptr<std::atomic<bool>> Cancel)
{
    auto State = std::make_shared<TTaskContext::TState>();
    const quint64 Id = NextId.fetch_add(1);
    State->Id = Id;
    State->Cancel = Cancel ? std::move(Cancel) : std::make_shared<std::atomic<bool>>(false);
    State->Guard = FGuard;
    State->Guarded = FGuarded;

    ++Running;
    try {
        std::thread([State, Job = std::move(Job), End = std::move(End)] {
            TTaskEnd Outcome;
            Outcome.JobId = State->Id;
            try {
                Job(TTaskContext(State));
            } catch (const std::exception &E) {
                Outcome.Failed = true;
                Outcome.Error = QString::fromLocal8Bit(E.what());
            } catch (...) {
                Outcome.Failed = true;
            }
            if (End) {
                // The end step takes what it holds to the main thread and lets it go there.
                HandBack(
                    [State, End, Outcome]() mutable {
                        Outcome.Superseded = State->Cancel->load();
                        End(Outcome);
                    },
                    [State] { return State->GuardAlive(); }, false);
            }
            --Running;
        }).detach();
    } catch (...) {
        --Running;
        throw;
    }

    std::shared_ptr<TTaskContext::TState> Previous;
    {
        std::lock_guard Lock(FLock);
        Previous = std::exchange(FCurrent, State);
    }
    if (Previous)
        Previous->Cancel->store(true);
    return Id;
}

void TTaskRunner::Cancel()
{
    std::shared_ptr<TTaskContext::TState> Previous;
    {
        std::lock_guard Lock(FLock);
        Previous = std::move(FCurrent);
    }
    if (Previous)
        Previous->Cancel->store(true);
}

bool TTaskRunner::IsCurrent(quint64 JobId) const
{
    std::lock_guard Lock(FLock);
    return FCurrent && FCurrent->Id == JobId && !FCurrent->Cancel->load();
}

int TTaskRunner::RunningJobs()
{
    return Running.load();
}

bool TTaskRunner::WaitForRunningJobs(int ATimeoutMs)
{
    QDeadlineTimer Deadline(ATimeoutMs);
    while (Running.load() > 0) {
        if (Deadline.hasExpired())
            return false;
        // A job may be handing back to this thread (and waiting for it) right now.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
