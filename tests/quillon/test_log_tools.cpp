// Jumping between crashes and following an app, in the main window against the adb stand-in.
#include "quillon_fixture.h"

#include "uAppFollowBar.h"
#include "uCrashJump.h"
#include "uStatusBarArea.h"

#include <QMenu>
#include <QTest>

using namespace quillon_test;

namespace {

QString L(int AMs, int APid, int ATid, char ALevel, const QString &ATag, const QString &ABody)
{
    // The minute is fixed and the seconds wrap after 60, so 1234 gives 05:00:01.234. Tag and body
    // go in with one arg() call: a percent sign followed by a digit in the tag is then not taken
    // for the place of the body.
    return QStringLiteral("12-31 05:00:%1.%2 %3 %4 %5 %6: %7")
        .arg(AMs / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(AMs % 1000, 3, 10, QLatin1Char('0'))
        .arg(APid, 5)
        .arg(ATid, 5)
        .arg(QLatin1Char(ALevel))
        .arg(ATag, ABody);
}

QString Noise(int AMs)
{
    return L(AMs, 600, 610, 'D', QStringLiteral("Other   "), QStringLiteral("busy %1").arg(AMs));
}

// An app that runs three times (ids 4100, 4200, 4300), crashing in between, with other
// processes' lines around it, and a crash of each kind; ARows collects each line's kind.
QStringList AppLog()
{
    const QString App = QStringLiteral("com.example.app");
    // Start and death lines come from process 1000, not from the app. They name the app and its
    // id, and the start lines tie ids 4100, 4200 and 4300 to one package.
    auto Start = [&](int AMs, int APid) {
        return L(AMs, 1000, 1010, 'I', QStringLiteral("ActivityManager"),
                 QStringLiteral("Start proc %1:%2/u0a77 for activity %2/.Main").arg(APid).arg(App));
    };
    auto Died = [&](int AMs, int APid) {
        return L(AMs, 1000, 1020, 'I', QStringLiteral("ActivityManager"),
                 QStringLiteral("Process %1 (pid %2) has died: fg TOP").arg(App).arg(APid));
    };
    QStringList Lines;
    // One millisecond per line from 0, so a line's time is also its row number: the FATAL
    // EXCEPTION line is 4, "run two" is 10, the last line is 22. The tests use these rows; adding
    // a line in between shifts them.
    int Ms = 0;
    Lines << Noise(Ms++);
    Lines << Start(Ms++, 4100);
    Lines << L(Ms++, 4100, 4100, 'I', QStringLiteral("App"), QStringLiteral("run one"));
    Lines << Noise(Ms++);
    Lines << L(Ms++, 4100, 4100, 'E', QStringLiteral("AndroidRuntime"), QStringLiteral("FATAL EXCEPTION: main"));
    Lines << L(Ms++, 4100, 4100, 'E', QStringLiteral("AndroidRuntime"),
               QStringLiteral("Process: %1, PID: 4100").arg(App));
    Lines << L(Ms++, 4100, 4100, 'E', QStringLiteral("AndroidRuntime"),
               QStringLiteral("java.lang.IllegalStateException: one"));
    Lines << Died(Ms++, 4100);
    Lines << Noise(Ms++);
    Lines << Start(Ms++, 4200);
    Lines << L(Ms++, 4200, 4200, 'I', QStringLiteral("App"), QStringLiteral("run two"));
    // Unlike the Java crash, the ANR is written by process 1000 and the native crash further down
    // by 7000; the app's id stands just in their text.
    Lines << L(Ms++, 1000, 1030, 'E', QStringLiteral("ActivityManager"),
               QStringLiteral("ANR in %1 (%1/.Main)").arg(App));
    Lines << L(Ms++, 1000, 1030, 'E', QStringLiteral("ActivityManager"), QStringLiteral("PID: 4200"));
    Lines << L(Ms++, 1000, 1030, 'E', QStringLiteral("ActivityManager"),
               QStringLiteral("Reason: Input dispatching timed out"));
    Lines << Died(Ms++, 4200);
    Lines << Noise(Ms++);
    Lines << Start(Ms++, 4300);
    Lines << L(Ms++, 4300, 4300, 'I', QStringLiteral("App"), QStringLiteral("run three"));
    Lines << L(Ms++, 7000, 7000, 'F', QStringLiteral("DEBUG   "), QStringLiteral("*** *** *** *** *** *** *** ***"));
    Lines << L(Ms++, 7000, 7000, 'F', QStringLiteral("DEBUG   "), QStringLiteral("Build fingerprint: 'a/b/c'"));
    Lines << L(Ms++, 7000, 7000, 'F', QStringLiteral("DEBUG   "),
               QStringLiteral("pid: 4300, tid: 4300, name: example.app"));
    Lines << Noise(Ms++);
    // From thread 4301 of process 4300: an app is followed by process and not by thread, and a
    // crash report does not end its run.
    Lines << L(Ms++, 4300, 4301, 'W', QStringLiteral("App"), QStringLiteral("run three, another thread"));
    return Lines;
}

// Both forms of ps answer from ps.txt, so a test can change the listing by rewriting that file.
// The package list holds a doubled name and one with a semicolon on purpose, which the completion
// has to leave out. The log stream waits after its last line, so the session does not end.
const char *const ToolsScenario = R"(One device that runs an app.

@@ devices
List of devices attached
emulator-5554	device

@@ -s emulator-5554 shell getprop
[ro.boot.serialno]: [EMULATOR]
[ro.build.version.release]: [12]
[ro.product.model]: [sdk_phone]

@@ -s emulator-5554 logcat -v threadtime
!stream logcat.txt then=wait

@@ -s emulator-5554 shell ps -A
!text ps.txt

@@ -s emulator-5554 shell ps
!text ps.txt

@@ -s emulator-5554 shell pm list packages
package:com.example.app
package:com.android.settings
package:com.bad;touch x
package:com.example.app

@@ *
!stderr error: unknown command
!exit 1
)";

// The process id is the second field and the name the last. Of the three runs just 4300 is listed;
// the ids of the two ended runs have to come from the log.
const char *const ToyboxPs = "USER           PID  PPID     VSZ    RSS WCHAN            ADDR S NAME\n"
                             "root             1     0 10937576 14648 do_epoll_wait       0 S init\n"
                             "u0_a77        4300   700 1234567  89000 do_epoll_wait       0 S com.example.app\n";

QStringList Bodies(TfrmMain &W)
{
    QStringList Out;
    for (std::int32_t r = 0; r < W.DisplayLogLineList().DisplayLogCount(); ++r)
        Out << W.DisplayLogLineList().FieldText(RowIndex(r), TLogField::Body);
    return Out;
}

} // namespace

