// The logcat session of the main window against the adb stand-in.
#include "quillon_fixture.h"

#include "ADBWin.h"
#include "uLogCommands.h"
#include "uQueryADBDialog.h"

#include <QFileInfo>
#include <QMessageBox>

#include <chrono>
#include <thread>

using namespace quillon_test;

namespace {

// Matched against whole entries of the call record, so a call that carries more arguments, such as
// one that resumes with -T and a time, does not count as a plain start.
const QString LogcatCall = QStringLiteral("-s emulator-5554 logcat -v threadtime");
const QString ClearCall = QStringLiteral("-s emulator-5554 logcat -c");

int Count(const QStringList &AList, const QString &AItem)
{
    // QStringList::count compares whole strings, not parts of them, so a call is counted only if
    // every argument agrees. The cast narrows the list's size type for comparison with int
    // literals.
    return static_cast<int>(AList.count(AItem));
}

} // namespace

class QuillonSession : public QuillonWindowTest {};

TEST_F(QuillonSession, RecordsArriveAndStopEndsTheSession)
{
    WriteScenario(QString::fromUtf8(DefaultScenario)
                      .replace(QStringLiteral("!stream logcat.txt then=wait"),
                               QStringLiteral("!pidfile logcat.pid\n!stream logcat.txt then=wait")));
    TfrmMain &W = OpenWindow();
    EXPECT_EQ(W.windowTitle(), QStringLiteral("android quillon"));
    EXPECT_EQ(W.Controls().cmbbxMachines->itemText(0), QStringLiteral("sdk_gphone64_x86_64(12) - emulator-5554"));
    EXPECT_EQ(W.Controls().cmbbxMachines->itemText(1), QStringLiteral("SM-G960F(9) - R58M12345"));
    EXPECT_EQ(W.Controls().btnLogcat->text(), QStringLiteral("l&ogcat"));
    EXPECT_EQ(W.Controls().LayoutDetail->currentWidget(), W.Controls().pnlVersion);
    // Qt numbers a splitter's handles from 0, but handle 0 is permanently hidden. Handle 1 is the
    // one between the first two panes, which the user can drag only once a session shows the memo.
    EXPECT_FALSE(W.Controls().splitterLog->handle(1)->isEnabled());

    W.Controls().btnLogcat->click();
    EXPECT_TRUE(W.Logging());
    EXPECT_EQ(W.Controls().btnLogcat->text(), QStringLiteral("st&op"));
    EXPECT_FALSE(W.Controls().cmbbxMachines->isEnabled());
    EXPECT_FALSE(W.Controls().btnReload->isEnabled());
    EXPECT_EQ(W.Controls().LayoutDetail->currentWidget(), W.Controls().memoBody);
    EXPECT_TRUE(W.Controls().splitterLog->handle(1)->isEnabled());

    // An ASSERT, not an EXPECT: the lines below read row 7 and row 199, so the test has to end
    // here if the rows never come.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 200);
    EXPECT_EQ(W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(7)).Body(), QStringLiteral("message number 7"));
    EXPECT_EQ(Count(Record(), LogcatCall), 1);
    // With auto-scroll the newest row is current and shown in the memo.
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 199);
    EXPECT_EQ(W.Controls().memoBody->toPlainText(), QStringLiteral("TestApp\nmessage number 199"));

    const QString Pid = ReadPidFile();
    // With an empty pid the path would be plain "/proc/", which exists: the next check would pass
    // without proving anything, and the later wait for the path to vanish would run into its
    // timeout.
    ASSERT_FALSE(Pid.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/") + Pid));
    // click() runs the window's handler before it returns, so caption, selector and reader are
    // checked with no wait. Only the end of the adb process is polled for, as that happens outside
    // this thread.
    W.Controls().btnLogcat->click();
    EXPECT_FALSE(W.Logging());
    EXPECT_FALSE(W.HasReader());
    EXPECT_EQ(W.Controls().btnLogcat->text(), QStringLiteral("l&ogcat"));
    EXPECT_TRUE(W.Controls().cmbbxMachines->isEnabled());
    EXPECT_TRUE(W.Controls().btnReload->isEnabled());
    // adb is ended (and reaped by its reader).
    EXPECT_TRUE(WaitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + Pid); }));
    // The records stay until the next start or clear.
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 200);
}

