// The four tasks of the window end to end: real APKs, real aapt, the adb stand-in.
#include "SkiffwayFixture.h"

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The spelling "Packge" is what the window logs, and the comparison is exact. The trailing empty
// string is the blank line after this block.
const QStringList kLaterHead{QStringLiteral("Packge Name   : com.example.later"),
                             QStringLiteral("Activity Name : .Second"), QString()};
// The install answer that DeviceScenario gives by default, followed by the blank line the window
// adds after a command's output.
const QStringList kInstallLines{QStringLiteral("Performing Streamed Install"), QStringLiteral("Success"), QString()};
const QStringList kStartLines{
    QStringLiteral("Starting: Intent { act=android.intent.action.MAIN cmp=com.example.later/.Second }"), QString()};

// Runs three buttons one after the other in the same window, so each round also starts from what
// the previous task left behind.
TEST_F(SkiffwayFixture, EachInstallTaskSendsItsCommandLinesAndLogsEveryOutput)
{
    SKIP_WITHOUT_AAPT();
    const QString Apk = BuildApk(QStringLiteral("later_main"));
    // Stored before Open because the window fills its edits from the settings when it starts.
    IniManager()->SetApkFileName(Apk);
    TfrmSkiffway &W = Open();
    ASSERT_EQ(W.CurrentDeviceId(), kSerial);
    EXPECT_EQ(W.edtApkPath->text(), Apk);
    EXPECT_EQ(W.edtAAPTPath->text(), FixtureAaptPath());
    // For ButtonRun the expected log is 3 head lines, 3 install lines, 2 start lines and "done.",
    // 9 in all, and the record holds 3 calls: the listing, the install and the start.
    const struct {
        QPushButton *Button;
        QStringList Calls;
        QStringList Log;
    } Cases[] = {
        {W.ButtonInstallOnly, {Install(Apk)}, kLaterHead + kInstallLines},
        {W.ButtonLaunchOnly, {Start(QStringLiteral("com.example.later/.Second"))}, kLaterHead + kStartLines},
        {W.ButtonRun,
         {Install(Apk), Start(QStringLiteral("com.example.later/.Second"))},
         kLaterHead + kInstallLines + kStartLines},
    };
    for (const auto &Case : Cases) {
        // A leftover line that the task has to clear; the exact comparison of the log below fails
        // if it survives.
        W.AddLog(QStringLiteral("left from before"));
        ClearCalls();
        // Brings the enabled state up to date first, because click() on a disabled button does
        // nothing and the wait would then end at once.
        W.UpdateActions();
        ASSERT_TRUE(Case.Button->isEnabled()) << Case.Button->objectName().toStdString();
        Case.Button->click();
        // Busy at once: the status bar, the inputs off, the run indicator on.
        EXPECT_TRUE(W.DOSExecuting());
        // No events are processed between the click and these checks, so the busy state has to be
        // set by the time click() returns.
        EXPECT_EQ(StatusBarText(), QStringList{QStringLiteral("Please wait! Processing...")});
        EXPECT_FALSE(W.ActionPreferenceRefresh->isEnabled());
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(LogLines(), Case.Log + QStringList{QStringLiteral("done.")})
            << Case.Button->objectName().toStdString();
        // The device check runs adb's listing before the task's own calls.
        EXPECT_EQ(Calls(), QStringList{QStringLiteral("devices")} + Case.Calls);
        EXPECT_TRUE(W.edtApkPath->isEnabled());
        EXPECT_TRUE(W.ComboBoxTargetDevice->isEnabled());
        EXPECT_TRUE(Case.Button->isEnabled());
        EXPECT_FALSE(W.AniIndicatorRun->isVisible());
    }
}