class QuillonLogTools : public QuillonWindowTest {
protected:
    void SetUp() override
    {
        // The base goes first, then the default files; a test that needs others overwrites them
        // before it starts the session.
        QuillonWindowTest::SetUp();
        WriteScenario(QString::fromUtf8(ToolsScenario));
        WritePs(QByteArray(ToyboxPs));
        const QStringList Lines = AppLog();
        WriteLog(static_cast<int>(Lines.size()), [Lines](int i) { return Lines[i]; });
    }

    void WritePs(const QByteArray &AText)
    {
        QFile File(Dir.filePath(QStringLiteral("ps.txt")));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(AText);
    }

    TfrmMain &StartSession()
    {
        TfrmMain &W = OpenWindow(1);
        W.Controls().btnLogcat->click();
        // Waits for all 23 lines, so tests can use the row numbers of AppLog() right away.
        EXPECT_TRUE(WaitUntil([&] { return Rows() == static_cast<int>(AppLog().size()); }));
        return W;
    }

    // The lines written by 4100, 4200 or 4300 themselves, in log order. Lines of ActivityManager
    // and DEBUG that merely name the app are not in it.
    const QStringList AppBodies = {QStringLiteral("run one"),
                                   QStringLiteral("FATAL EXCEPTION: main"),
                                   QStringLiteral("Process: com.example.app, PID: 4100"),
                                   QStringLiteral("java.lang.IllegalStateException: one"),
                                   QStringLiteral("run two"),
                                   QStringLiteral("run three"),
                                   QStringLiteral("run three, another thread")};
};

