#include "uTaskRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// Runs the main thread's events until Condition holds or TimeoutMs pass.
bool RunEventsUntil(const std::function<bool()> &Condition, int TimeoutMs = 5000)
{
    QElapsedTimer Timer;
    Timer.start();
    while (!Condition()) {
        if (Timer.elapsed() > TimeoutMs)
            return Condition();
        QEventLoop Loop;
        QTimer::singleShot(5, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    return true;
}

// Holds a worker until the test lets it go.
class TLatch {
public:
    void Open()
    {
        std::lock_guard Lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }
    void Wait()
    {
        std::unique_lock Lock(FMutex);
        FChanged.wait(Lock, [this] { return FOpen; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = false;
};

// What reached the main thread, in order; touched there only.
struct TLog {
    QStringList Entries;
    std::vector<TTaskEnd> Ends;
};

class TaskRunner : public ::testing::Test {
protected:
    void TearDown() override
    {
        // No worker may outlive the test that started it.
        EXPECT_TRUE(RunEventsUntil([] { return TTaskRunner::RunningJobs() == 0; }));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(TaskRunner, ANewerJobSupersedesTheOlderOne)
{
    QObject Owner;
    TTaskRunner Runner(&Owner);
    auto Log = std::make_shared<TLog>();
    auto FirstLatch = std::make_shared<TLatch>();
    std::atomic<bool> FirstSawCancel{false};

    const quint64 First = Runner.Start(
        [FirstLatch, Log, &FirstSawCancel](const TTaskContext &C) {
            FirstLatch->Wait();
            FirstSawCancel = C.Cancelled();
            C.Post([Log] { Log->Entries << u"first result"_qs; });
            EXPECT_FALSE(C.RunSync([Log] { Log->Entries << u"first sync"_qs; }));
        },
        [Log](const TTaskEnd &E) { Log->Ends.push_back(E); });
    EXPECT_TRUE(Runner.IsCurrent(First));

    const quint64 Second = Runner.Start(
        [Log](const TTaskContext &C) {
            EXPECT_FALSE(C.Cancelled());
            C.Post([Log] { Log->Entries << u"second result"_qs; });
        },
        [Log](const TTaskEnd &E) { Log->Ends.push_back(E); });
    EXPECT_GT(Second, First);
    EXPECT_FALSE(Runner.IsCurrent(First));
    EXPECT_TRUE(Runner.IsCurrent(Second));

    ASSERT_TRUE(RunEventsUntil([&] { return Log->Ends.size() == 1; }));
    FirstLatch->Open();
    ASSERT_TRUE(RunEventsUntil([&] { return Log->Ends.size() == 2; }));
    QCoreApplication::processEvents();

    EXPECT_TRUE(FirstSawCancel.load());
    EXPECT_EQ(Log->Entries, QStringList{u"second result"_qs});
    // Both end steps ran, the superseded one told so.
    EXPECT_EQ(Log->Ends[0].JobId, Second);
    EXPECT_FALSE(Log->Ends[0].Superseded);
    EXPECT_EQ(Log->Ends[1].JobId, First);
    EXPECT_TRUE(Log->Ends[1].Superseded);
    EXPECT_FALSE(Log->Ends[1].Failed);

    // Cancel supersedes without a successor; the caller's own flag is the job's flag.
    auto Flag = std::make_shared<std::atomic<bool>>(false);
    auto Latch = std::make_shared<TLatch>();
    const quint64 Third = Runner.Start([Latch](const TTaskContext &) { Latch->Wait(); }, {}, Flag);
    Runner.Cancel();
    EXPECT_TRUE(Flag->load());
    EXPECT_FALSE(Runner.IsCurrent(Third));
    Latch->Open();
}

TEST_F(TaskRunner, NothingReachesAGuardThatHasGone)
{
    auto Owner = std::make_unique<QObject>();
    auto Log = std::make_shared<TLog>();
    auto Latch = std::make_shared<TLatch>();
    std::atomic<int> SyncResult{-1};
    {
        // The runner may go first too: the job runs on, still guarded.
        TTaskRunner Runner(Owner.get());
        Runner.Start(
            [Latch, Log, &SyncResult](const TTaskContext &C) {
                Latch->Wait();
                C.Post([Log] { Log->Entries << u"posted"_qs; });
                SyncResult = C.RunSync([Log] { Log->Entries << u"sync"_qs; }) ? 1 : 0;
            },
            [Log](const TTaskEnd &E) { Log->Ends.push_back(E); });
    }
    Owner.reset();
    Latch->Open();
    ASSERT_TRUE(RunEventsUntil([] { return TTaskRunner::RunningJobs() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(SyncResult.load(), 0);
    EXPECT_TRUE(Log->Entries.isEmpty());
    EXPECT_TRUE(Log->Ends.empty());

    // Without a guard every hand-back runs.
    TTaskRunner Free;
    Free.Start([Log](const TTaskContext &C) { C.Post([Log] { Log->Entries << u"unguarded"_qs; }); });
    ASSERT_TRUE(RunEventsUntil([&] { return !Log->Entries.isEmpty(); }));
    EXPECT_EQ(Log->Entries, QStringList{u"unguarded"_qs});
}

TEST_F(TaskRunner, SynchronousHandBackWaitsQueuedOneDoesNot)
{
    QObject Owner;
    TTaskRunner Runner(&Owner);
    QThread *const Main = QThread::currentThread();
    auto Log = std::make_shared<TLog>();
    // Written by the worker, read after it ended.
    auto Seen = std::make_shared<QStringList>();
    auto Latch = std::make_shared<TLatch>();

    Runner.Start(
        [Main, Log, Seen, Latch](const TTaskContext &C) {
            EXPECT_NE(QThread::currentThread(), Main);
            const bool Ran = C.RunSync([Main, Log] {
                EXPECT_EQ(QThread::currentThread(), Main);
                Log->Entries << u"sync"_qs;
            });
            // The block has run by now: the main thread shows it.
            *Seen << (Ran ? u"sync ran"_qs : u"sync dropped"_qs);
            C.Post([Main, Log] {
                EXPECT_EQ(QThread::currentThread(), Main);
                Log->Entries << u"queued"_qs;
            });
            *Seen << u"posted"_qs;
            Latch->Wait(); // the queued block runs while the worker still waits here
        },
        [Log](const TTaskEnd &) { Log->Entries << u"end"_qs; });

    ASSERT_TRUE(RunEventsUntil([&] { return Log->Entries.contains(u"queued"_qs); }));
    EXPECT_EQ(Log->Entries, (QStringList{u"sync"_qs, u"queued"_qs}));
    Latch->Open();
    ASSERT_TRUE(RunEventsUntil([&] { return Log->Entries.size() == 3; }));
    EXPECT_EQ(Log->Entries.last(), u"end"_qs);
    EXPECT_EQ(*Seen, (QStringList{u"sync ran"_qs, u"posted"_qs}));
}

TEST_F(TaskRunner, AJobThatThrowsStillRunsItsEndStep)
{
    QObject Owner;
    TTaskRunner Runner(&Owner);
    auto Log = std::make_shared<TLog>();
    Runner.Start([](const TTaskContext &) { throw std::runtime_error("disk gone"); },
                 [Log](const TTaskEnd &E) { Log->Ends.push_back(E); });
    ASSERT_TRUE(RunEventsUntil([&] { return Log->Ends.size() == 1; }));
    EXPECT_TRUE(Log->Ends[0].Failed);
    EXPECT_FALSE(Log->Ends[0].Superseded);
    EXPECT_EQ(Log->Ends[0].Error, u"disk gone"_qs);

    Runner.Start([](const TTaskContext &) { throw 42; }, [Log](const TTaskEnd &E) { Log->Ends.push_back(E); });
    ASSERT_TRUE(RunEventsUntil([&] { return Log->Ends.size() == 2; }));
    EXPECT_TRUE(Log->Ends[1].Failed);
    EXPECT_TRUE(Log->Ends[1].Error.isEmpty());

    // A job that ends normally is not failed.
    Runner.Start([](const TTaskContext &) {}, [Log](const TTaskEnd &E) { Log->Ends.push_back(E); });
    ASSERT_TRUE(RunEventsUntil([&] { return Log->Ends.size() == 3; }));
    EXPECT_FALSE(Log->Ends[2].Failed);
}

TEST_F(TaskRunner, TheWaitAtExitRunsHandBacksAndGivesUpOnAJobThatHangs)
{
    // A job that waits for the main thread while the main thread waits for it.
    TTaskRunner Unguarded;
    bool RanOnMain = false;
    Unguarded.Start([&](const TTaskContext &AContext) {
        QThread::msleep(20);
        AContext.RunSync([&] { RanOnMain = true; });
    });
    EXPECT_TRUE(TTaskRunner::WaitForRunningJobs(5000));
    EXPECT_TRUE(RanOnMain);

    TLatch Latch;
    TTaskRunner Runner;
    Runner.Start([&](const TTaskContext &) { Latch.Wait(); });
    EXPECT_FALSE(TTaskRunner::WaitForRunningJobs(50));
    Latch.Open();
    EXPECT_TRUE(TTaskRunner::WaitForRunningJobs(5000));
}
