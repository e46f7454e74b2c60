// What the Tools actions start, recorded by stand-ins: adb, the siblings, the terminal, the
// SDK scripts.
#include "ToolsFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

using Launch = ToolsFixture;

TEST_F(Launch, DeviceCommandsGoToTheSelectedDeviceUnderTheirStatusBar)
{
    SetADBPath(FakeProgram(QStringLiteral("sdk/platform-tools/adb"), 400));
    Device = QStringLiteral("my dev");
    Module->UpdateActions();
    Module->ActionToolReboot->trigger();
    EXPECT_EQ(BarTexts(), QStringList{QStringLiteral("Reboot the device")});
    ASSERT_TRUE(WaitUntil([&] { return Bars().isEmpty(); }));
    Device = QStringLiteral("emulator-5554");
    Module->ActionToolsTurnOffScreen->trigger();
    EXPECT_EQ(BarTexts(), QStringList{QStringLiteral("Screen turns on/off.")});
    ASSERT_TRUE(WaitUntil([&] { return Bars().isEmpty(); }));
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("-s \"my dev\" reboot"),
                                    QStringLiteral("-s emulator-5554 shell input keyevent 26")}));

    // A device that went since the last update gets no unaddressed command.
    Device.clear();
    Module->ActionToolReboot->trigger();
    EXPECT_TRUE(Bars().isEmpty());
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(Calls().size(), 2);
}

TEST_F(Launch, ResetAdbRestartsTheServer)
{
    SetADBPath(FakeProgram(QStringLiteral("sdk/platform-tools/adb")));
    Module->ActionPreferenceResetADB->trigger();
    EXPECT_TRUE(WaitUntil([&] { return Calls().size() == 2; }));
    EXPECT_EQ(Calls(), (QStringList{QStringLiteral("kill-server"), QStringLiteral("start-server")}));
}

TEST_F(Launch, SiblingIsStartedFromTheProgramsFolderWithTheSerial)
{
    Module->SetApplicationFolder(QFileInfo(FakeProgram(QStringLiteral("bin/Skiffway"))).path());
    Device = QStringLiteral("emulator-5554");
    Module->ActionToolsSkiffway->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Calls().size() == 1; }));
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("emulator-5554")});
    // A missing sibling ends quietly.
    Module->ActionToolsTessaly->trigger();
}

// Needs ShellOpenProgram to hand each argument over whole (today it joins them with
// blanks and splits them again, so a blank splits the serial and an empty one vanishes).
TEST_F(Launch, SiblingGetsAnOddSerialOrAnEmptyOneAsOneArgument)
{
    Module->SetApplicationFolder(QFileInfo(FakeProgram(QStringLiteral("bin/Skiffway"))).path());
    Device = QStringLiteral("my \"dev\" 1");
    Module->ActionToolsSkiffway->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Calls().size() == 1; }));
    Device.clear();
    Module->ActionToolsSkiffway->trigger();
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(QStringLiteral("fakeadb.record")).count(u'\n') == 2; }));
    EXPECT_EQ(ReadFile(QStringLiteral("fakeadb.record")), QStringLiteral("\"my \\\"dev\\\" 1\"\n\"\"\n"));
}

// A terminal stand-in that writes its working folder and arguments to a file.
class Terminal : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        const QByteArray Out = QFile::encodeName(Path(QStringLiteral("terminal.txt")));
        const QString Script = WriteFile(QStringLiteral("fake-term"),
                                         "#!/bin/sh\n{ pwd; printf '[%s]\\n' \"$@\"; } > \"" + Out + ".tmp\"\nmv \"" +
                                             Out + ".tmp\" \"" + Out + "\"\n",
                                         true);
        Env = std::make_unique<TScopedEnv>("TERMINAL", QFile::encodeName(Script).constData());
    }
    void TearDown() override
    {
        Env.reset();
        ToolsFixture::TearDown();
    }
    bool Started(int AMs = 5000)
    {
        return WaitUntil([&] { return QFile::exists(Path(QStringLiteral("terminal.txt"))); }, AMs);
    }
    QString Seen() const { return ReadFile(QStringLiteral("terminal.txt")); }
    std::unique_ptr<TScopedEnv> Env;
};

TEST_F(Terminal, AdbShellRunsAdbWithTheSerialAsItsOwnArgument)
{
    const QString Adb = WriteFile(QStringLiteral("my sdk/platform-tools/adb"), "x");
    SetADBPath(Adb);
    Module->ActionToolsLaunchShell->trigger(); // no device: nothing
    EXPECT_FALSE(Started(300));

    Device = QStringLiteral("my \"dev\"; reboot");
    Module->ActionToolsLaunchShell->trigger();
    ASSERT_TRUE(Started());
    const QString Args = Seen().section(u'\n', 1);
    EXPECT_EQ(Args, QStringLiteral("[-T]\n[adb shell]\n[-e]\n[") + Adb +
                        QStringLiteral("]\n[-s]\n[my \"dev\"; reboot]\n[shell]\n"));
}

TEST_F(Terminal, AdbShellNeedsAnExistingAdb)
{
    SetADBPath(Path(QStringLiteral("nowhere/adb")));
    Device = QStringLiteral("emulator-5554");
    Module->UpdateActions();
    EXPECT_TRUE(Module->ActionToolsLaunchShell->isEnabled()); // its rule looks at the text only
    Module->ActionToolsLaunchShell->trigger();
    EXPECT_FALSE(Started(300));
}