TEST_F(QuillonLogTools, CrashesOfEachKindInOrderBothWaysWithTheirBlocks)
{
    TfrmMain &W = StartSession();
    TCrashJump &Jump = W.CrashJump();
    // In the Edit menu right after the find entries, with the keys a user expects.
    const QList<QAction *> Edit = W.Controls().menuEdit->actions();
    const qsizetype FindNextAt = Edit.indexOf(W.Controls().ActionFindNext);
    // indexOf gives -1 for a missing entry, and -1 + 1 would then test the first menu entry
    // instead.
    ASSERT_GE(FindNextAt, 0);
    EXPECT_EQ(Edit.value(FindNextAt + 1), Jump.ActionEditNextCrash());
    EXPECT_EQ(Edit.value(FindNextAt + 2), Jump.ActionEditPrevCrash());
    EXPECT_EQ(Jump.ActionEditNextCrash()->text(), QStringLiteral("Next crash"));
    EXPECT_EQ(Jump.ActionEditNextCrash()->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(Jump.ActionEditPrevCrash()->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    // The command may be enabled some time after the lines are shown, so this is waited for; a
    // disabled action ignores trigger().
    ASSERT_TRUE(WaitUntil([&] { return Jump.ActionEditNextCrash()->isEnabled(); }));

    struct TStop {
        int First, Last;
        const char *Kind;
    };
    // Java (rows 4-6), its death (7), the ANR (11-13), that death (14), the native crash (18-20).
    const std::vector<TStop> Stops = {{4, 6, "Java crash"},
                                      {7, 7, "process death"},
                                      {11, 13, "ANR"},
                                      {14, 14, "process death"},
                                      {18, 20, "native crash"}};
    // Row 0 is above the first crash, so the first jump has to land on row 4. The death in row 7
    // follows the Java block directly and must still count as a stop of its own.
    W.Controls().GridLog->Select(RowIndex(0));
    for (std::size_t i = 0; i < Stops.size(); ++i) {
        Jump.ActionEditNextCrash()->trigger();
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, Stops[i].First);
        std::vector<int> Want;
        for (int r = Stops[i].First; r <= Stops[i].Last; ++r)
            Want.push_back(r);
        std::vector<int> Selected;
        for (RowIndex r : W.Controls().GridLog->SelectedRows())
            Selected.push_back(r.Value);
        EXPECT_EQ(Selected, Want) << "block of crash " << i;
        EXPECT_EQ(Jump.StatusText().toStdString(),
                  QStringLiteral("crash %1 of 5 (%2)").arg(i + 1).arg(QLatin1StringView(Stops[i].Kind)).toStdString());
    }
    Jump.ActionEditNextCrash()->trigger();
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 18) << "no crash below: the row stays";
    EXPECT_TRUE(Jump.StatusText().endsWith(QStringLiteral("no crash below the current row.")));
    // The current row is still in the last crash, so going back starts at the one before it, index
    // 3.
    for (int i = static_cast<int>(Stops.size()) - 2; i >= 0; --i) {
        Jump.ActionEditPrevCrash()->trigger();
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, Stops[static_cast<std::size_t>(i)].First);
    }
    // Only the shown rows count: hiding the activity manager leaves the Java and native crash.
    W.Controls().cmbbxAppName->setText(QStringLiteral("-ActivityManager"));
    // The minus sign excludes, and this switch makes the tag one of the places where the text is
    // looked for.
    W.Controls().ActionFilterPackageName->setChecked(true);
    W.ApplyFilter();
    // At 0 the filter has been through all lines; before that the set of rows is not final.
    ASSERT_TRUE(WaitUntil([&] { return W.DisplayLogLineList().UntestedCount() == 0; }));
    W.Controls().GridLog->Select(RowIndex(0));
    Jump.ActionEditNextCrash()->trigger();
    EXPECT_EQ(Jump.StatusText().toStdString(), "crash 1 of 2 (Java crash)");
}