TEST_F(QuillonSession, RestartClearsAndCaptionReturnsToTheTitle)
{
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
    W.Controls().btnLogcat->click();
    // The title is set by hand, in the form it has for a log file, so that the next start has
    // something to put back.
    W.setWindowTitle(QStringLiteral("android quillon - /tmp/some.log"));

    // A shorter log tells the sessions apart: 50 rows can only be the new stream alone, while
    // leftovers of the first session would give up to 250.
    WriteLog(50);
    W.Controls().btnLogcat->click();
    EXPECT_EQ(W.windowTitle(), QStringLiteral("android quillon"));
    // New lines may or may not be in the list by now, so only the upper bound is certain. A count
    // above 50 would mean that records of the first session survived the start.
    EXPECT_LE(W.DisplayLogLineList().LogCount(), 50);
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 50; }));
    // Gives surplus or late lines time to arrive. The wait above ends the moment 50 rows are seen
    // and would not notice a 51st.
    Pump(150);
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 50);
    EXPECT_EQ(Count(Record(), LogcatCall), 2);
}

TEST_F(QuillonSession, ClearDuringASessionEmptiesAndLinesKeepComing)
{
    // The rate slows the stream down so that the clear falls in the middle of it. At full speed
    // all 200 lines could be in before the button is clicked.
    WriteScenario(QString::fromUtf8(DefaultScenario)
                      .replace(QStringLiteral("!stream logcat.txt then=wait"),
                               QStringLiteral("!stream logcat.txt rate=400 then=wait")));
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() >= 20; }));
    W.setWindowTitle(QStringLiteral("android quillon - x.log"));

    W.Controls().btnLogClear->click();
    // Read straight after click(), before the event loop runs again, so no newly streamed line can
    // have been added to the view in between.
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 0);
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(W.windowTitle(), QStringLiteral("android quillon"));
    EXPECT_TRUE(W.Logging());
    ASSERT_TRUE(WaitUntil([&] { return Count(Record(), ClearCall) == 1; }));
    // The stream goes on into the emptied list.
    ASSERT_TRUE(WaitUntil([&] { return Rows() >= 10; }));
    // At least 20 of the 200 lines were shown before the clear, so at most 180 can follow it.
    // Reaching 200 would mean that the old records came back or the stream began anew.
    EXPECT_LT(W.DisplayLogLineList().LogCount(), 200);
    EXPECT_TRUE(W.HasReader());
}

TEST_F(QuillonSession, ClearWithoutADeviceOnlyEmptiesTheRecords)
{
    // The listing holds its header and no device, and any other call fails. The selector therefore
    // stays empty and there is no id to address a logcat call to.
    WriteScenario(QStringLiteral("@@ devices\nList of devices attached\n\n@@ *\n!exit 1\n"));
    TfrmMain &W = OpenWindow(0);
    // The record is put into the list directly, since no session can run here to deliver one.
    W.DisplayLogLineList().AddLine(ThreadtimeLine(1));
    W.Controls().btnLogClear->click();
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 0);
    // A call made by mistake would run as a process of its own and be recorded a little later, so
    // the record is read only after this pause.
    Pump(200);
    for (const QString &Call : Record())
        EXPECT_FALSE(Call.contains(QStringLiteral("logcat"))) << Call.toStdString();
}