TEST_F(Terminal, CommandPromptOpensInAdbsFolder)
{
    SetADBPath(QString());
    Module->ActionToolsLaunchCmd->trigger();
    EXPECT_FALSE(Started(300));

    SetADBPath(Path(QStringLiteral("sdk/platform-tools/adb"))); // the folder must exist, adb need not
    Module->ActionToolsLaunchCmd->trigger();
    EXPECT_FALSE(Started(300));
    QDir().mkpath(Path(QStringLiteral("sdk/platform-tools")));
    Module->ActionToolsLaunchCmd->trigger();
    ASSERT_TRUE(Started());
    EXPECT_EQ(QFileInfo(Seen().section(u'\n', 0, 0)).canonicalFilePath(),
              QFileInfo(Path(QStringLiteral("sdk/platform-tools"))).canonicalFilePath());
}

TEST_F(Terminal, ShortcutReachesTheActionThroughTheWindowsMenu)
{
    QDir().mkpath(Path(QStringLiteral("sdk/platform-tools")));
    SetADBPath(Path(QStringLiteral("sdk/platform-tools/adb")));
    Module->AddToMenuBar(Window->menuBar());
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    QTest::keyClick(Window.get(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(Started());
}

// An SDK with a platform-tools/adb and a tools/monitor script.
class SdkTools : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        SetADBPath(WriteFile(QStringLiteral("sdk/platform-tools/adb"), "x"));
    }
    void TearDown() override
    {
        const qint64 Pid = ReadFile(QStringLiteral("monitor.pid")).trimmed().toLongLong();
        if (Pid > 0)
            ::kill(static_cast<pid_t>(Pid), SIGKILL);
        if (Xvfb.state() != QProcess::NotRunning) {
            Xvfb.kill();
            Xvfb.waitForFinished(5000);
        }
        ToolsFixture::TearDown();
    }
    // The script records its pid (the program it becomes) and runs ACommand.
    void WriteMonitor(const QByteArray &ACommand)
    {
        WriteFile(QStringLiteral("sdk/tools/monitor"),
                  "#!/bin/sh\necho $$ > \"" + QFile::encodeName(Path(QStringLiteral("monitor.pid"))) + "\"\nexec " +
                      ACommand + "\n",
                  true);
    }
    // A private X server; its display name, or "" when it cannot run.
    QByteArray StartXvfb()
    {
        const QString Program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (Program.isEmpty())
            return {};
        Xvfb.start(Program,
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("640x480x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray Number;
        if (!Xvfb.waitForStarted(5000) || !WaitUntil([&] {
                Xvfb.waitForReadyRead(50);
                Number += Xvfb.readAllStandardOutput();
                return Number.contains('\n');
            }))
            return {};
        return ":" + Number.trimmed();
    }
    QProcess Xvfb;
};

TEST_F(SdkTools, MonitorBarStaysUntilTheToolShowsAWindow)
{
    if (QByteArray(ChildXWindowPath).isEmpty())
        GTEST_SKIP() << "the X11 test client was not built";
    const QByteArray Display = StartXvfb();
    if (Display.isEmpty())
        GTEST_SKIP() << "Xvfb cannot run here";
    TScopedEnv Env("DISPLAY", Display.constData());
    WriteMonitor("\"" + QByteArray(ChildXWindowPath) + "\" 30");
    Module->SetBatchWaitTimeout(std::chrono::seconds(60));

    QElapsedTimer Timer;
    Timer.start();
    Module->ActionToolAndroidDebugMonitor->trigger();
    EXPECT_EQ(BarTexts(), QStringList{QStringLiteral("Android Debug Mointor Stating...")});
    ASSERT_TRUE(WaitUntil([&] { return Bars().isEmpty(); }, 20000));
    // Well before the platform's own 10 s, and the tool still runs: its window ended the wait.
    EXPECT_LT(Timer.elapsed(), 9000);
    const qint64 Pid = ReadFile(QStringLiteral("monitor.pid")).trimmed().toLongLong();
    ASSERT_GT(Pid, 0);
    EXPECT_EQ(::kill(static_cast<pid_t>(Pid), 0), 0) << "the X11 client ended instead of showing its window";
}

TEST_F(SdkTools, MonitorBarGoesAfterTheTimeOutWithoutAWindow)
{
    TScopedEnv NoDisplay("DISPLAY", nullptr);
    WriteMonitor("sleep 30");
    Module->SetBatchWaitTimeout(std::chrono::milliseconds(1500));
    QElapsedTimer Timer;
    Timer.start();
    Module->StartMonitorBatchFile(QStringLiteral("..\\tools\\monitor.bat"), QStringLiteral("Android Debug Mointor"));
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Path(QStringLiteral("monitor.pid"))); }, 5000));
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(BarTexts(), QStringList{QStringLiteral("Android Debug Mointor Stating...")}) << "the script still runs";
    ASSERT_TRUE(WaitUntil([&] { return Bars().isEmpty(); }, 20000));
    EXPECT_GE(Timer.elapsed(), 1400);
    EXPECT_LT(Timer.elapsed(), 9000) << "the short time-out, not the platform's 10 s";
}

TEST_F(SdkTools, MissingScriptOrAdbEndsAtOnce)
{
    Module->ActionToolsDDMS->trigger(); // no tools/ddms script
    EXPECT_EQ(BarTexts(), QStringList{QStringLiteral("DDMS Stating...")});
    EXPECT_TRUE(WaitUntil([&] { return Bars().isEmpty(); }, 3000));

    SetADBPath(Path(QStringLiteral("nowhere/adb")));
    Module->ActionToolsDDMS->trigger();
    EXPECT_TRUE(Bars().isEmpty());
}

} // namespace