TEST_F(QuillonLogTools, AnAppThatRestartsTwiceWithNewPidsShowsAllItsLinesAndNoOthers)
{
    TfrmMain &W = StartSession();
    TAppFollowBar &Bar = W.AppFollowBar();
    // Beside PID and TID, in the same row.
    EXPECT_EQ(Bar.edtFollowApp()->parentWidget(), W.Controls().edtTID->parentWidget());
    W.show();
    ASSERT_TRUE(WaitUntil([&] { return Bar.lblFollowApp()->isVisible(); }));
    // Positions are relative to the parent, which is why the shared parent is checked first; the
    // window is shown before this to have the fields laid out.
    EXPECT_LT(W.Controls().edtTID->geometry().right(), Bar.lblFollowApp()->geometry().left());
    EXPECT_EQ(W.Controls().edtTID->geometry().center().y(), Bar.edtFollowApp()->geometry().center().y());
    QTest::keyClicks(Bar.edtFollowApp(), QStringLiteral("com.example.app"));
    QTest::keyClick(Bar.edtFollowApp(), Qt::Key_Return);
    // The row count alone could pass through 7 while lines are still being tested, hence both
    // conditions.
    ASSERT_TRUE(WaitUntil([&] { return W.DisplayLogLineList().UntestedCount() == 0 && Rows() == 7; }));
    EXPECT_EQ(Bodies(W).join(u'|').toStdString(), AppBodies.join(u'|').toStdString());
    EXPECT_FALSE(Bar.lblFollowApp()->property("marked").toBool());

    // The poll asks the device's process list while the filter is set, never more than every 2 s.
    Pump(2500);
    // The text "shell ps" matches the calls with and without -A, so both kinds count towards the
    // limit of 3.
    const qsizetype Polls = Record().filter(QStringLiteral("shell ps")).size();
    EXPECT_GE(Polls, 1);
    EXPECT_LE(Polls, 3);
    EXPECT_EQ(Bodies(W).join(u'|').toStdString(), AppBodies.join(u'|').toStdString());

    // Clearing the field ends the filter and its poll.
    Bar.edtFollowApp()->clear();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == static_cast<int>(AppLog().size()); }));
    // Counted once the rows are back; the 2.5 s that follow are longer than the pause between two
    // asks, so a poll left running would show.
    const qsizetype PollsAfter = Record().filter(QStringLiteral("shell ps")).size();
    Pump(2500);
    EXPECT_EQ(Record().filter(QStringLiteral("shell ps")).size(), PollsAfter);
}

TEST_F(QuillonLogTools, AProcessStartedBeforeTheSessionIsFoundInTheProcessList)
{
    // The stream starts after the app's last start: only the listing knows id 4300 ... and
    // with the old toolbox ps, which takes -A for a name and lists nothing.
    QStringList Lines = {Noise(1), L(2, 4300, 4300, 'I', QStringLiteral("App"), QStringLiteral("already running")),
                         Noise(3)};
    WriteLog(3, [Lines](int i) { return Lines[i]; });
    WriteScenario(
        QString::fromUtf8(ToolsScenario)
            .replace(QStringLiteral("@@ -s emulator-5554 shell ps -A\n!text ps.txt"),
                     QStringLiteral("@@ -s emulator-5554 shell ps -A\nUSER PID PPID VSIZE RSS WCHAN PC NAME")));
    // The old listing has one field more in its rows than in its heading, so the name cannot be
    // found by counting headings; it is the last field.
    WritePs("USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\n"
            "u0_a77    4300   120   512000 40000 ffffffff 00000000 S com.example.app\n");
    TfrmMain &W = OpenWindow(1);
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 3; }));
    W.AppFollowBar().FollowApp(QStringLiteral("com.example.app"));
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 1; }));
    EXPECT_EQ(Bodies(W), QStringList{QStringLiteral("already running")});
    // contains() on the list compares whole calls, so the one with -A does not satisfy this: plain
    // ps must have been asked too.
    EXPECT_TRUE(Record().contains(QStringLiteral("-s emulator-5554 shell ps")));
}

