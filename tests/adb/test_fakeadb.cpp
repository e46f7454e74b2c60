// The stand-in is what other tests trust to tell them what reached adb, so its own
// answers and records are checked here.
#include "FakeAdbFixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Result {
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
};

Result RunAdb(const FakeAdb &AAdb, const QStringList &AArgs)
{
    QProcess p;
    p.start(AAdb.Path(), AArgs);
    p.waitForFinished(20000);
    return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
}

TEST(FakeAdb, AnswersTheFirstMatchingSection)
{
    FakeAdb adb;
    adb.SetScenario(QStringLiteral("comment before the first header\n"
                                   "@@ devices\n"
                                   "List of devices attached\n"
                                   "A\tdevice\n"
                                   "\n"
                                   "\n"
                                   "@@ -s A shell getprop\n"
                                   "!eol crlf\n"
                                   "[ro.product.model]: [M]\n"
                                   "!!literal\n"
                                   "@@ -s ? shell *\n"
                                   "other device\n"
                                   "@@ fail\n"
                                   "partial\n"
                                   "!stderr bad\n"
                                   "!exit 7\n"
                                   "never\n"
                                   "@@ star\\*\n"
                                   "escaped\n"));
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("devices")}).out, QByteArray("List of devices attached\nA\tdevice\n"));
    EXPECT_EQ(
        RunAdb(adb, {QStringLiteral("-s"), QStringLiteral("A"), QStringLiteral("shell"), QStringLiteral("getprop")})
            .out,
        QByteArray("[ro.product.model]: [M]\r\n!literal\r\n"));
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("-s"), QStringLiteral("B"), QStringLiteral("shell"), QStringLiteral("ps"),
                           QStringLiteral("-A")})
                  .out,
              QByteArray("other device\n"));
    const Result fail = RunAdb(adb, {QStringLiteral("fail")});
    EXPECT_EQ(fail.out, QByteArray("partial\n"));
    EXPECT_EQ(fail.err, QByteArray("bad\n"));
    EXPECT_EQ(fail.exitCode, 7);
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("star*")}).out, QByteArray("escaped\n"));
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("starX")}).exitCode, 1);
    const Result none = RunAdb(adb, {QStringLiteral("reboot")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains("no scenario entry for: reboot"));
}

TEST(FakeAdb, RecordsEveryCallUnambiguously)
{
    FakeAdb adb;
    adb.SetScenario(QStringLiteral("@@ *\n"));
    RunAdb(adb,
           {QStringLiteral("-s"), QStringLiteral("emulator-5554"), QStringLiteral("logcat"), QStringLiteral("-c")});
    RunAdb(adb, {QStringLiteral("install"), QStringLiteral("-r"), QStringLiteral("\"/tmp/my app.apk\"")});
    RunAdb(adb, {QString(), QStringLiteral("a\\b"), QStringLiteral("tab\there"), QStringLiteral("line\nbreak"),
                 QStringLiteral("\x01")});
    RunAdb(adb, {});
    EXPECT_EQ(adb.Calls(), (QStringList{
                               QStringLiteral("-s emulator-5554 logcat -c"),
                               QStringLiteral("install -r \"\\\"/tmp/my app.apk\\\"\""),
                               QStringLiteral("\"\" \"a\\\\b\" \"tab\\there\" \"line\\nbreak\" \"\\x01\""),
                           }))
        << "a call without arguments records an empty line, which Calls() skips";
}

TEST(FakeAdb, ScenarioAndRecordFromTheEnvironment)
{
    FakeAdb adb;
    QTemporaryDir other;
    const QString scenario = other.filePath(QStringLiteral("s.txt"));
    const QString record = other.filePath(QStringLiteral("r.txt"));
    {
        QFile f(scenario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("@@ devices\nfrom env\n");
    }
    qputenv("FAKEADB_SCENARIO", scenario.toUtf8());
    qputenv("FAKEADB_RECORD", record.toUtf8());
    const Result r = RunAdb(adb, {QStringLiteral("devices")});
    qunsetenv("FAKEADB_SCENARIO");
    qunsetenv("FAKEADB_RECORD");
    EXPECT_EQ(r.out, QByteArray("from env\n"));
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("devices\n"));
    EXPECT_TRUE(adb.Calls().isEmpty());
}

TEST(FakeAdb, StreamsAFile)
{
    FakeAdb adb;
    adb.WriteFile(QStringLiteral("log.txt"), QStringLiteral("one\r\ntwo\nthree"));
    adb.WriteFile(QStringLiteral("raw.bin"), QStringLiteral("x\n\n"));
    adb.SetScenario(QStringLiteral("@@ fast\n!stream log.txt repeat=3\nafter\n"
                                   "@@ paced\n!eol crlf\n!stream log.txt rate=1000\n"
                                   "@@ raw\n!text raw.bin\n"
                                   "@@ bad\n!stream log.txt speed=1\n"));
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("fast")}).out,
              QByteArray("one\ntwo\nthree\none\ntwo\nthree\none\ntwo\nthree\nafter\n"));
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("paced")}).out, QByteArray("one\r\ntwo\r\nthree\r\n"));
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("raw")}).out, QByteArray("x\n\n"));
    EXPECT_EQ(RunAdb(adb, {QStringLiteral("bad")}).exitCode, 2);
}

TEST(FakeAdb, StreamThenWaitRunsUntilKilled)
{
    FakeAdb adb;
    adb.WriteFile(QStringLiteral("log.txt"), QStringLiteral("first\nsecond\n"));
    adb.SetScenario(QStringLiteral("@@ -s * logcat -v threadtime\n!pidfile pid.txt\n!stream log.txt then=wait\n"));
    QProcess p;
    p.start(adb.Path(), {QStringLiteral("-s"), QStringLiteral("S"), QStringLiteral("logcat"), QStringLiteral("-v"),
                         QStringLiteral("threadtime")});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(WaitFor([&] {
        p.waitForReadyRead(50);
        out += p.readAllStandardOutput();
        return out == "first\nsecond\n";
    }));
    EXPECT_EQ(p.state(), QProcess::Running);
    QFile pid(adb.FilePath(QStringLiteral("pid.txt")));
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    EXPECT_EQ(pid.readAll().trimmed().toLongLong(), p.processId());
    p.kill();
    EXPECT_TRUE(p.waitForFinished());
}

} // namespace
