// The program itself: starts on a fresh profile with a usable adb and keeps running.
#include "quillon_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace quillon_test;

// Runs the built program as a process of its own and judges it from outside, by its exit state,
// its output and the files it leaves. Both tests point XDG_CONFIG_HOME at a temporary folder, so
// the settings of the person running them are neither read nor changed. The first gives it an
// offscreen display and a scripted adb and expects it to stay up; the second takes the display
// away and expects an orderly exit.
TEST(QuillonProgram, StartsAndRuns)
{
    QTemporaryDir Home;
    ASSERT_TRUE(Home.isValid());
    // A settings file that names the stand-in, so the first show asks nothing.
    const QString Folder = Home.filePath(QStringLiteral("Brindlecott/androidQuillon"));
    ASSERT_TRUE(QDir().mkpath(Folder));
    QFile Ini(Folder + QStringLiteral("/quillon2.ini"));
    ASSERT_TRUE(Ini.open(QIODevice::WriteOnly));
    Ini.write(QByteArray("[adb]\npath=") + FAKEADB_PATH + "\n");
    // Closing flushes the file, which has to be complete before the program starts.
    Ini.close();
    QFile Scenario(Home.filePath(QStringLiteral("fakeadb.scenario")));
    ASSERT_TRUE(Scenario.open(QIODevice::WriteOnly));
    // An empty device list; other commands exit with status 1.
    Scenario.write("@@ devices\nList of devices attached\n\n@@ *\n!exit 1\n");
    Scenario.close();

    QProcess Program;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.path());
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Env.insert(QStringLiteral("FAKEADB_SCENARIO"), Scenario.fileName());
    Env.insert(QStringLiteral("FAKEADB_RECORD"), Home.filePath(QStringLiteral("fakeadb.record")));
    Program.setProcessEnvironment(Env);
    // Error output is merged in, so the message of a failed check below shows it too.
    Program.setProcessChannelMode(QProcess::MergedChannels);
    Program.start(QStringLiteral(QUILLON2_PATH), {});
    ASSERT_TRUE(Program.waitForStarted(10000));
    // Here a timeout is the good result: true would mean that the program ended within 1.5
    // seconds.
    EXPECT_FALSE(Program.waitForFinished(1500)) << Program.readAll().toStdString();
    // The first reload asked adb for its devices.
    QFile Record(Home.filePath(QStringLiteral("fakeadb.record")));
    ASSERT_TRUE(WaitUntil([&] { return Record.exists(); }));
    ASSERT_TRUE(Record.open(QIODevice::ReadOnly));
    // The exact match also proves that adb was asked once and for nothing else up to this point.
    EXPECT_EQ(Record.readAll(), QByteArray("devices\n"));
    Program.kill();
    Program.waitForFinished(5000);
}

// Over SSH without X forwarding: a clear word and status 1 instead of Qt's abort.
TEST(QuillonProgram, WithoutADisplaySaysAGraphicalSessionIsNeeded)
{
    QTemporaryDir Home;
    ASSERT_TRUE(Home.isValid());
    for (const char *Platform : {"", "xcb", "wayland"}) {
        QProcess Program;
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.path());
        Env.remove(QStringLiteral("DISPLAY"));
        Env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The empty string stands for the variable not being set at all, which leaves the choice
        // of platform to Qt; the other two rounds force one.
        if (*Platform == 0)
            Env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        else
            Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(Platform));
        Program.setProcessEnvironment(Env);
        Program.start(QStringLiteral(QUILLON2_PATH), {});
        ASSERT_TRUE(Program.waitForFinished(10000)) << Platform;
        // An abort would count as CrashExit, so this tells a deliberate exit from a crash.
        EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit) << Platform;
        EXPECT_EQ(Program.exitCode(), 1) << Platform;
        const QString Err = QString::fromLocal8Bit(Program.readAllStandardError());
        EXPECT_TRUE(Err.contains(QStringLiteral("a graphical session is needed"))) << Err.toStdString();
        // Qt's own message about a platform plugin that cannot start contains this word, so
        // finding it would mean that Qt got there first.
        EXPECT_FALSE(Err.contains(QStringLiteral("Reinstalling"))) << Err.toStdString();
        // Nothing was started or written: no settings folder appeared.
        EXPECT_FALSE(QDir(Home.filePath(QStringLiteral("Brindlecott"))).exists()) << Platform;
    }
}