TEST_F(SkiffwayFixture, ListContentsReplacesTheLogWithAaptsListingAndCallsNoAdb)
{
    SKIP_WITHOUT_AAPT();
    const QString Apk = BuildApk(QStringLiteral("later_main"));
    IniManager()->SetApkFileName(Apk);
    TfrmSkiffway &W = Open();
    // Runs aapt directly with the listing arguments to get the expected text from the installed
    // version instead of a fixed copy. The channels are merged so that warnings are part of it
    // too.
    QProcess Aapt;
    Aapt.setProcessChannelMode(QProcess::MergedChannels);
    Aapt.start(FixtureAaptPath(), {QStringLiteral("l"), QStringLiteral("-a"), QStringLiteral("-v"), Apk});
    ASSERT_TRUE(Aapt.waitForFinished(30000));
    const QString Listing = QString::fromUtf8(Aapt.readAll());
    // Guards the comparison below: without it two empty texts would count as equal.
    ASSERT_TRUE(Listing.contains(QStringLiteral("AndroidManifest.xml")));

    W.AddLog(QStringLiteral("left from before"));
    ClearCalls();
    W.UpdateActions();
    ASSERT_TRUE(W.ButtonListContents->isEnabled());
    EXPECT_EQ(W.ButtonListContents->text(), QStringLiteral("List Contents"));
    EXPECT_EQ(W.ButtonListContents->toolTip(), QStringLiteral("List contents of archive"));
    W.ButtonListContents->click();
    EXPECT_TRUE(W.DOSExecuting());
    EXPECT_FALSE(W.edtApkPath->isEnabled());
    // No status bar and no run indicator for this task.
    EXPECT_TRUE(StatusBarText().isEmpty());
    EXPECT_FALSE(W.AniIndicatorRun->isVisible());
    ASSERT_TRUE(WaitIdle());
    // The whole text is compared, so neither the earlier line nor a closing "done." may appear.
    EXPECT_EQ(W.MemoLog->toPlainText(), Listing);
    // Not even the device listing is asked for, unlike in the install and launch tasks.
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_TRUE(W.edtApkPath->isEnabled());
}

TEST_F(SkiffwayFixture, ADeviceThatLeftAfterTheSelectionIsNotFound)
{
    SKIP_WITHOUT_AAPT();
    IniManager()->SetApkFileName(BuildApk(QStringLiteral("later_main")));
    TfrmSkiffway &W = Open();
    ASSERT_EQ(W.CurrentDeviceId(), kSerial);
    // From here on adb lists no device, while the window still shows the one it loaded earlier.
    SetScenario(DeviceScenario({}));
    ClearCalls();
    W.AddLog(QStringLiteral("left from before"));
    W.ButtonRun->click();
    // Checked straight after the click without a wait: the device check runs inside the click, and
    // no task is started when it fails.
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("Device not found.")});
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("devices")});
    EXPECT_FALSE(W.DOSExecuting());
    EXPECT_TRUE(StatusBarText().isEmpty());
    EXPECT_TRUE(W.ButtonRun->isEnabled());
}

// Install Only reads the package and activity names first and stops when one is missing, so even a
// readable APK without a main activity is not sent to the device.
TEST_F(SkiffwayFixture, InstallOnlyOfAnApkWithoutMainActivityInstallsNothing)
{
    SKIP_WITHOUT_AAPT();
    const QString NoMain = BuildApk(QStringLiteral("no_main"));
    const QString NotZip =
        WriteFile(QStringLiteral("error page.apk"), "<html>this download was an error page</html>\n");
    const QString Empty = WriteFile(QStringLiteral("empty.apk"), QByteArray());
    TfrmSkiffway &W = Open();
    // The first file yields a package name but no activity; the other two are not archives and
    // yield neither. The log has the same four lines in each case.
    const struct {
        QString Apk;
        QString Package;
    } Cases[] = {{NoMain, QStringLiteral("com.example.nomain")}, {NotZip, QString()}, {Empty, QString()}};
    for (const auto &Case : Cases) {
        W.edtApkPath->setText(Case.Apk);
        W.UpdateActions();
        ClearCalls();
        ASSERT_TRUE(W.ButtonInstallOnly->isEnabled());
        W.ButtonInstallOnly->click();
        ASSERT_TRUE(WaitIdle());
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        EXPECT_EQ(LogLines(),
                  (QStringList{QStringLiteral("Packge Name   : ") + Case.Package, QStringLiteral("Activity Name : "),
                               QString(), QStringLiteral("Package or Activity not found.")}))
            << Case.Apk.toStdString();
        // Only the device check reached adb; an install call would appear here as a second line.
        EXPECT_EQ(Calls(), QStringList{QStringLiteral("devices")});
        EXPECT_TRUE(W.ButtonInstallOnly->isEnabled());
        EXPECT_TRUE(W.edtApkPath->isEnabled());
    }
}

