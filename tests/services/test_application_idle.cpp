#include "ApplicationIdle.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the loop until a handler quits it; 1 when it had to be stopped after 10 s.
int ExecWithGuard(QEventLoop &ALoop)
{
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &ALoop, [&] { ALoop.exit(1); });
    guard.start(10000);
    return ALoop.exec();
}

class TRecorder : public QObject {
public:
    explicit TRecorder(QString AName, QString *ALog) : FName(std::move(AName)), FLog(ALog) {}
    void Idle(QObject *Sender, bool &Done)
    {
        FLog->append(FName);
        LastSender = Sender;
        DoneSeen = Done;
        if (OnIdle)
            OnIdle(Done);
    }
    void Other(QObject *, bool &) { FLog->append(FName + QLatin1Char('!')); }
    std::function<void(bool &)> OnIdle;
    QObject *LastSender = nullptr;
    bool DoneSeen = false;

private:
    QString FName;
    QString *FLog;
};

QString FreeLog;
void FreeHandler(QObject *, bool &)
{
    FreeLog.append(QLatin1Char('f'));
}

TEST(ApplicationIdle, HandlersRunInOrderAndOneAddedTwiceRunsTwice)
{
    QString log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    TApplicationIdle idle;
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&b, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Other));
    EXPECT_TRUE(idle.DoIdle());
    EXPECT_EQ(log, QStringLiteral("abaa!"));
    EXPECT_EQ(a.LastSender, QCoreApplication::instance());
}

TEST(ApplicationIdle, RemoveTakesTheFirstEqualEntryAndIgnoresUnknownOnes)
{
    QString log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    TApplicationIdle idle;
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&b, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&FreeHandler));

    idle.RemoveEvent(TIdleEvent(&b, &TRecorder::Other)); // same object, other method
    idle.RemoveEvent(TIdleEvent(&FreeHandler));
    idle.RemoveEvent(TIdleEvent(&FreeHandler));
    EXPECT_EQ(idle.Count(), 3);
    idle.RemoveEvent(TIdleEvent(&a, &TRecorder::Idle));
    FreeLog.clear();
    idle.DoIdle();
    EXPECT_EQ(log, QStringLiteral("ba"));
    EXPECT_TRUE(FreeLog.isEmpty());
}

TEST(ApplicationIdle, DoneIsSharedAndReturned)
{
    QString log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    a.OnIdle = [](bool &Done) { Done = false; };
    TApplicationIdle idle;
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&b, &TRecorder::Idle));
    EXPECT_FALSE(idle.DoIdle());
    EXPECT_TRUE(a.DoneSeen);
    EXPECT_FALSE(b.DoneSeen);
}

TEST(ApplicationIdle, ChangesWhileHandlersRunAreSafe)
{
    QString log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log), c(QStringLiteral("c"), &log);
    TApplicationIdle idle;
    // a removes itself and b, and adds c: b does not run, c runs from the next pass.
    a.OnIdle = [&](bool &) {
        idle.RemoveEvent(TIdleEvent(&a, &TRecorder::Idle));
        idle.RemoveEvent(TIdleEvent(&b, &TRecorder::Idle));
        idle.AddEvent(TIdleEvent(&c, &TRecorder::Idle));
    };
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&b, &TRecorder::Idle));
    idle.DoIdle();
    EXPECT_EQ(log, QStringLiteral("a"));
    idle.DoIdle();
    EXPECT_EQ(log, QStringLiteral("ac"));
}

TEST(ApplicationIdle, HandlerOfADestroyedObjectIsSkipped)
{
    QString log;
    auto gone = std::make_unique<TRecorder>(QStringLiteral("x"), &log);
    TRecorder kept(QStringLiteral("k"), &log);
    TApplicationIdle idle;
    idle.AddEvent(TIdleEvent(gone.get(), &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&kept, &TRecorder::Idle));
    gone.reset();
    idle.DoIdle();
    EXPECT_EQ(log, QStringLiteral("k"));
    EXPECT_EQ(idle.Count(), 1);
}

// The real thing: the handlers run whenever the main thread's queue runs empty.
TEST(ApplicationIdle, RunsEachTimeTheEventQueueRunsEmpty)
{
    QString log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    TApplicationIdle idle;
    QEventLoop loop;
    int passes = 0;
    int eventsSeen = 0;
    b.OnIdle = [&](bool &) {
        ++passes;
        if (passes < 3) {
            // More work arrives: the queue fills, is emptied, and the next idle pass follows.
            QTimer::singleShot(0, &loop, [&] { ++eventsSeen; });
        } else {
            loop.quit();
        }
    };
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&b, &TRecorder::Idle));
    EXPECT_EQ(ExecWithGuard(loop), 0);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(eventsSeen, 2);
    EXPECT_TRUE(log.startsWith(QStringLiteral("ababab")));
}

TEST(ApplicationIdle, DoneFalseIdlesAgainWithoutNewEvents)
{
    QString log;
    TRecorder a(QStringLiteral("a"), &log);
    TApplicationIdle idle;
    QEventLoop loop;
    int passes = 0;
    a.OnIdle = [&](bool &Done) {
        if (++passes < 5)
            Done = false;
        else
            loop.quit();
    };
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    EXPECT_EQ(ExecWithGuard(loop), 0);
    EXPECT_EQ(passes, 5);
}

TEST(ApplicationIdle, ANestedEventLoopInAHandlerDoesNotReenterTheHandlers)
{
    QString log;
    TRecorder a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    TApplicationIdle idle;
    QEventLoop loop;
    bool nestedDone = false;
    a.OnIdle = [&](bool &) {
        if (nestedDone)
            return;
        QEventLoop nested;
        QTimer::singleShot(0, &nested, [&] { QTimer::singleShot(0, &nested, &QEventLoop::quit); });
        nested.exec();
        nestedDone = true;
    };
    b.OnIdle = [&](bool &) {
        if (nestedDone)
            loop.quit();
    };
    idle.AddEvent(TIdleEvent(&a, &TRecorder::Idle));
    idle.AddEvent(TIdleEvent(&b, &TRecorder::Idle));
    EXPECT_EQ(ExecWithGuard(loop), 0);
    EXPECT_EQ(log, QStringLiteral("ab"));
}

TEST(ApplicationIdle, TheProcessWideInstanceIsOne)
{
    EXPECT_NE(ApplicationIdle(), nullptr);
    EXPECT_EQ(ApplicationIdle(), ApplicationIdle());
}

} // namespace
