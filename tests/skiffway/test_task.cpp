#include "uApkFixtures.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uFiles.h"
#include "uUserFolders.h"
#include "uSkiffwayTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace {

const QString kSerial = QStringLiteral("emulator-5554");

const char kScenario[] = "Skiffway's adb calls\n"
                         "@@ -s emulator-5554 install -r *\n"
                         "Performing Streamed Install\n"
                         "Success\n"
                         "@@ -s emulator-5554 shell am start *\n"
                         "Starting: Intent { act=android.intent.action.MAIN }\n"
                         "@@ *\n"
                         "!stderr unexpected call\n"
                         "!exit 1\n";

const QString kInstallOutput = QStringLiteral("Performing Streamed Install\nSuccess\n");
const QString kStartOutput = QStringLiteral("Starting: Intent { act=android.intent.action.MAIN }\n");

// The task's worker steps against the adb stand-in, with real APKs and real aapt.
class SkiffwayTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        WriteFile(FDir.filePath(QStringLiteral("fakeadb.scenario")), kScenario);
        qputenv("FAKEADB_SCENARIO", FDir.filePath(QStringLiteral("fakeadb.scenario")).toUtf8());
        qputenv("FAKEADB_RECORD", Record().toUtf8());
    }

    static void WriteFile(const QString &APath, const QByteArray &ABytes)
    {
        QDir().mkpath(QFileInfo(APath).absolutePath());
        QFile file(APath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ABytes), ABytes.size());
    }

    QString Record() const { return FDir.filePath(QStringLiteral("fakeadb.record")); }

    QStringList RecordedCalls() const
    {
        QFile file(Record());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QString BuildApk(const char *AManifest)
    {
        const QString apk = FDir.filePath(QStringLiteral("Téléchargements/") + QString::fromUtf8(AManifest) +
                                          QStringLiteral(" copy.apk"));
        EXPECT_EQ(BuildFixtureApk(QString::fromUtf8(AManifest), apk), QString());
        return apk;
    }

    QStringList Run(int AType, const QString &AApk, const QString &AAapt = FixtureAaptPath(),
                    const QString &AAdb = QStringLiteral(FAKEADB_PATH))
    {
        QStringList log;
        RunSkiffwayTask({AType, AApk, AAapt, AAdb, kSerial}, [&log](const QString &ALog) { log.append(ALog); });
        return log;
    }

    static QStringList NotFoundLog(const QString &APackage = QString(), const QString &AActivity = QString())
    {
        return {SkiffwayText::PackageName + APackage, SkiffwayText::ActivityName + AActivity, QString(),
                SkiffwayText::NotFound};
    }

    QTemporaryDir FDir;
};

TEST_F(SkiffwayTaskTest, EachTaskTypeSendsItsCommandLinesAndLogsTheOutputs)
{
    if (!FixturesAvailable())
        GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
    const QString apk = BuildApk("later_main");
    const QString install = QStringLiteral("-s emulator-5554 install -r \"") + apk + QLatin1Char('"');
    const QString start =
        QStringLiteral("-s emulator-5554 shell am start -a android.intent.action.MAIN -n com.example.later/.Second");
    const QStringList head{SkiffwayText::PackageName + QStringLiteral("com.example.later"),
                           SkiffwayText::ActivityName + QStringLiteral(".Second"), QString()};
    const struct {
        int Type;
        QStringList Calls;
        QStringList Outputs;
    } cases[] = {
        {SkiffwayInstall, {install}, {kInstallOutput}},
        {SkiffwayLaunch, {start}, {kStartOutput}},
        {SkiffwayInstallLaunch, {install, start}, {kInstallOutput, kStartOutput}},
    };
    for (const auto &c : cases) {
        QFile::remove(Record());
        EXPECT_EQ(Run(c.Type, apk), head + c.Outputs + QStringList{SkiffwayText::Done}) << c.Type;
        EXPECT_EQ(RecordedCalls(), c.Calls) << c.Type;
    }
}