// A name full of shell characters reaches the activity manager as one quoted word.
TEST_F(SkiffwayFixture, AnActivityNameWithShellCharactersStaysOneWord)
{
    SKIP_WITHOUT_AAPT();
    const QString Apk = BuildApk(QStringLiteral("shell_alias"));
    IniManager()->SetApkFileName(Apk);
    TfrmSkiffway &W = Open();
    ClearCalls();
    W.ButtonLaunchOnly->click();
    ASSERT_TRUE(WaitIdle());
    const QStringList Got = Calls();
    // The listing and the start. It must be an ASSERT, since Got[1] is read next.
    ASSERT_EQ(Got.size(), 2) << Got.join(u'\n').toStdString();
    // Two layers of quotes are expected: the double quote holds the word together on the local
    // command line, the single quote inside it does so for the shell on the device.
    EXPECT_TRUE(
        Got[1].startsWith(QStringLiteral("-s emulator-5554 shell am start -a android.intent.action.MAIN -n \"'")))
        << Got[1].toStdString();
    EXPECT_EQ(LogLines().last(), QStringLiteral("done."));
}

// Closing while adb installs: the window stays, the running adb is stopped, the task ends
// its steps and the window then closes by itself, storing the paths.
TEST_F(SkiffwayFixture, ACloseDuringAnInstallWaitsForTheTaskAndThenCloses)
{
    SKIP_WITHOUT_AAPT();
    // The pause is longer than the 15000 allowed for closing below, so the test can pass only if
    // the running adb is stopped.
    SetScenario(DeviceScenario({kSerial}, QStringLiteral("Performing Streamed Install\n!sleep 20000\nSuccess\n")));
    const QString Apk = BuildApk(QStringLiteral("later_main"));
    TfrmSkiffway &W = Open();
    W.edtApkPath->setText(Apk);
    W.UpdateActions();
    ClearCalls();
    W.ButtonInstallOnly->click();
    // The names in the log and a second recorded call, after the listing, show that the install
    // itself is under way when the window is asked to close.
    ASSERT_TRUE(WaitUntil(
        [&] { return W.MemoLog->toPlainText().contains(QStringLiteral("Activity Name")) && Calls().size() == 2; }));
    // False means the window refused this close; the one that succeeds later comes from the window
    // itself.
    EXPECT_FALSE(W.close());
    EXPECT_TRUE(W.isVisible());
    EXPECT_TRUE(W.DOSExecuting());
    ASSERT_TRUE(WaitUntil([&] { return !W.isVisible(); }, 15000)) << "the window did not close by itself";
    EXPECT_FALSE(W.DOSExecuting());
    EXPECT_TRUE(StatusBarText().isEmpty());
    // The line adb printed before it was stopped stays, "Success" is missing, and the task still
    // ends with its blank line and "done.".
    EXPECT_EQ(LogLines(), (kLaterHead + QStringList{QStringLiteral("Performing Streamed Install"), QString(),
                                                    QStringLiteral("done.")}));
    // The path was typed into the edit after the start, so it can be in the settings only because
    // closing stored it.
    EXPECT_EQ(IniManager()->ApkFileName(), Apk);
}