TEST_F(QuillonSession, AdbEndingByItselfThenStop)
{
    // The window has to be opened before the scenario is rewritten: the selector then still offers
    // emulator-5554, while each later listing leaves it out.
    TfrmMain &W = OpenWindow();
    // The device goes offline: adb ends, and the listings no longer name it, so the session
    // waits for it to come back.
    WriteScenario(QString::fromUtf8(DefaultScenario)
                      .replace(QStringLiteral("!stream logcat.txt then=wait"),
                               QStringLiteral("!stream logcat.txt\nerror: device offline"))
                      .replace(QStringLiteral("emulator-5554\tdevice\n"), QString()));
    W.Controls().btnLogcat->click();
    // The window learns of the end on its own thread and lets go of the reader.
    ASSERT_TRUE(WaitUntil([&] { return !W.HasReader(); }));
    EXPECT_TRUE(W.Logging());
    EXPECT_EQ(W.Controls().btnLogcat->text(), QStringLiteral("st&op"));
    // 200 lines of the log plus the one error line that adb printed before it ended.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 201; }));
    Pump(200);
    // Still no reader after the pause: while the listings lack the device, no new logcat is
    // started for it.
    EXPECT_FALSE(W.HasReader());
    // adb's last words become a record of their own.
    EXPECT_EQ(W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(200)).Body(),
              QStringLiteral("error: device offline"));

    W.Controls().btnLogcat->click();
    EXPECT_FALSE(W.Logging());
    EXPECT_EQ(W.Controls().btnLogcat->text(), QStringLiteral("l&ogcat"));
    EXPECT_TRUE(W.Controls().cmbbxMachines->isEnabled());
    EXPECT_EQ(Rows(), 201);

    // A new session works as before.
    W.Controls().btnLogcat->click();
    // The new stream also ends by itself, so its reader may be gone early. Either a reader or rows
    // already shown prove that the click began a session.
    EXPECT_TRUE(W.HasReader() || Rows() > 0);
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 201; }));
    // One plain start for each of the two sessions; waiting for the device added none.
    EXPECT_EQ(Count(Record(), LogcatCall), 2);
}

TEST_F(QuillonSession, LogcatButtonWithAnEmptySelectorDoesNothing)
{
    WriteScenario(QStringLiteral("@@ devices\nList of devices attached\n\n@@ *\n!exit 1\n"));
    TfrmMain &W = OpenWindow(0);
    // A start resets the title, so a title that is still in place shows that the click was given
    // up before it changed anything.
    W.setWindowTitle(QStringLiteral("android quillon - a.log"));
    W.Controls().btnLogcat->click();
    EXPECT_FALSE(W.Logging());
    EXPECT_EQ(W.windowTitle(), QStringLiteral("android quillon - a.log"));
    EXPECT_EQ(W.Controls().LayoutDetail->currentWidget(), W.Controls().pnlVersion);
}

TEST_F(QuillonSession, ReceiveLineIgnoresOtherTagsAndRecordsWaitForTheIdleUpdate)
{
    TfrmMain &W = OpenWindow();
    // Lines carry the tag of the source they belong to. 2 here and 0 below are not LogcatTag, so
    // both the single line and the batch are dropped.
    W.ReceiveLine(2, ThreadtimeLine(1));
    W.ReceiveLines(0, {ThreadtimeLine(2)});
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 0);
    W.ReceiveLine(TfrmMain::LogcatTag, ThreadtimeLine(3));
    W.ReceiveLines(TfrmMain::LogcatTag, {ThreadtimeLine(4), QStringLiteral("not a threadtime line")});
    // One single line and a batch of two. The one that does not parse is kept as a record too, and
    // counts at once, while the rows follow only when the event loop runs.
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 3);
    EXPECT_EQ(Rows(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 3; }));
    // A line of unknown level is shown whatever boxes are checked.
    W.Controls().chbxInfo->setChecked(false);
    // Records 0 and 1 are of info level and drop out, so the unparsed line, record 2, moves up to
    // row 0. Row numbers count shown records only.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 1; }));
    EXPECT_EQ(W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(0)).Body(), QStringLiteral("not a threadtime line"));
}

