// The real Skiffway executable, started headless; and the picture of a finished task.
#include "SkiffwayFixture.h"

#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Runs the program as a separate process with its own settings folder, and follows it only through
// the adb record and the files it leaves.
TEST(SkiffwayProgram, StartsHeadlessLoadsTheDevicesWithItsArgumentAndQuits)
{
    QTemporaryDir Home;
    ASSERT_TRUE(Home.isValid());
    const QString Record = Home.filePath(QStringLiteral("fakeadb.record"));
    const QString Scenario = Home.filePath(QStringLiteral("fakeadb.scenario"));
    {
        // The inner block closes the file, which flushes it before the program can read it.
        QFile F(Scenario);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(DeviceScenario({kSerial, QStringLiteral("0123456789ABCDEF")}).toUtf8());
    }
    // The settings the program reads: the adb stand-in as adb.
    const QByteArray OldConfig = qgetenv("XDG_CONFIG_HOME");
    // Changed in this process for a moment, so that GetUserDataFolder gives the same folder the
    // program will find from its own environment below. The settings scope ends before the program
    // starts.
    qputenv("XDG_CONFIG_HOME", Home.filePath(QStringLiteral("config")).toUtf8());
    {
        TIniManagerScope Settings(GetUserDataFolder());
        Settings.Manager().SetADBPath(QStringLiteral(FAKEADB_PATH));
    }
    qputenv("XDG_CONFIG_HOME", OldConfig);

    QProcess Program;
    // A copy of this process's environment; the changes reach only the started program.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.filePath(QStringLiteral("config")));
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Env.insert(QStringLiteral("FAKEADB_SCENARIO"), Scenario);
    Env.insert(QStringLiteral("FAKEADB_RECORD"), Record);
    Program.setProcessEnvironment(Env);
    // Merged so that the failure messages below, which print readAll, include what the program
    // wrote to standard error.
    Program.setProcessChannelMode(QProcess::MergedChannels);
    Program.start(QStringLiteral(SKIFFWAY_PATH), {QStringLiteral("0123456789ABCDEF")});
    ASSERT_TRUE(Program.waitForStarted(10000));
    // The first load ran: the device list and each device's properties.
    const auto Recorded = [&Record] {
        // Until the first adb call the file does not exist; the empty answer just lets the polling
        // go on.
        QFile F(Record);
        return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
    };
    // Waits for the properties of the second listed device, which is also the one named on the
    // command line.
    ASSERT_TRUE(
        WaitUntil([&] { return Recorded().contains(QStringLiteral("-s 0123456789ABCDEF shell getprop")); }, 15000))
        << Program.readAll().toStdString();
    // The listing must be the very first call, ahead of any device's properties.
    EXPECT_TRUE(Recorded().startsWith(QStringLiteral("devices\n")));
    EXPECT_EQ(Program.state(), QProcess::Running) << Program.readAll().toStdString();
    // Skiffway's own settings file was made at the first start.
    EXPECT_TRUE(QFileInfo::exists(Home.filePath(QStringLiteral("config/Brindlecott/androidQuillon/Skiffway.ini"))));
    Program.terminate();
    // Checks that the program ends within ten seconds of the request, not with which exit code.
    EXPECT_TRUE(Program.waitForFinished(10000));
}

TEST(SkiffwayProgram, WithoutADisplaySaysAGraphicalSessionIsNeeded)
{
#if !defined(Q_OS_UNIX) || defined(Q_OS_MACOS)
    GTEST_SKIP() << "only X11 and Wayland sessions need a display variable";
#else
    QTemporaryDir Home;
    QProcess Program;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.path());
    Env.remove(QStringLiteral("DISPLAY"));
    Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Set outright, because the copied environment may name the offscreen platform, with which the
    // program would need no display.
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    Program.setProcessEnvironment(Env);
    Program.start(QStringLiteral(SKIFFWAY_PATH), {});
    // False as well when the program could not be started, and the limit stops a program that
    // stays open instead of giving up.
    ASSERT_TRUE(Program.waitForFinished(10000));
    EXPECT_EQ(Program.exitCode(), 1);
    // Only the prefix is compared, since the rest of the message is free to change. The channels
    // are left separate here, so the text must come on standard error.
    EXPECT_TRUE(QString::fromLocal8Bit(Program.readAllStandardError()).startsWith(QStringLiteral("Skiffway: ")));
#endif
}

// A picture for a person to look at; written only when QUILLON_SCREENSHOT_DIR is set.
TEST_F(SkiffwayFixture, ScreenshotAfterAnInstallAndLaunch)
{
    const QString Shots = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
    if (Shots.isEmpty())
        GTEST_SKIP() << "set QUILLON_SCREENSHOT_DIR to write the picture";
    SKIP_WITHOUT_AAPT();
    // The sleep between the two output lines holds the install open long enough to take the first
    // picture.
    SetScenario(DeviceScenario({kSerial}, QStringLiteral("Performing Streamed Install\n!sleep 1500\nSuccess\n")));
    IniManager()->SetApkFileName(BuildApk(QStringLiteral("later_main")));
    TfrmSkiffway &W = Open();
    ASSERT_TRUE(QDir().mkpath(Shots));
    W.ButtonRun->click();
    // While adb installs: the status bar, the inputs off, the run indicator.
    ASSERT_TRUE(WaitUntil([&] { return W.MemoLog->toPlainText().contains(QStringLiteral("Activity Name")); }));
    EXPECT_TRUE(W.grab().save(QDir(Shots).filePath(QStringLiteral("skiffway-installing.png"))));
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(LogLines().last(), QStringLiteral("done."));
    // Lets pending repaints happen, so that the picture shows the finished state.
    QApplication::processEvents();
    EXPECT_TRUE(W.grab().save(QDir(Shots).filePath(QStringLiteral("skiffway-install-launch.png"))));
}

} // namespace
