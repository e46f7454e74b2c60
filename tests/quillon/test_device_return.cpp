// A device that leaves in the middle of a logcat session and comes back, against the adb stand-in.
#include "quillon_fixture.h"

#include "uSessionFolder.h"

using namespace quillon_test;

namespace {

// Three lines per millisecond, so the last time held is shared by several lines.
QString SeamLine(int AIndex, bool ABackwards = false)
{
    // Backwards: the lines after the seam are stamped before it.
    const bool Before = ABackwards && AIndex >= 60;
    return QStringLiteral("12-31 %1.%2  %3  %4 I TestApp : line %5")
        .arg(Before ? QStringLiteral("04:59:59") : QStringLiteral("05:00:00"))
        .arg(Before ? 999 - AIndex : AIndex / 3, 3, 10, QLatin1Char('0'))
        .arg(1000 + AIndex % 2)
        .arg(2000 + AIndex % 2)
        .arg(AIndex);
}

// With ADeviceListed false the heading of the device list stays but no device stands under it,
// while getprop and the given logcat sections keep answering. A session can then start, get its
// lines and find its device gone. The closing section answers other calls with an error and exit
// code 1.
QString Scenario(bool ADeviceListed, const QString &ALogcat)
{
    return QStringLiteral("A device that goes and comes back.\n\n@@ devices\nList of devices attached\n") +
           (ADeviceListed ? QStringLiteral("emulator-5554\tdevice\n") : QString()) +
           QStringLiteral("\n@@ -s emulator-5554 shell getprop\n[ro.boot.serialno]: [EMULATOR]\n"
                          "[ro.build.version.release]: [12]\n[ro.product.model]: [sdk_phone]\n\n") +
           ALogcat + QStringLiteral("\n@@ *\n!stderr error: unknown command\n!exit 1\n");
}

bool StatusContains(const QWidget &AWindow, const QString &AText)
{
    return StatusTexts(AWindow).join(u'\n').contains(AText);
}

} // namespace

class QuillonDeviceReturn : public QuillonWindowTest {
protected:
    // Writes lines AFrom to ATo - 1 and replaces what the file held. A failed ASSERT leaves just
    // this helper, not the test that called it.
    void WriteLines(const QString &AName, int AFrom, int ATo, bool ABackwards = false)
    {
        QFile File(Dir.filePath(AName));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = AFrom; i < ATo; ++i)
            File.write(SeamLine(i, ABackwards).toUtf8() + "\n");
    }

    // Lines 0..59 arrive, the device goes for a while (or adb only restarts), then it sends
    // again from the last time it gave: lines 57..99.
    void LeaveAndComeBack(bool AAwayForAWhile, bool ABackwards)
    {
        WriteLines(QStringLiteral("part1.txt"), 0, 60);
        WriteLines(QStringLiteral("part2.txt"), 57, 100, ABackwards);
        const QString First = QStringLiteral("@@ -s emulator-5554 logcat -v threadtime\n!stream part1.txt\n!exit 0\n");
        const QString Back = Scenario(true, First + QStringLiteral("\n@@ -s emulator-5554 logcat -v threadtime -T *\n"
                                                                   "!stream part2.txt then=wait\n"));
        WriteScenario(Scenario(true, First));
        TfrmMain &W = OpenWindow(1);
        // After a server restart the device is listed at the first ask: the resumed logcat
        // must be ready before the session starts.
        WriteScenario(AAwayForAWhile ? Scenario(false, First) : Back);
        W.Controls().btnLogcat->click();
        if (AAwayForAWhile) {
            ASSERT_TRUE(WaitUntil([&] { return StatusContains(W, QStringLiteral("device emulator-5554 went away")); }))
                << StatusTexts(W).join(u'|').toStdString();
            EXPECT_EQ(W.DisplayLogLineList().LogCount(), 60);
            EXPECT_TRUE(W.Logging()) << "the session goes on while it waits";
            EXPECT_EQ(W.Controls().btnLogcat->text(), QStringLiteral("st&op"));
            Pump(1500); // a few asks of adb that find no device
            EXPECT_EQ(W.DisplayLogLineList().LogCount(), 60);
            // Listing the device again is what ends the wait, so this comes after the checks of
            // the waiting state.
            WriteScenario(Back);
        }
        // At least 100, not exactly: if the seam let the overlap through, 60 + 43 = 103 rows would
        // come. The extra 300 ms gives such rows time to arrive before the files are compared.
        ASSERT_TRUE(WaitUntil([&] { return Rows() >= 100; }));
        Pump(300);
        EXPECT_TRUE(StatusContains(W, QStringLiteral("device emulator-5554 is back after")))
            << StatusTexts(W).join(u'|').toStdString();
        // The last line held is 59, and 59 / 3 = 19 gives the .019 asked for.
        EXPECT_TRUE(
            Record().contains(QStringLiteral("-s emulator-5554 logcat -v threadtime -T \"12-31 05:00:00.019\"")))
            << Record().join(u'|').toStdString();

        // The saved log is the whole stream, once.
        const QString Saved = Dir.filePath(QStringLiteral("saved.log"));
        ASSERT_TRUE(W.DisplayLogLineList().SaveToFile(Saved));
        QFile File(Saved);
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        QStringList Want;
        for (int i = 0; i < 100; ++i)
            Want << (i < 60 ? SeamLine(i) : SeamLine(i, ABackwards));
        // The whole text is compared, so a lost, doubled or swapped line fails, and so does a
        // missing line end after the last line.
        EXPECT_EQ(QString::fromUtf8(File.readAll()), Want.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

        // So is the session file: the lines the seam dropped are not in it twice.
        const QString SessionFile = W.Session().SessionFilePath();
        // The path is read before the stop, since the file has another one once the session is
        // finished; PathInState derives that one from the running path.
        W.Controls().btnLogcat->click();
        EXPECT_FALSE(W.Logging());
        const QString Finished = TSessionFolder::PathInState(SessionFile, TSessionState::Finished);
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Finished); })) << SessionFile.toStdString();
        QFile Session(Finished);
        ASSERT_TRUE(Session.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(Session.readAll()), Want.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
};