TEST_F(QuillonSession, DeviceReloadKeepsTheChoice)
{
    TfrmMain &W = OpenWindow();
    W.Controls().cmbbxMachines->setCurrentIndex(1);
    EXPECT_EQ(W.CurrentDeviceId(), QStringLiteral("R58M12345"));

    // A third device appears in front of the chosen one.
    QString Scenario = QString::fromUtf8(DefaultScenario);
    Scenario.replace(QStringLiteral("emulator-5554\tdevice\n"),
                     QStringLiteral("emulator-5556\tdevice\nemulator-5554\tdevice\n"));
    // The new device needs an answer of its own to getprop: a listed device whose properties
    // cannot be read does not get into the selector, and the count would never reach 3.
    Scenario.replace(
        QStringLiteral("@@ -s * logcat -v threadtime"),
        QStringLiteral("@@ -s emulator-5556 shell getprop\n[ro.boot.serialno]: [X]\n[ro.product.model]: [Pixel]\n"
                       "[ro.build.version.release]: [14]\n\n@@ -s * logcat -v threadtime"));
    WriteScenario(Scenario);
    W.Controls().ActionPreferenceRefresh->trigger();
    EXPECT_FALSE(W.Controls().btnReload->isEnabled());
    // Both conditions are needed: the count shows that the new listing was taken over, the enabled
    // button that the reload is finished.
    ASSERT_TRUE(
        WaitUntil([&] { return W.Controls().cmbbxMachines->count() == 3 && W.Controls().btnReload->isEnabled(); }));
    EXPECT_EQ(W.CurrentDeviceId(), QStringLiteral("R58M12345"));
    // The order is now emulator-5556, emulator-5554, R58M12345, so the chosen device moved from
    // index 1 to 2. The choice is kept by id, not by position.
    EXPECT_EQ(W.Controls().cmbbxMachines->currentIndex(), 2);

    // The chosen device goes away: the first one is selected.
    Scenario.replace(QStringLiteral("R58M12345\tdevice\n"), QString());
    WriteScenario(Scenario);
    W.Controls().btnReload->click();
    ASSERT_TRUE(
        WaitUntil([&] { return W.Controls().cmbbxMachines->count() == 2 && W.Controls().btnReload->isEnabled(); }));
    EXPECT_EQ(W.CurrentDeviceId(), QStringLiteral("emulator-5556"));
}

TEST_F(QuillonSession, ReloadShowsAStatusBarWhileItRuns)
{
    QString Scenario = QString::fromUtf8(DefaultScenario);
    // Holds the listing back long enough for the label to be looked at while the reload is still
    // running.
    Scenario.replace(QStringLiteral("@@ devices\n"), QStringLiteral("@@ devices\n!sleep 300\n"));
    WriteScenario(Scenario);
    // Built directly, because OpenWindow returns only with the selector filled, when the reload
    // and its label are already over.
    Window = std::make_unique<TfrmMain>();
    // Looks the label up afresh on each call. It is destroyed when the reload ends, so a pointer
    // kept from the first lookup would dangle in the last wait.
    auto Bar = [&] { return Window->findChild<QLabel *>(QStringLiteral("StatusBarLabel")); };
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->text(), QStringLiteral("detecting all attached device instances."));
    EXPECT_TRUE(Window->Controls().AniIndicatorReload->isVisible() || !Window->isVisible());
    ASSERT_TRUE(WaitUntil(
        [&] { return Window->Controls().cmbbxMachines->count() == 2 && Window->Controls().btnReload->isEnabled(); }));
    ASSERT_TRUE(WaitUntil([&] { return Bar() == nullptr; }));
}

TEST_F(QuillonSession, ReloadDuringASessionReenablesTheSelector)
{
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    EXPECT_FALSE(W.Controls().cmbbxMachines->isEnabled());
    // The menu action is used because the reload button is disabled during a session. The end of
    // the reload enables both selector and button, and the session runs on.
    W.Controls().ActionPreferenceRefresh->trigger();
    ASSERT_TRUE(WaitUntil([&] { return W.Controls().cmbbxMachines->isEnabled(); }));
    EXPECT_TRUE(W.Controls().btnReload->isEnabled());
    EXPECT_TRUE(W.Logging());
}

TEST_F(QuillonSession, ReloadWithAMissingAdbChangesNothing)
{
    TfrmMain &W = OpenWindow();
    const int Calls = static_cast<int>(Record().size());
    Ini().SetADBPath(Dir.filePath(QStringLiteral("no-adb")));
    W.Controls().btnReload->click();
    W.Controls().ActionPreferenceRefresh->trigger();
    EXPECT_TRUE(W.Controls().btnReload->isEnabled());
    EXPECT_EQ(W.Controls().cmbbxMachines->count(), 2);
    Pump(100);
    EXPECT_EQ(static_cast<int>(Record().size()), Calls);
}

