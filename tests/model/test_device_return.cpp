/*
 * Checks how a log goes on after its device was gone for a while: which of the lines sent again
 * are repeats, from what time to resume, how the absence is worded and how the wait for the device
 * ends. The seam tests run without a device, by passing held and resumed lines through one seam
 * object. The wait tests run in a task runner, whose callbacks need this thread's event loop to
 * turn, so they poll until the end callback has run.
 */
#include "uDeviceReturn.h"

#include "uTaskRunner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {

// Runs queued hand-offs until APred holds or the time is up.
bool WaitUntil(const std::function<bool()> &APred, int ATimeoutMs = 10000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns without waiting.
    while (!APred() && timer.elapsed() < ATimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Asked once more, since the last round of events may have fulfilled it just as the time ran
    // out.
    return APred();
}

// Builds one line in logcat's threadtime layout, with the process id used for the thread id as
// well. The head takes 43 characters for a time such as "10:00:00.000" and ids of up to five
// digits, which fits the 64 bytes.
std::string L(const char *ATime, int APid, const char *ABody)
{
    char head[64];
    std::snprintf(head, sizeof head, "03-01 %s %5d %5d I Tag     : ", ATime, APid, APid);
    return head + std::string(ABody);
}

// The held lines plus what the resumed device sends; the lines kept, in order.
std::vector<std::string> Join(const std::vector<std::string> &AHeld, const std::vector<std::string> &AResumed,
                              QString *AResumeTime = nullptr)
{
    TLogLineList list;
    for (const std::string &l : AHeld)
        list.AddUtf8(l);
    // The seam is taken from the end of the held lines, before any resumed line is looked at.
    TLogcatSeam seam = TLogcatSeam::AtEnd(list);
    if (AResumeTime)
        *AResumeTime = seam.ResumeTime();
    std::vector<std::string> all = AHeld;
    // Drop is asked once per resumed line and in their order, because its answer depends on the
    // lines asked before: the same text can be dropped the first time and kept the second.
    for (const std::string &l : AResumed)
        if (!seam.Drop(std::string_view(l)))
            all.push_back(l);
    return all;
}

} // namespace