TEST_F(SkiffwayTaskTest, NoMainActivityInstallsNothingWhateverTheTask)
{
    if (!FixturesAvailable())
        GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
    const QString noMain = BuildApk("no_main");
    const QString noActivity = BuildApk("no_activity");
    for (int type : {int(SkiffwayInstall), int(SkiffwayLaunch), int(SkiffwayInstallLaunch)}) {
        EXPECT_EQ(Run(type, noMain), NotFoundLog(QStringLiteral("com.example.nomain")));
        EXPECT_EQ(Run(type, noActivity), NotFoundLog(QStringLiteral("com.example.empty")));
    }
    EXPECT_EQ(RecordedCalls(), QStringList());
}

TEST_F(SkiffwayTaskTest, AnAdbThatCannotBeStartedSaysSoInOneLine)
{
    if (!FixturesAvailable())
        GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
    const QString apk = BuildApk("two_main");
    const QString gone = FDir.filePath(QStringLiteral("platform-tools/adb"));
    const QStringList log = Run(SkiffwayInstall, apk, FixtureAaptPath(), gone);
    EXPECT_EQ(log, (QStringList{SkiffwayText::PackageName + QStringLiteral("com.example.two"),
                                SkiffwayText::ActivityName + QStringLiteral(".One"), QString(),
                                QStringLiteral("\"%1\" could not be started.").arg(gone), SkiffwayText::Done}));
}