TEST_F(QuillonSession, ClosingDuringASessionStopsAdbAndStoresTheSettings)
{
    WriteScenario(QString::fromUtf8(DefaultScenario)
                      .replace(QStringLiteral("!stream logcat.txt then=wait"),
                               QStringLiteral("!pidfile logcat.pid\n!stream logcat.txt then=wait")));
    TfrmMain &W = OpenWindow();
    W.show();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
    W.Controls().chbxDebug->setChecked(false);
    W.Controls().ActionFilterBody->setChecked(false);
    W.Controls().ActionLogGriidColumnTID->setChecked(false);
    // Sizes are set on a shown window, and the short pump lets the layout settle, so that the 240
    // is the real height of the upper pane when the settings are stored.
    W.Controls().splitterLog->setSizes({240, 400});
    Pump(20);
    const QString Pid = ReadPidFile();
    // Destroys the window, which stores the settings and ends the session. W refers to a dead
    // object from here on; only Ini() and the new window may be used.
    Window.reset();
    EXPECT_FALSE(MainWindowAlive.load());
    // The window waited for its reader, which ended and reaped adb.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + Pid));
    EXPECT_FALSE(Ini().Debug());
    // Info, FilterPackageName and TitleBody were not touched and stay true beside their changed
    // neighbours, which shows that each switch is stored under its own setting.
    EXPECT_TRUE(Ini().Info());
    EXPECT_FALSE(Ini().FilterBody());
    EXPECT_TRUE(Ini().FilterPackageName());
    EXPECT_FALSE(Ini().TitleTID());
    EXPECT_TRUE(Ini().TitleBody());
    EXPECT_EQ(Ini().TopHeight(), 240.0F);

    // The next window comes up as the last one left.
    TfrmMain &Next = OpenWindow();
    Next.show();
    Pump(20);
    EXPECT_FALSE(Next.Controls().chbxDebug->isChecked());
    EXPECT_FALSE(Next.Controls().ActionFilterBody->isChecked());
    EXPECT_FALSE(Next.Controls().ActionLogGriidColumnTID->isChecked());
    EXPECT_FALSE(Next.Controls().GridLog->IsLogColumnVisible(TLogGridColumn::TID));
    EXPECT_EQ(Next.Controls().LayoutOpeBase->height(), 240);
    EXPECT_TRUE(Next.minimumWidth() >= TfrmMain::MinWidth && Next.minimumHeight() >= TfrmMain::MinHeight);
}

namespace {

// Answers the modal boxes as they come up and notes what they said.
class TModalAnswerer : public QObject {
public:
    // With a path, the adb dialog is answered OK with it; otherwise it is cancelled.
    explicit TModalAnswerer(QString AAdbPath = QString()) : FAdbPath(std::move(AAdbPath))
    {
        // A modal box runs an event loop of its own inside the call that opened it, and timers
        // still fire there. That is how a box can be answered while the code that raised it is
        // blocked.
        connect(&FTimer, &QTimer::timeout, this, &TModalAnswerer::Poll);
        FTimer.start(10);
    }
    // One entry for each box in order of appearance, prefixed "box:" or "dialog:", so a test can
    // check both the number and the sequence of prompts.
    QStringList Seen;

private:
    void Poll()
    {
        QWidget *Modal = QApplication::activeModalWidget();
        if (Modal == nullptr)
            return;
        if (auto *Box = qobject_cast<QMessageBox *>(Modal)) {
            Seen << QStringLiteral("box:") + Box->text();
            Box->accept();
        } else if (auto *Dialog = qobject_cast<TQueryADBDialog *>(Modal)) {
            // Noted before SetPath below overwrites it, so the entry holds the path the dialog
            // proposed and not the answer.
            Seen << QStringLiteral("dialog:") + Dialog->Path();
            if (FAdbPath.isEmpty()) {
                Dialog->reject();
            } else {
                Dialog->SetPath(FAdbPath);
                Dialog->accept();
            }
        }
    }
    QString FAdbPath;
    QTimer FTimer;
};

} // namespace

