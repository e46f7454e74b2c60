#include "uApkFixtures.h"
#include "uSkiffwayCommands.h"
#include "uSkiffwayTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(DeviceShellQuote, PlainWordsStayAndEverythingElseIsSingleQuoted)
{
    const struct {
        const char *Text;
        const char *Quoted;
    } cases[] = {
        {"com.example/.Main", "com.example/.Main"},
        {"com.example_1/com.example.ui.Main-2", "com.example_1/com.example.ui.Main-2"},
        {"", "''"},
        {"com.x/.Outer$Inner", "'com.x/.Outer$Inner'"},
        {"a b", "'a b'"},
        {"a;reboot", "'a;reboot'"},
        {"$(id)", "'$(id)'"},
        {"it's", "'it'\\''s'"},
        {"''", "''\\'''\\'''"},
        {"\"d\"", "'\"d\"'"},
        {"a\\b", "'a\\b'"},
        {"line\nbreak", "'line\nbreak'"},
        {"été", "'été'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuoteForDeviceShell(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Quoted)) << c.Text;
}

TEST(DeviceShellQuote, TheLaunchCommandLine)
{
    const TLunchParam param{QStringLiteral("com.example.later"), QStringLiteral(".Second")};
    EXPECT_EQ(AdbLaunchArguments(param).join(u' '),
              QStringLiteral("shell am start -a android.intent.action.MAIN -n com.example.later/.Second"));
    EXPECT_EQ(AdbDeviceArguments(QStringLiteral("emulator-5554"), AdbInstallArguments(QStringLiteral("/tmp/a b.apk")))
                  .join(u' '),
              QStringLiteral("-s emulator-5554 install -r \"/tmp/a b.apk\""));
    EXPECT_EQ(AaptDumpManifestArguments(QStringLiteral("/tmp/a.apk")).join(u' '),
              QStringLiteral("d xmltree \"/tmp/a.apk\" AndroidManifest.xml"));
    EXPECT_EQ(AaptListArguments(QStringLiteral("/tmp/a.apk")).join(u' '), QStringLiteral("l -a -v \"/tmp/a.apk\""));
}

// An adb whose device is a POSIX shell: like adbd, it joins the words after "shell" with
// blanks and has the shell run them; "am" prints each argument it receives in brackets.
// Run in the folder of the script, so a command that escaped leaves a file there.
class DeviceShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FAdb = FDir.filePath(QStringLiteral("adb"));
        QFile script(FAdb);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(
            "#!/bin/sh\n"
            "cd \"$(dirname \"$0\")\" || exit 9\n"
            "[ \"$1\" = -s ] && shift 2\n"
            "[ \"$1\" = shell ] || exit 8\n"
            "shift\n"
            "exec /bin/sh -c \"am() { for a in \\\"\\$@\\\"; do printf '[%s]\\n' \\\"\\$a\\\"; done; }; $*\"\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }

    QString Launch(const TLunchParam &AParam)
    {
        QString output;
        RunAdb(FAdb, QStringLiteral("emulator-5554"), AdbLaunchArguments(AParam),
               [&output](const QString &ALog) { output += ALog; });
        return output;
    }

    QStringList StrayFiles() const
    {
        return QDir(FDir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral("pwned"));
    }

    QTemporaryDir FDir;
    QString FAdb;
};

TEST_F(DeviceShellTest, AnyNameReachesTheActivityManagerAsOneWord)
{
    const char *names[] = {
        ".Main",
        ".Outer$Inner",
        ".Evil;touch pwned1;$(touch pwned2) 'q' \"d\" b`touch pwned3` && touch pwned4 | x",
        "it's '' \\ \"\" $HOME ${IFS} *",
        ".Back\\slash\nNew line",
        "  leading and trailing  ",
    };
    for (const char *name : names) {
        const TLunchParam param{QStringLiteral("com.example.shell"), QString::fromUtf8(name)};
        EXPECT_EQ(Launch(param), QStringLiteral("[start]\n[-a]\n[android.intent.action.MAIN]\n[-n]\n[") +
                                     LaunchComponent(param) + QStringLiteral("]\n"))
            << name;
    }
    EXPECT_EQ(StrayFiles(), QStringList());
}

// The same through the whole task with a real APK whose activity-alias is named so.
TEST_F(DeviceShellTest, TheLaunchOfARealApkRunsNothingElse)
{
    if (!FixturesAvailable())
        GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
    const QString apk = FDir.filePath(QStringLiteral("apk/shell alias.apk"));
    ASSERT_EQ(BuildFixtureApk(QStringLiteral("shell_alias"), apk), QString());
    QStringList log;
    const TSkiffwayTask task{SkiffwayLaunch, apk, FixtureAaptPath(), FAdb, QStringLiteral("emulator-5554")};
    const TLunchParam param = RunSkiffwayTask(task, [&log](const QString &ALog) { log.append(ALog); });
    const QString name =
        QStringLiteral(".Evil;touch pwned1;$(touch pwned2) 'q' \"d\" b`touch pwned3` && touch pwned4 | x");
    ASSERT_EQ(param.ActivityName, name);
    EXPECT_EQ(log,
              (QStringList{SkiffwayText::PackageName + QStringLiteral("com.example.shell"),
                           SkiffwayText::ActivityName + name, QString(),
                           QStringLiteral("[start]\n[-a]\n[android.intent.action.MAIN]\n[-n]\n[com.example.shell/") +
                               name + QStringLiteral("]\n"),
                           SkiffwayText::Done}));
    EXPECT_EQ(StrayFiles(), QStringList());
}

} // namespace