TEST_F(QuillonDeviceReturn, DeviceAwayForAWhileThenTheWholeStreamOnce)
{
    LeaveAndComeBack(true, false);
}

// The resuming script is in place before the click, so the waiting branch is skipped; the status
// must still say that the device is back.
TEST_F(QuillonDeviceReturn, AdbServerRestartResumesAtOnce)
{
    LeaveAndComeBack(false, false);
}

TEST_F(QuillonDeviceReturn, TimestampsGoingBackwardsAtTheSeamLoseNoLine)
{
    LeaveAndComeBack(true, true);
}

TEST_F(QuillonDeviceReturn, StopEndsTheWait)
{
    WriteLines(QStringLiteral("part1.txt"), 0, 10);
    const QString First = QStringLiteral("@@ -s emulator-5554 logcat -v threadtime\n!stream part1.txt\n!exit 0\n");
    WriteScenario(Scenario(true, First));
    TfrmMain &W = OpenWindow(1);
    WriteScenario(Scenario(false, First));
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return StatusContains(W, QStringLiteral("went away")); }));
    // The button is a toggle: this second click stops the session while it waits, and both effects
    // must show without pumping events.
    W.Controls().btnLogcat->click();
    EXPECT_FALSE(W.Logging());
    EXPECT_FALSE(StatusContains(W, QStringLiteral("went away")));
    // The device comes back, but nobody waits for it any more.
    WriteScenario(Scenario(
        true,
        First + QStringLiteral("\n@@ -s emulator-5554 logcat -v threadtime -T *\n!stream part1.txt then=wait\n")));
    // Long enough for further asks for the device, had the stop left them running; a resumed
    // logcat would show as a -T call.
    Pump(2500);
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 10);
    EXPECT_FALSE(Record().join(u'\n').contains(QStringLiteral("-T")));
}

TEST_F(QuillonDeviceReturn, ALogcatThatKeepsEndingIsNotStartedForever)
{
    // The device stays listed, but its logcat prints nothing and ends at once.
    WriteLines(QStringLiteral("part1.txt"), 0, 10);
    WriteScenario(Scenario(true, QStringLiteral("@@ -s emulator-5554 logcat -v threadtime\n!stream part1.txt\n!exit 0\n"
                                                "\n@@ -s emulator-5554 logcat -v threadtime -T *\n!exit 1\n")));
    TfrmMain &W = OpenWindow(1);
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return StatusContains(W, QStringLiteral("keeps ending")); }, 20000))
        << StatusTexts(W).join(u'|').toStdString();
    // The -v threadtime of the first call has a small t, so just the resumed calls are counted.
    // Three are allowed, and the pause below must add none.
    const int Calls = static_cast<int>(Record().filter(QStringLiteral("-T")).size());
    EXPECT_EQ(Calls, 3);
    Pump(2500);
    EXPECT_EQ(Record().filter(QStringLiteral("-T")).size(), Calls);
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 10);
    EXPECT_TRUE(W.Logging()) << "as when adb ends by itself: the button still stops";
}

TEST_F(QuillonDeviceReturn, AClearDuringTheWaitKeepsTheSeamAndTheClearedLinesStayAway)
{
    WriteLines(QStringLiteral("part1.txt"), 0, 60);
    WriteLines(QStringLiteral("part2.txt"), 57, 100);
    const QString First = QStringLiteral("@@ -s emulator-5554 logcat -v threadtime\n!stream part1.txt\n!exit 0\n");
    WriteScenario(Scenario(true, First));
    TfrmMain &W = OpenWindow(1);
    WriteScenario(Scenario(false, First));
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return StatusContains(W, QStringLiteral("went away")); }));
    W.Controls().btnLogClear->click();
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 0);
    WriteScenario(Scenario(
        true,
        First + QStringLiteral("\n@@ -s emulator-5554 logcat -v threadtime -T *\n!stream part2.txt then=wait\n")));
    ASSERT_TRUE(WaitUntil([&] { return Rows() >= 40; }));
    Pump(300);
    EXPECT_EQ(Rows(), 40);
    EXPECT_EQ(W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(0)).Line(), SeamLine(60));
    EXPECT_TRUE(Record().contains(QStringLiteral("-s emulator-5554 logcat -v threadtime -T \"12-31 05:00:00.019\"")));
}