TEST(LogcatSeam, NothingTwiceNothingLost)
{
    // Three lines share the last time, and the fifth equals the third in every character, so the
    // held text contains a true twin.
    const std::vector<std::string> a = {L("10:00:00.000", 1, "a"), L("10:00:01.000", 1, "b"), L("10:00:02.000", 1, "c"),
                                        L("10:00:02.000", 2, "d"), L("10:00:02.000", 1, "c")};
    const std::string e = L("10:00:02.000", 3, "e, new in the same millisecond");
    const std::string f = L("10:00:03.000", 1, "f");
    const std::string g = L("10:00:04.000", 1, "c");

    struct Case {
        const char *Name;
        std::vector<std::string> Held, Resumed, Want;
    };
    // Repeats are counted, not just recognised: with one "c" held and two sent, the first is
    // dropped and the second kept. A line of the same millisecond with new text, such as e, stays.
    // Once f, which is later than the held lines, has come through, even a[2] is kept.
    const Case cases[] = {
        {"the device repeats the lines of the last time",
         {a[0], a[1], a[2], a[3], a[4]},
         {a[2], a[3], a[4], e, f, g},
         {a[0], a[1], a[2], a[3], a[4], e, f, g}},
        {"in another order",
         {a[0], a[1], a[2], a[3], a[4]},
         {a[3], e, a[2], a[4], f},
         {a[0], a[1], a[2], a[3], a[4], e, f}},
        {"a twin line that is new stays", {a[0], a[1], a[2]}, {a[2], a[2], f}, {a[0], a[1], a[2], a[2], f}},
        {"nothing repeated", {a[0], a[1]}, {f, g}, {a[0], a[1], f, g}},
        {"after the seam closed, a held text is new again", {a[0], a[1], a[2]}, {f, a[2]}, {a[0], a[1], a[2], f, a[2]}},
        // The device's clock went backwards: the lines after the seam have earlier times.
        {"timestamps going backwards",
         {a[0], a[1], a[2]},
         {a[2], L("09:59:00.000", 1, "x"), L("09:58:00.000", 1, "y")},
         {a[0], a[1], a[2], L("09:59:00.000", 1, "x"), L("09:58:00.000", 1, "y")}},
        // Already backwards before the seam: a later time is held before the last one.
        {"held lines out of order",
         {a[0], L("10:00:09.000", 1, "late"), a[1]},
         {L("10:00:09.000", 1, "late"), a[1], f},
         {a[0], L("10:00:09.000", 1, "late"), a[1], f}},
        {"adb's own error text at the end",
         {a[0], a[1], "error: device 'emulator-5554' not found"},
         {a[1], f},
         {a[0], a[1], "error: device 'emulator-5554' not found", f}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Join(c.Held, c.Resumed), c.Want) << c.Name;
}

TEST(LogcatSeam, ResumeTimeAndArguments)
{
    QString time;
    // The last two lines carry no time, so the search goes back past them to the line of
    // 10:00:01.500.
    Join({L("10:00:00.000", 1, "a"), L("10:00:01.500", 1, "b"), "--------- beginning of main", "garbage"}, {}, &time);
    EXPECT_EQ(time, QStringLiteral("03-01 10:00:01.500")) << "the last line that has a time";
    // A line whose time is no time (a lying device) is passed over.
    Join({L("10:00:00.000", 1, "a"), "13-45 99:00:00.000  1  1 I Tag: bad month",
          "01-01 10:00:00.00x  1  1 I Tag: bad digit"},
         {}, &time);
    EXPECT_EQ(time, QStringLiteral("03-01 10:00:00.000"));
    // The variable still holds the time of the call above, so an empty result shows that it was
    // overwritten and not left alone.
    Join({"no time here", ""}, {}, &time);
    EXPECT_TRUE(time.isEmpty());
    Join({}, {}, &time);
    EXPECT_TRUE(time.isEmpty());

    // The quotes are part of the last argument's text, around a time that contains a blank.
    EXPECT_EQ(ResumeLogcatArguments(QStringLiteral("emulator-5554"), QStringLiteral("03-01 10:00:01.500")),
              (QStringList{"-s", "emulator-5554", "logcat", "-v", "threadtime", "-T", "\"03-01 10:00:01.500\""}));
}

TEST(LogcatSeam, AwayTimeTexts)
{
    using std::chrono::milliseconds;
    EXPECT_EQ(AwayTimeText(milliseconds(0)), QStringLiteral("0 s"));
    // Fractions are cut off, not rounded up. From a minute on, the smaller unit has two digits:
    // 185 s are 3 min 05 s.
    EXPECT_EQ(AwayTimeText(milliseconds(12400)), QStringLiteral("12 s"));
    EXPECT_EQ(AwayTimeText(milliseconds(185000)), QStringLiteral("3 min 05 s"));
    // 7620 s are 127 minutes, so 2 h 07 min; from an hour on no seconds are shown.
    EXPECT_EQ(AwayTimeText(milliseconds(7620000)), QStringLiteral("2 h 07 min"));
    EXPECT_EQ(AwayTimeText(milliseconds(-5)), QStringLiteral("0 s"));
}

TEST(WaitForDevice, ReturnsWhenTheSerialIsListedAndStopsWhenCancelled)
{
    QObject guard;
    TTaskRunner runner(&guard);
    // Counted inside the task and read here, hence atomic. The plain flags are read only after the
    // end callback has set ended.
    std::atomic<int> asked{0};
    bool back = false;
    bool away = false;
    bool ended = false;
    runner.Start(
        [&](const TTaskContext &AContext) {
            back = WaitForDevice(
                AContext,
                [&] {
                    // Two asks find only another device and the third finds emu-1, so the wait
                    // must have asked exactly three times and noted the absence.
                    return ++asked < 3 ? QStringList{QStringLiteral("other")}
                                       : QStringList{QStringLiteral("other"), QStringLiteral("emu-1")};
                },
                QStringLiteral("emu-1"), std::chrono::milliseconds(20), &away);
        },
        [&](const TTaskEnd &) { ended = true; });
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    EXPECT_TRUE(back);
    EXPECT_TRUE(away);
    EXPECT_EQ(asked.load(), 3);

    // Listed at the first ask: it never left.
    ended = false;
    // The flag away is still true from the first wait, so the false expected below has to be
    // written by this one.
    runner.Start(
        [&](const TTaskContext &AContext) {
            back = WaitForDevice(
                AContext, [] { return QStringList{QStringLiteral("emu-1")}; }, QStringLiteral("emu-1"),
                std::chrono::milliseconds(20), &away);
        },
        [&](const TTaskEnd &) { ended = true; });
    ASSERT_TRUE(WaitUntil([&] { return ended; }));
    EXPECT_TRUE(back);
    EXPECT_FALSE(away);

    ended = false;
    // Preset to true, so that the false below can come only from the wait itself.
    back = true;
    runner.Start(
        [&](const TTaskContext &AContext) {
            // The pause between two asks is 30 s but the test allows 3 s, so the wait has to
            // notice the cancel within the pause. The away flag is optional and left out here.
            back = WaitForDevice(
                AContext, [] { return QStringList(); }, QStringLiteral("emu-1"), std::chrono::seconds(30));
        },
        [&](const TTaskEnd &) { ended = true; });
    runner.Cancel();
    ASSERT_TRUE(WaitUntil([&] { return ended; }, 3000)) << "a cancelled wait ends within its small steps";
    EXPECT_FALSE(back);
}