TEST_F(QuillonLogTools, ShowWithThisAppOnARowAndTheCompletion)
{
    TfrmMain &W = StartSession();
    TAppFollowBar &Bar = W.AppFollowBar();
    // On the row's context menu right after "Show with this AppName".
    const QList<QAction *> Popup = W.Controls().PopupMenuGridLog->actions();
    const qsizetype At = Popup.indexOf(W.Controls().ActionShowAppName);
    ASSERT_GE(At, 0);
    EXPECT_EQ(Popup.value(At + 1), Bar.ActionShowApp());
    EXPECT_EQ(Bar.ActionShowApp()->text(), QStringLiteral("Show with this app"));

    W.Controls().GridLog->Select(RowIndex(10)); // "run two", pid 4200
    ASSERT_EQ(W.DisplayLogLineList().FieldText(RowIndex(10), TLogField::Body), QStringLiteral("run two"));
    ASSERT_TRUE(WaitUntil([&] { return Bar.ActionShowApp()->isEnabled(); }));
    // Row 10 shows the tag App and process 4200, not the package name. That has to be found from
    // the id, and the result covers all three runs and not just 4200.
    Bar.ActionShowApp()->trigger();
    EXPECT_EQ(Bar.edtFollowApp()->text(), QStringLiteral("com.example.app"));
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 7; }));
    EXPECT_EQ(Bodies(W).join(u'|').toStdString(), AppBodies.join(u'|').toStdString());

    Bar.edtFollowApp()->setFocus();
    Bar.LoadPackages();
    ASSERT_TRUE(WaitUntil([&] { return !Bar.Packages().isEmpty(); }));
    // Four names are listed, two come out: the double is merged, the one with the semicolon is
    // left out, and the rest is sorted.
    EXPECT_EQ(Bar.Packages(), (QStringList{QStringLiteral("com.android.settings"), QStringLiteral("com.example.app")}));
}

TEST_F(QuillonLogTools, APackageWithShellCharactersNeverReachesTheDevice)
{
    TfrmMain &W = StartSession();
    const QString Evil = QStringLiteral("com.x'; touch /tmp/quillon_pwned \"$(id)\" #");
    W.AppFollowBar().FollowApp(Evil);
    ASSERT_TRUE(WaitUntil([&] { return W.DisplayLogLineList().UntestedCount() == 0; }));
    EXPECT_EQ(Rows(), 0);
    // Longer than the 2 s between two asks, so the process list is asked for while this name is
    // set.
    Pump(2300);
    W.AppFollowBar().LoadPackages();
    Pump(300);
    for (const QString &Call : Record()) {
        EXPECT_FALSE(Call.contains(QStringLiteral("touch"))) << Call.toStdString();
        EXPECT_FALSE(Call.contains(QStringLiteral("com.x"))) << Call.toStdString();
    }
    // Shows that the poll did run, as the loop above would also pass with no calls. The list is
    // asked for whole, without the name.
    EXPECT_TRUE(Record().contains(QStringLiteral("-s emulator-5554 shell ps -A")));
}

TEST_F(QuillonLogTools, ADeviceThatLiesInPsLosesNoLine)
{
    // Garbage, control bytes, a line of 2 MB and 300 000 lines that are no processes.
    QByteArray Ps = "USER PID PPID VSZ RSS WCHAN ADDR S NAME\n\x01\x02\xff\xfe garbage\n";
    // 2 << 20 is 2 097 152 bytes without a line end. The rows after it end in the right name but
    // have a word in place of the id, so they must not count as processes; the last row is a valid
    // one, with a part after the colon.
    Ps += QByteArray(2 << 20, 'x') + "\n";
    for (int i = 0; i < 300000; ++i)
        Ps += "u0_a1 notapid 1 2 3 4 5 S com.example.app\n";
    Ps += "u0_a77 4300 700 1 2 3 4 S com.example.app:remote\n";
    WritePs(Ps);
    TfrmMain &W = StartSession();
    W.AppFollowBar().FollowApp(QStringLiteral("com.example.app"));
    ASSERT_TRUE(WaitUntil([&] { return W.DisplayLogLineList().UntestedCount() == 0 && Rows() == 7; }));
    Pump(2500);
    EXPECT_EQ(Bodies(W).join(u'|').toStdString(), AppBodies.join(u'|').toStdString());
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), static_cast<int>(AppLog().size()));

    // A look at the window as a user sees it.
    const QString Shot = qEnvironmentVariable("QUILLON_LOGTOOLS_SHOT");
    // Runs just when the variable names a file; it checks nothing.
    if (!Shot.isEmpty()) {
        W.resize(1000, 640);
        W.show();
        W.Controls().GridLog->Select(RowIndex(0));
        W.CrashJump().NextCrash();
        Pump(200);
        W.grab().save(Shot);
    }
}
