// The session file's writer: what it writes loads back as the lines that were shown, they
// reach the disk while the session runs (a SIGKILL loses no line shown a second before),
// and a disk that stops taking them ends the file cleanly and says why.
#include "uLogFileReader.h"
#include "uLogLineList.h"
#include "uSessionFolder.h"
#include "uSessionJournal.h"

#include "KillWatch.h"
#include "TestHelpers.h"
#include "TestWait.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

namespace {

QByteArray ReadAll(const QString &APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QString StreamLine(int AIndex)
{
    return QStringLiteral("12-31 05:%1:%2.%3  %4  %5 I Stream: line %6 of the session")
        .arg(AIndex / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(AIndex / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(AIndex % 1000, 3, 10, QLatin1Char('0'))
        .arg(1000 + AIndex % 7)
        .arg(2000 + AIndex % 3)
        .arg(AIndex);
}

QStringList LinesOf(const std::unique_ptr<TLogLineList> &AList)
{
    QStringList Lines;
    for (std::int32_t I = 0; I < AList->Count(); ++I)
        Lines << AList->At(RecordIndex(I)).Line();
    return Lines;
}

class SessionJournal : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QString NewPath() const
    {
        return TSessionFolder(Dir.filePath(QStringLiteral("sessions")))
            .NewSessionPath(QStringLiteral("emulator-5554"), QDateTime(QDate(2026, 12, 31), QTime(11, 45, 0)));
    }
    QTemporaryDir Dir;
};

// Odd lines come back as the same records: the file is a log file like a saved one.
TEST_F(SessionJournal, TheFileLoadsBackAsTheLinesShown)
{
    const QStringList Lines{
        StreamLine(0),
        QString(), // an empty line is a record too
        QStringLiteral("\uFEFF12-31 05:00:00.001  1  2 W Bom: a leading U+FEFF stays"),
        QStringLiteral("12-31 05:00:00.002  1  2 I 日本語: 表示 \U0001F600 surrogates"),
        QStringLiteral("12-31 05:00:00.003  1  2 E Bad: \uFFFD as the reader decoded invalid bytes"),
        QStringLiteral("--------- beginning of main"),
        QStringLiteral("tab\tinside and \x1D separator"),
        QString(200000, QLatin1Char('x')), // a huge line
    };
    QString Error;
    const QString Path = NewPath();
    auto Journal = TSessionJournal::Open(Path, {}, &Error);
    ASSERT_NE(Journal, nullptr) << Error.toStdString();
    Journal->Append(Lines.mid(0, 3));
    Journal->Append(Lines.mid(3));
    const QString Final = Journal->Finish();

    EXPECT_EQ(Final, TSessionFolder::PathInState(Path, TSessionState::Finished));
    EXPECT_FALSE(QFileInfo::exists(Path));
    EXPECT_FALSE(QFileInfo::exists(TSessionFolder::LockPathOf(Path)));
    EXPECT_EQ(ReadAll(Final), (Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    const auto List = ReadLogFile(Final, {}, nullptr, &Error);
    ASSERT_NE(List, nullptr) << Error.toStdString();
    EXPECT_EQ(LinesOf(List), Lines);
}

// Without any end, the lines are on disk after a moment, and the file is known to be
// written by a running program, so nobody offers or removes it.
TEST_F(SessionJournal, LinesReachTheDiskWhileTheSessionRuns)
{
    const QString Path = NewPath();
    auto Journal = TSessionJournal::Open(Path, {}, nullptr);
    ASSERT_NE(Journal, nullptr);
    QStringList Lines;
    for (int I = 0; I < 1000; ++I)
        Lines << StreamLine(I);
    Journal->Append(Lines);
    const QByteArray Want = (Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    EXPECT_TRUE(WaitUntil([&] { return ReadAll(Path) == Want; }));
    EXPECT_EQ(Journal->BytesWritten(), Want.size());

    const TSessionFolder Folder(QFileInfo(Path).path());
    EXPECT_TRUE(TSessionFolder::IsBeingWritten(Path));
    EXPECT_FALSE(Folder.UnfinishedLast().has_value());
    EXPECT_TRUE(Folder.Prune(0).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Path));
}

TEST_F(SessionJournal, TheListReadsItsLinesBackFromTheFileAndWaitsForThemToBeWritten)
{
    const QString Path = NewPath();
    auto Journal = TSessionJournal::Open(Path, {}, nullptr);
    ASSERT_NE(Journal, nullptr);
    TLogLineList List;
    List.FollowSourceFile(TSourceFile::Open(Path), 0, TSessionJournal::LineEndBytes);
    QStringList Lines;
    // Words in random order, as a device's messages mostly are: little repeats inside a
    // chunk, so the file's bytes are what saves the most.
    std::mt19937 Random(8);
    for (int I = 0; I < 60000; ++I) {
        QString Line = StreamLine(I);
        for (int W = 0; W < 6; ++W)
            Line += QStringLiteral(" w%1").arg(Random() % 100000);
        if (I % 1000 == 0)
            Line += QStringLiteral(" caf\u00E9 \u65E5\u672C \xD800 lone");
        Lines << Line;
    }
    List.AddLines(Lines);
    // Nothing written yet: the chunks are not packed against bytes the file does not hold.
    List.Settle(true);
    const std::size_t Before = List.PackedBytes();
    Journal->Append(Lines);
    // The file holds the bytes the list stores (a lone surrogate is U+FFFD in both).
    const auto Want = static_cast<qint64>(List.TextBytes()) + Lines.size() * TSessionJournal::LineEndBytes;
    ASSERT_TRUE(WaitUntil([&] { return Journal->BytesWritten() == Want; }))
        << Journal->BytesWritten() << " of " << Want;
    List.Settle(true);
    EXPECT_LT(List.PackedBytes(), Before / 2);
    ASSERT_EQ(List.Count(), Lines.size());
    for (std::int32_t I = 0; I < List.Count(); ++I)
        ASSERT_EQ(List.At(RecordIndex(I)).Line(), TLogLine::Create(Lines[I]).Line()) << I;
    // The finished file (renamed) is still where the lines come from.
    const QString Final = Journal->Finish();
    EXPECT_FALSE(Final.isEmpty());
    TLogLineList Fresh; // another list's reads leave this thread's cache to the first one's chunks
    Fresh.AddLines(Lines);
    for (std::int32_t I = List.Count() - 1; I >= 0; I -= 97)
        ASSERT_EQ(List.At(RecordIndex(I)).Line(), TLogLine::Create(Lines[I]).Line()) << I;
}

TEST_F(SessionJournal, ASessionWithoutLinesLeavesNoFile)
{
    const QString Path = NewPath();
    auto Journal = TSessionJournal::Open(Path, {}, nullptr);
    ASSERT_NE(Journal, nullptr);
    Journal->Append(QStringList());
    EXPECT_EQ(Journal->Finish(), QString());
    EXPECT_TRUE(TSessionFolder(QFileInfo(Path).path()).List().empty());
    EXPECT_FALSE(QFileInfo::exists(TSessionFolder::LockPathOf(Path)));
}

// A disk that takes nothing more, and one that does not keep up: the file stops once, with
// a reason, and the session's appends go on harmlessly.
TEST_F(SessionJournal, AFileThatStopsTakingLinesSaysSoOnce)
{
    struct TCase {
        const char *Name;
        bool FullDevice;
        TSessionJournal::TOptions Options;
    };
    TSessionJournal::TOptions Slow;
    Slow.FlushInterval = std::chrono::minutes(10);
    Slow.BatchChars = qsizetype(1) << 30;
    Slow.MaxWaitingChars = 10000;
    const TCase Cases[] = {{"full disk", true, {}}, {"disk does not keep up", false, Slow}};
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const QString Path = NewPath();
        if (Case.FullDevice) {
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), Path));
        }
        std::atomic<int> Reports{0};
        auto Journal = TSessionJournal::Open(
            Path, [&Reports](const QString &) { ++Reports; }, nullptr, Case.Options);
        ASSERT_NE(Journal, nullptr);
        for (int I = 0; I < 300; ++I)
            Journal->Append(StreamLine(I));
        ASSERT_TRUE(WaitUntil([&] { return Journal->Failed(); }));
        Journal->Append(StreamLine(300));
        Journal->Finish();
        EXPECT_EQ(Reports.load(), 1);
        EXPECT_FALSE(Journal->FailReason().isEmpty());
        EXPECT_EQ(Journal->BytesWritten(), 0);
        EXPECT_TRUE(TSessionFolder(QFileInfo(Path).path()).List().empty()) << "nothing was kept, so no file is left";
    }
}

// A file size limit cuts a write in the middle of a line: the file goes back to its last
// whole line, and the program goes on to a normal end.
TEST_F(SessionJournal, AWriteCutByTheFileSizeLimitLeavesWholeLines)
{
    const QString Path = NewPath();
    QProcess Child;
    Child.start(QString::fromLatin1(ChildJournalPath),
                {QStringLiteral("fill"), Path, QStringLiteral("50000"), QStringLiteral("20000")});
    ASSERT_TRUE(Child.waitForFinished(60000));
    const QString Out = QString::fromUtf8(Child.readAllStandardOutput());
    ASSERT_EQ(Child.exitStatus(), QProcess::NormalExit) << Out.toStdString();
    EXPECT_EQ(Child.exitCode(), 0) << Out.toStdString();
    EXPECT_TRUE(Out.startsWith(QStringLiteral("failed "))) << Out.toStdString();
    EXPECT_TRUE(Out.endsWith(QStringLiteral("reports 1\n"))) << Out.toStdString();

    // Not the whole session, and named so.
    const QString Final = TSessionFolder::PathInState(Path, TSessionState::Unfinished);
    const QByteArray Bytes = ReadAll(Final);
    ASSERT_GT(Bytes.size(), 0);
    EXPECT_LE(Bytes.size(), 50000);
    EXPECT_TRUE(Bytes.endsWith("\r\n"));
    const QList<QByteArray> Lines = Bytes.left(Bytes.size() - 2).split('\n');
    for (int I = 0; I < Lines.size(); ++I)
        ASSERT_EQ(Lines[I], QStringLiteral("12-31 10:00:00.000  100  200 I Tag: line %1 of the fill").arg(I).toUtf8() +
                                (I + 1 < Lines.size() ? "\r" : ""));
}

// A program killed in the middle of a session has every line it showed more than a second
// before the kill in its session file; the next start finds the file left unfinished.
TEST_F(SessionJournal, AKilledSessionKeptEveryLineShownASecondBefore)
{
    constexpr int StreamLines = 20000;
    QFile Log(Dir.filePath(QStringLiteral("logcat.txt")));
    ASSERT_TRUE(Log.open(QIODevice::WriteOnly));
    for (int I = 0; I < StreamLines; ++I)
        Log.write(StreamLine(I).toUtf8() + "\n");
    Log.close();
    QFile Scenario(Dir.filePath(QStringLiteral("fakeadb.scenario")));
    ASSERT_TRUE(Scenario.open(QIODevice::WriteOnly));
    Scenario.write("A session that streams for a while.\n\n@@ -s emulator-5554 logcat -v threadtime\n"
                   "!stream logcat.txt rate=4000 then=wait\n\n@@ *\n!exit 1\n");
    Scenario.close();

    const QString Folder = Dir.filePath(QStringLiteral("sessions"));
    QProcess Child;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("FAKEADB_SCENARIO"), Scenario.fileName());
    Child.setProcessEnvironment(Env);
    Child.start(QString::fromLatin1(ChildJournalPath),
                {QStringLiteral("stream"), QStringLiteral(FAKEADB_PATH), Folder});
    ASSERT_TRUE(Child.waitForStarted());

    const TShownUntilKilled Seen = WatchThenKill(Child, 2500);
    ASSERT_NO_FATAL_FAILURE(ExpectShownLinesInTheFile(Seen, StreamLines, [](int I) {
        return StreamLine(I).toUtf8() + "\r";
    })) << Child.readAllStandardError().toStdString();
    const std::optional<TSessionFile> Left = TSessionFolder(Folder).UnfinishedLast();
    ASSERT_TRUE(Left.has_value());
    EXPECT_EQ(QFileInfo(Left->Path).fileName(), QFileInfo(Seen.Path).fileName());
}

} // namespace