TEST_F(QuillonSession, FirstShowAsksForAMissingAdbPath)
{
    Ini().SetADBPath(QString());
    Window = std::make_unique<TfrmMain>();
    // Created before show(), so its timer is already running at whatever moment the first box
    // comes up. With nobody to answer, a modal box would block the test for good.
    TModalAnswerer Answerer;
    Window->show();
    // Three prompts: the question, the path dialog, and the message that follows because the path
    // is still empty after Cancel.
    ASSERT_TRUE(WaitUntil([&] { return Answerer.Seen.size() >= 3; }));
    EXPECT_EQ(Answerer.Seen.at(0), QStringLiteral("box:") + ADBPathQueryMessage);
    // The empty path is filled with the first candidate (none on a machine without adb);
    // Cancel keeps the stored empty path. Running adb servers are candidates too, and those
    // of tests running beside this one come and go: the one shown was a program then.
    ASSERT_TRUE(Answerer.Seen.at(1).startsWith(QStringLiteral("dialog:")));
    // Drops the 7 characters of "dialog:" and leaves the proposed path.
    const QString Shown = Answerer.Seen.at(1).mid(7);
    EXPECT_TRUE(Shown == GetADBPathCandidates().value(0) || QFileInfo(Shown).isExecutable()) << Shown.toStdString();
    EXPECT_EQ(Answerer.Seen.at(2), QStringLiteral("box:\"\" was not found."));
    // Shown again later: no second prompt.
    Window->hide();
    Window->show();
    Pump(100);
    EXPECT_EQ(Answerer.Seen.size(), 3);
}

TEST_F(QuillonSession, FirstShowWithAValidAdbPathAsksNothing)
{
    TfrmMain &W = OpenWindow();
    TModalAnswerer Answerer;
    W.show();
    // Many times the 10 ms interval of the answerer, so a box that did come up would have been
    // noted.
    Pump(150);
    EXPECT_TRUE(Answerer.Seen.isEmpty());
}

TEST_F(QuillonSession, StyleTextColourPicksTheIconSet)
{
    TfrmMain &W = OpenWindow();
    struct TCase {
        QRgb Text;
        bool Dark;
    };
    // The cases sit on both sides of the border: grey 0xA3A3A3 still counts as light text and
    // picks the dark set, and one step less in blue alone, 0xA3A3A2, is enough to tip it over.
    for (const TCase Case : {TCase{0xFFA3A3A3, true}, TCase{0xFFA2A2A2, false}, TCase{0xFFFFFFFF, true},
                             TCase{0xFFA3A3A2, false}, TCase{0xFF000000, false}}) {
        QPalette P = W.Controls().lblHighlightText->palette();
        P.setColor(QPalette::WindowText, QColor::fromRgba(Case.Text));
        W.Controls().lblHighlightText->setPalette(P);
        W.StyleChanged(-1);
        EXPECT_EQ(W.DarkIcons(), Case.Dark) << std::hex << Case.Text;
        // name() leaves out the alpha byte, so 0xFFA3A3A3 is looked for as "#a3a3a3" in the
        // separator's style sheet.
        EXPECT_TRUE(W.Controls().ldSep->styleSheet().contains(QColor::fromRgba(Case.Text).name()));
    }
    // The marks survive a style change.
    W.Controls().edtPID->setText(QStringLiteral("1"));
    W.StyleChanged(-1);
    EXPECT_TRUE(W.Controls().lblPid->property("marked").toBool());
}

TEST_F(QuillonSession, NothingReachesAWindowDestroyedDuringAReloadOrAStream)
{
    // An endless stream at full speed, and a reload still running when the window goes.
    QString Scenario = QString::fromUtf8(DefaultScenario);
    Scenario.replace(QStringLiteral("!stream logcat.txt then=wait"),
                     QStringLiteral("!pidfile logcat.pid\n!stream logcat.txt repeat=0"));
    WriteScenario(Scenario);
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    // The log file has 200 lines, so more than 1000 rows prove that the stream is repeating and
    // will not end by itself.
    ASSERT_TRUE(WaitUntil([&] { return Rows() > 1000; }));
    // The delay keeps the listing pending while the window is destroyed, so its result turns up
    // with no window left to take it.
    Scenario.replace(QStringLiteral("@@ devices\n"), QStringLiteral("@@ devices\n!sleep 200\n"));
    WriteScenario(Scenario);
    W.Controls().btnReload->setEnabled(true);
    W.Controls().ActionPreferenceRefresh->trigger();
    const QString Pid = ReadPidFile();
    Window.reset();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + Pid));
    Pump(400);
    // A new window afterwards works as usual.
    TfrmMain &Next = OpenWindow();
    EXPECT_EQ(Next.Controls().cmbbxMachines->count(), 2);
}

