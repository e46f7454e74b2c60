// The Sweepwell program itself.
#include "sweepwell_fixture.h"

#include <QProcess>
#include <QProcessEnvironment>

using namespace sweepwell_test;

namespace {

// Runs the built executable as a child process, so its settings folder and platform are passed in
// an environment of its own.
class SweepwellProgram : public DataFolderTest {
protected:
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
        Env.insert(QStringLiteral("XDG_CONFIG_HOME"), Home());
        // Without these the child finds no display even when the tests run on a desktop. A test
        // that wants a platform adds it back.
        for (const char *Name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            Env.remove(QString::fromLatin1(Name));
        return Env;
    }
};

} // namespace

TEST_F(SweepwellProgram, WithoutADisplayItSaysSoAndEnds)
{
    QProcess Program;
    Program.setProcessEnvironment(Environment());
    Program.start(QStringLiteral(SWEEPWELL_PATH), {});
    // False on a timeout, so a program that hung instead of ending would fail here after ten
    // seconds.
    ASSERT_TRUE(Program.waitForFinished(10000));
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program.exitCode(), 1);
    EXPECT_TRUE(Program.readAllStandardError().contains("a graphical session is needed, but no display was found"));
}

TEST_F(SweepwellProgram, StartsOffscreenAndKeepsItsWindowOpen)
{
    WriteFile(InData(QStringLiteral("quillon2.ini")), "[adb]\n");
    QProcess Program;
    QProcessEnvironment Env = Environment();
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Program.setProcessEnvironment(Env);
    Program.setProcessChannelMode(QProcess::MergedChannels);
    Program.start(QStringLiteral(SWEEPWELL_PATH), {});
    ASSERT_TRUE(Program.waitForStarted(10000));
    // The timeout is the success case: still running after 1.5 seconds means that it neither
    // crashed nor closed. If it did end, its merged output becomes the failure message.
    EXPECT_FALSE(Program.waitForFinished(1500)) << Program.readAll().toStdString();
    Program.kill();
    // Waits for the killed process to be gone before the folder is checked and the QProcess is
    // destroyed.
    Program.waitForFinished(5000);
    // Starting deletes nothing.
    EXPECT_TRUE(QFileInfo::exists(InData(QStringLiteral("quillon2.ini"))));
}
