#include "ADBWin.h"

#include "FakeAdbFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QList<TProcessInfo> Processes(const QStringList &APaths)
{
    QList<TProcessInfo> list;
    quint32 id = 100;
    for (const QString &p : APaths)
        list.append({p, id++});
    return list;
}

TEST(FilterADBPaths, SortsCaseInsensitivelyAndListsEachPathOnce)
{
    const struct {
        const char *name;
        QStringList processes;
        QStringList expected;
    } cases[] = {
        {"two SDK folders, sorted without regard to case",
         {QStringLiteral("/opt/sdk-b/platform-tools/adb"), QStringLiteral("/usr/bin/bash"),
          QStringLiteral("/home/u/Android/Sdk/platform-tools/adb"), QStringLiteral("/opt/SDK-a/platform-tools/adb")},
         {QStringLiteral("/home/u/Android/Sdk/platform-tools/adb"), QStringLiteral("/opt/SDK-a/platform-tools/adb"),
          QStringLiteral("/opt/sdk-b/platform-tools/adb")}},
        {"the same path twice", {QStringLiteral("/sdk/adb"), QStringLiteral("/sdk/adb")}, {QStringLiteral("/sdk/adb")}},
        {"only the file name counts",
         {QStringLiteral("/x/adbd"), QStringLiteral("/adb/bin/tool"), QStringLiteral("/x/adb (deleted)"),
          QStringLiteral("/x/adb.exe"), QStringLiteral("/x/myadb")},
         {}},
        {"none", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FilterADBPaths(Processes(c.processes)), c.expected) << c.name;
}

TEST(FilterADBPaths, LetterCaseFollowsThePlatform)
{
    const QStringList paths = {QStringLiteral("/Sdk/ADB"), QStringLiteral("/sdk/adb"), QStringLiteral("/SDK/adb")};
#ifdef Q_OS_WIN
    EXPECT_EQ(FilterADBPaths(Processes({QStringLiteral("C:\\Sdk\\ADB.EXE"), QStringLiteral("c:\\sdk\\adb.exe")})),
              QStringList{QStringLiteral("C:\\Sdk\\ADB.EXE")});
#else
    // Case-sensitive file system: "ADB" is another program, and two paths that differ in case
    // are two files; both stay, in case-insensitive order.
    EXPECT_EQ(FilterADBPaths(Processes(paths)), (QStringList{QStringLiteral("/SDK/adb"), QStringLiteral("/sdk/adb")}));
#endif
}

TEST(GetRunningADBPaths, FindsARunningAdbByItsExecutable)
{
    FakeAdb adb;
    adb.SetScenario(QStringLiteral("@@ *\n!wait\n"));
    QProcess running;
    running.start(adb.Path(), {QStringLiteral("start-server")});
    ASSERT_TRUE(running.waitForStarted());
    const QString expected = QFileInfo(adb.Path()).canonicalFilePath();
    const bool found = WaitFor([&] { return GetRunningADBPaths().contains(expected); }, 5000);
    bool listed = false;
    for (const TProcessInfo &p : GetProcessList())
        listed = listed || (p.ProcID == static_cast<quint32>(running.processId()) && p.Path == expected);
    running.kill();
    running.waitForFinished();
    EXPECT_TRUE(found);
    EXPECT_TRUE(listed) << "GetProcessList gives the path with the process id";
    EXPECT_FALSE(GetRunningADBPaths().contains(expected));
}

TEST(GetProcessList, HoldsThisProcess)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    bool found = false;
    for (const TProcessInfo &p : GetProcessList())
        found = found || (p.ProcID == static_cast<quint32>(QCoreApplication::applicationPid()) && p.Path == self);
    EXPECT_TRUE(found);
}

TEST(EnableProcessPrivilege, IsANoOpWithoutPrivileges)
{
#ifndef Q_OS_WIN
    EXPECT_FALSE(EnableProcessPrivilege(QStringLiteral("SeDebugPrivilege"), true));
#endif
}

TEST(FindInstalledADBPaths, PathThenSdkFoldersEachOnce)
{
    FakeAdb onPath;
    QTemporaryDir sdk;
    ASSERT_TRUE(QDir(sdk.path()).mkpath(QStringLiteral("platform-tools")));
    const QString sdkAdb = sdk.filePath(QStringLiteral("platform-tools/adb"));
    ASSERT_TRUE(QFile::copy(onPath.Path(), sdkAdb));
    QTemporaryDir empty;
    // A folder named adb is passed over, as a shell would.
    QTemporaryDir folderNamedAdb;
    ASSERT_TRUE(QDir(folderNamedAdb.path()).mkdir(QStringLiteral("adb")));

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), empty.path() + QStringLiteral(":") + folderNamedAdb.path() +
                                           QStringLiteral(":") + onPath.Folder() + QStringLiteral(":/usr/bin"));
    env.insert(QStringLiteral("ANDROID_HOME"), sdk.path());
    env.insert(QStringLiteral("ANDROID_SDK_ROOT"), sdk.path() + QStringLiteral("/"));
    EXPECT_EQ(FindInstalledADBPaths(env), (QStringList{onPath.Path(), sdkAdb}))
        << "first adb on PATH only; the SDK folder named twice gives one path";

    EXPECT_EQ(FindInstalledADBPaths(env, {sdkAdb}), QStringList{onPath.Path()}) << "known paths are not repeated";

    QProcessEnvironment nothing;
    nothing.insert(QStringLiteral("PATH"), empty.path());
    nothing.insert(QStringLiteral("ANDROID_HOME"), empty.path());
    EXPECT_TRUE(FindInstalledADBPaths(nothing).isEmpty());
    EXPECT_TRUE(FindInstalledADBPaths(QProcessEnvironment()).isEmpty());
}

#ifndef Q_OS_WIN
// /usr/bin/adb is a link to the SDK's adb: one program, listed once, under the first name
// it was found by.
TEST(FindInstalledADBPaths, OneBinaryReachedByTwoPathsIsListedOnce)
{
    FakeAdb real;
    QTemporaryDir sdk;
    ASSERT_TRUE(QDir(sdk.path()).mkpath(QStringLiteral("platform-tools")));
    const QString sdkAdb = sdk.filePath(QStringLiteral("platform-tools/adb"));
    ASSERT_TRUE(QFile::copy(real.Path(), sdkAdb));
    QTemporaryDir bin;
    const QString link = bin.filePath(QStringLiteral("adb"));
    ASSERT_TRUE(QFile::link(sdkAdb, link));

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), bin.path());
    env.insert(QStringLiteral("ANDROID_HOME"), sdk.path());
    EXPECT_EQ(FindInstalledADBPaths(env), QStringList{link});
    // A running adb is known by its real path; its link on PATH is the same program.
    EXPECT_TRUE(FindInstalledADBPaths(env, {sdkAdb}).isEmpty());
}
#endif

} // namespace