TEST_F(QuillonSession, ALoadEndingWhileTheWindowGoesReportsNothing)
{
    // The window waits for the stopped reader when it goes; a load that ended meanwhile
    // must not show its message over a window half destroyed.
    QString Scenario = QString::fromUtf8(DefaultScenario);
    Scenario.replace(QStringLiteral("!stream logcat.txt then=wait"), QStringLiteral("!stream logcat.txt repeat=0"));
    WriteScenario(Scenario);
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() > 1000; }));
    int Reports = 0;
    // Replaces the message box with a counter: a real modal box would block the test, and the
    // counter shows whether a report was made at all.
    W.LogCommands().Prompts().Error = [&](const QString &) { ++Reports; };
    bool Finished = false;
    // Both lambdas refer to locals of this test, which are declared before the window is destroyed
    // and outlive it, so even a late call would write to live variables.
    QObject::connect(&W.LogCommands(), &TLogCommands::LoadFinished, [&] { Finished = true; });
    // The start succeeds although the file is missing; the failure is only found by the load
    // itself and reported through the event loop.
    ASSERT_TRUE(W.LogCommands().StartLoading(Dir.filePath(QStringLiteral("missing.log"))));
    // The load's end is queued by now, not yet handled.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The pause before this sleeps and does not pump, since pumping would have handled the queued
    // end while the window was whole. The destructor is the only place left where it could get
    // through.
    Window.reset();
    EXPECT_EQ(Reports, 0);
    EXPECT_FALSE(Finished);
}

TEST_F(QuillonSession, ResetAdbRestartsTheServerUnderTheOverlay)
{
    QString Scenario = QString::fromUtf8(DefaultScenario);
    // Gives both server commands an answer of their own, apart from the catch-all section. The
    // delay stretches the kill, so the restart has to wait for it.
    Scenario.replace(QStringLiteral("@@ *\n"),
                     QStringLiteral("@@ kill-server\n!sleep 150\n\n@@ start-server\n\n@@ *\n"));
    WriteScenario(Scenario);
    TfrmMain &W = OpenWindow();
    W.show();
    EXPECT_EQ(W.Controls().ActionPreferenceResetADB->text(), QStringLiteral("Reset ADB(&S)"));
    W.Controls().ActionPreferenceResetADB->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Record().contains(QStringLiteral("start-server")); }));
    const QStringList Calls = Record();
    EXPECT_LT(Calls.indexOf(QStringLiteral("kill-server")), Calls.indexOf(QStringLiteral("start-server")));
}

TEST_F(QuillonSession, SettingTheAdbPathStoresItAndReloads)
{
    Ini().SetADBPath(QString());
    Window = std::make_unique<TfrmMain>();
    EXPECT_EQ(Window->Controls().cmbbxMachines->count(), 0);
    TModalAnswerer Answerer(QStringLiteral(FAKEADB_PATH));
    Window->show();
    // The second condition waits for the reload that follows the dialog: the selector was empty
    // before and fills only if the new path is really used.
    ASSERT_TRUE(WaitUntil([&] { return Answerer.Seen.size() >= 2 && Window->Controls().cmbbxMachines->count() == 2; }));
    EXPECT_EQ(Answerer.Seen.size(), 2); // no error box
    EXPECT_EQ(Ini().ADBPath(), QStringLiteral(FAKEADB_PATH));
    // Written to the file at once.
    QFile File(Ini().IniFileName());
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(File.readAll().contains(QByteArray("path=") + FAKEADB_PATH));
}