TEST_F(SkiffwayFixture, AnAdbThatVanishedBeforeTheInstallSaysSoInOneLine)
{
    SKIP_WITHOUT_AAPT();
    // An adb that goes away once it has confirmed the device for the task.
    const QString Adb = WriteFile(QStringLiteral("sdk/platform-tools/adb"),
                                  "#!/bin/sh\n"
                                  "if [ \"$1\" = devices ]; then\n"
                                  "  printf 'List of devices attached\\nemulator-5554\\tdevice\\n'\n"
                                  "  if [ -f \"$0.armed\" ]; then rm -f \"$0\"; fi\n"
                                  "  exit 0\n"
                                  "fi\n"
                                  "printf '[ro.product.model]: [M]\\n[ro.build.version.release]: [12]\\n'\n",
                                  true);
    // While the ".armed" file is absent the script answers normally. With it present, the script
    // deletes itself after answering "devices", so the check succeeds and the next call finds no
    // program.
    IniManager()->SetADBPath(Adb);
    IniManager()->SetApkFileName(BuildApk(QStringLiteral("later_main")));
    // Open cannot be used: this script writes no record, so Loaded would never see a "devices"
    // call.
    FWindow = std::make_unique<TfrmSkiffway>(QStringList{});
    FWindow->show();
    ASSERT_TRUE(WaitUntil([&] { return FWindow->CurrentDeviceId() == kSerial && StatusBarText().isEmpty(); }));
    // Armed only after the first load; earlier, that load's own listing would already have removed
    // the script.
    WriteFile(QStringLiteral("sdk/platform-tools/adb.armed"), "");
    FWindow->ButtonInstallOnly->click();
    ASSERT_TRUE(WaitIdle());
    // The message takes the place of the install output and has no blank line after it. The task
    // still finishes with "done.".
    EXPECT_EQ(LogLines(), (kLaterHead + QStringList{QStringLiteral("\"%1\" could not be started.").arg(Adb),
                                                    QStringLiteral("done.")}));
}

TEST_F(SkiffwayFixture, WithNoDeviceSelectedEveryTaskButtonIsOff)
{
    SKIP_WITHOUT_AAPT();
    SetScenario(DeviceScenario({}));
    IniManager()->SetApkFileName(BuildApk(QStringLiteral("later_main")));
    TfrmSkiffway &W = Open();
    // Qt's index for no selection, here because the list is empty.
    ASSERT_EQ(W.ComboBoxTargetDevice->currentIndex(), -1);
    W.UpdateActions();
    EXPECT_FALSE(W.CanRunTask());
    for (QPushButton *Button : {W.ButtonListContents, W.ButtonInstallOnly, W.ButtonLaunchOnly, W.ButtonRun})
        EXPECT_FALSE(Button->isEnabled()) << Button->objectName().toStdString();
    // A reload that finds the device turns them on; one that loses it turns them off again.
    SetScenario(DeviceScenario());
    W.btnReloadClick();
    // The buttons are checked next without a call to UpdateActions, so their state has to follow
    // the reload on its own.
    ASSERT_TRUE(WaitUntil([&] { return W.CurrentDeviceId() == kSerial && StatusBarText().isEmpty(); }));
    for (QPushButton *Button : {W.ButtonListContents, W.ButtonInstallOnly, W.ButtonLaunchOnly, W.ButtonRun})
        EXPECT_TRUE(Button->isEnabled()) << Button->objectName().toStdString();
    SetScenario(DeviceScenario({}));
    W.btnReloadClick();
    // Waits for the emptied list as well, since the status bar alone could be absent before the
    // reload has begun.
    ASSERT_TRUE(WaitUntil([&] { return W.ComboBoxTargetDevice->count() == 0 && StatusBarText().isEmpty(); }));
    for (QPushButton *Button : {W.ButtonListContents, W.ButtonInstallOnly, W.ButtonLaunchOnly, W.ButtonRun})
        EXPECT_FALSE(Button->isEnabled()) << Button->objectName().toStdString();
    // A missing APK keeps them off with a device too.
    SetScenario(DeviceScenario());
    W.btnReloadClick();
    ASSERT_TRUE(WaitUntil([&] { return W.CurrentDeviceId() == kSerial && StatusBarText().isEmpty(); }));
    // The device is still selected here, so the missing file is the only reason left for the
    // button to go off.
    W.edtApkPath->setText(Path(QStringLiteral("gone.apk")));
    W.UpdateActions();
    EXPECT_FALSE(W.ButtonRun->isEnabled());
}

} // namespace