// A close during an install cancels the running adb; the task goes on with what it has,
// and its launch step starts anew.
TEST_F(SkiffwayTaskTest, ACancelEndsTheRunningStepOnly)
{
    if (!FixturesAvailable())
        GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
    WriteFile(FDir.filePath(QStringLiteral("fakeadb.scenario")),
              "@@ -s emulator-5554 install -r *\n"
              "Performing Streamed Install\n"
              "!sleep 3000\n"
              "Success\n"
              "@@ -s emulator-5554 shell am start *\n"
              "Starting: Intent { act=android.intent.action.MAIN }\n");
    const QString apk = BuildApk("later_main");
    std::thread closer([this] {
        // Cancel once adb is running and has printed its first line.
        for (int i = 0; i < 500 && RecordedCalls().isEmpty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CancelCapturedRuns();
    });
    const QStringList log = Run(SkiffwayInstallLaunch, apk);
    closer.join();
    EXPECT_EQ(log, (QStringList{SkiffwayText::PackageName + QStringLiteral("com.example.later"),
                                SkiffwayText::ActivityName + QStringLiteral(".Second"), QString(),
                                QStringLiteral("Performing Streamed Install\n"), kStartOutput, SkiffwayText::Done}));
}

// Broken APKs go through real aapt: whatever it prints, the task ends with the message and
// calls no adb.
TEST_F(SkiffwayTaskTest, BrokenApksEndWithNotFound)
{
    if (!FixturesAvailable())
        GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
    const QString notZip = FDir.filePath(QStringLiteral("not a zip.apk"));
    WriteFile(notZip, "<html>this download was an error page</html>\n");
    const QString empty = FDir.filePath(QStringLiteral("empty.apk"));
    WriteFile(empty, QByteArray());
    // A real zip without a manifest, made by aapt itself.
    const QString noManifest = FDir.filePath(QStringLiteral("no manifest.apk"));
    WriteFile(FDir.filePath(QStringLiteral("readme.txt")), "just a file\n");
    QProcess zip;
    zip.setWorkingDirectory(FDir.path());
    zip.start(FixtureAaptPath(), {QStringLiteral("add"), noManifest, QStringLiteral("readme.txt")});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_TRUE(QFileInfo(noManifest).isFile());
    for (const QString &apk : {notZip, empty, noManifest})
        EXPECT_EQ(Run(SkiffwayInstallLaunch, apk), NotFoundLog()) << apk.toStdString();
    EXPECT_EQ(RecordedCalls(), QStringList());
}

// An "aapt" that prints a given file: garbage, nothing at all, or a huge dump.
class PrintingAaptTest : public SkiffwayTaskTest {
protected:
    QString Aapt(const QByteArray &AOutput)
    {
        const QString output = FDir.filePath(QStringLiteral("aapt.out"));
        WriteFile(output, AOutput);
        const QString aapt = FDir.filePath(QStringLiteral("aapt"));
        WriteFile(aapt, QByteArray("#!/bin/sh\nexec cat '") + output.toUtf8() + "'\n");
        QFile(aapt).setPermissions(QFile(aapt).permissions() | QFileDevice::ExeOwner);
        return aapt;
    }

    QString SomeApk()
    {
        const QString apk = FDir.filePath(QStringLiteral("some.apk"));
        WriteFile(apk, "PK");
        return apk;
    }
};

TEST_F(PrintingAaptTest, GarbageOrNothingEndsWithNotFound)
{
    std::mt19937 random(12);
    QByteArray garbage(1 << 20, '\0');
    for (char &c : garbage)
        c = static_cast<char>(random());
    const QString apk = SomeApk();
    EXPECT_EQ(Run(SkiffwayInstallLaunch, apk, Aapt(garbage)), NotFoundLog());
    EXPECT_EQ(Run(SkiffwayInstallLaunch, apk, Aapt(QByteArray())), NotFoundLog());
    // A value that never closes, megabytes long, on the lines that matter.
    EXPECT_EQ(
        Run(SkiffwayInstallLaunch, apk,
            Aapt("  A: package=\"" + QByteArray(4 << 20, 'a') + "\n  E: activity\n    A: android:name(0x01010003)=\"" +
                 QByteArray(4 << 20, '\\') + "\n \"android.intent.action.MAIN\"\n")),
        NotFoundLog());
    EXPECT_EQ(RecordedCalls(), QStringList());
}

TEST_F(PrintingAaptTest, AManifestDumpOfSeveralMegabytes)
{
    QByteArray dump = "N: android=http://schemas.android.com/apk/res/android\n"
                      "  E: manifest (line=2)\n"
                      "    A: package=\"com.example.big\" (Raw: \"com.example.big\")\n"
                      "    E: application (line=3)\n";
    for (int i = 0; i < 40000; ++i)
        dump += "      E: activity (line=" + QByteArray::number(i + 4) +
                ")\n"
                "        A: android:name(0x01010003)=\".A" +
                QByteArray::number(i) + "\" (Raw: \".A" + QByteArray::number(i) +
                "\")\n"
                "        E: intent-filter (line=5)\n"
                "          E: action (line=6)\n"
                "            A: android:name(0x01010003)=\"android.intent.action.VIEW\"\n";
    dump += "      E: activity (line=99999)\n"
            "        A: android:name(0x01010003)=\".Last\" (Raw: \".Last\")\n"
            "        E: intent-filter (line=5)\n"
            "          E: action (line=6)\n"
            "            A: android:name(0x01010003)=\"android.intent.action.MAIN\"\n";
    ASSERT_GT(dump.size(), 8 << 20);
    const QStringList log = Run(SkiffwayLaunch, SomeApk(), Aapt(dump));
    EXPECT_EQ(log, (QStringList{SkiffwayText::PackageName + QStringLiteral("com.example.big"),
                                SkiffwayText::ActivityName + QStringLiteral(".Last"), QString(), kStartOutput,
                                SkiffwayText::Done}));
    EXPECT_EQ(RecordedCalls(),
              QStringList{QStringLiteral(
                  "-s emulator-5554 shell am start -a android.intent.action.MAIN -n com.example.big/.Last")});
}

TEST_F(PrintingAaptTest, ListContentsGivesAaptsOutputWhole)
{
    const QByteArray listing = "Archive:  some.apk\r\n Length   Method\r\n\xff\xfe odd bytes\r\n";
    EXPECT_EQ(ListApkContents(Aapt(listing), SomeApk()), QString::fromUtf8(listing));
    EXPECT_EQ(ListApkContents(FDir.filePath(QStringLiteral("no such aapt")), SomeApk()), QString());
}

} // namespace
