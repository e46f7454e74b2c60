// The folder of session files: names in the order of starts, the size limit that removes
// the oldest first (never a running session, never a user's own file), the session a
// crash left, and how such a file is settled and loaded.
#include "uLogFileReader.h"
#include "uLogLineList.h"
#include "uSessionFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void WriteFile(const QString &APath, const QByteArray &ABytes)
{
    QFile File(APath);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
    File.write(ABytes);
}

class SessionFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }
    QString Folder() const { return Dir.filePath(QStringLiteral("sessions")); }
    QString Path(const QString &AName) const { return QDir(Folder()).filePath(AName); }
    QStringList Names() const
    {
        QStringList Names;
        for (const TSessionFile &File : TSessionFolder(Folder()).List())
            Names << QFileInfo(File.Path).fileName();
        return Names;
    }
    // Holds the lock of a session file as a running program does.
    std::unique_ptr<QLockFile> HoldLock(const QString &AName)
    {
        auto Lock = std::make_unique<QLockFile>(TSessionFolder::LockPathOf(Path(AName)));
        EXPECT_TRUE(Lock->tryLock(0));
        return Lock;
    }
    QTemporaryDir Dir;
};

TEST_F(SessionFolder, NewNamesSortInTheOrderOfStarts)
{
    const TSessionFolder Sessions(Folder());
    const QDateTime Start(QDate(2026, 12, 31), QTime(9, 5, 7));
    QStringList Made;
    for (const QString &Serial : {QStringLiteral("emulator-5554"), QStringLiteral("192.168.0.5:5555"), QString()}) {
        const QString New = Sessions.NewSessionPath(Serial, Start);
        WriteFile(New, "x\r\n");
        Made << QFileInfo(New).fileName();
    }
    const QString Later = Sessions.NewSessionPath(QStringLiteral("0123456789ABCDEF"), Start.addSecs(1));
    WriteFile(Later, "x\r\n");
    Made << QFileInfo(Later).fileName();
    EXPECT_EQ(Made.join(u'|').toStdString(), "20261231-090507-emulator-5554.open.log|"
                                             "20261231-090507.02-192.168.0.5_5555.open.log|"
                                             "20261231-090507.03.open.log|"
                                             "20261231-090508-0123456789ABCDEF.open.log");
    EXPECT_EQ(Names().join(u'|').toStdString(), Made.join(u'|').toStdString());
}

// Sizes oldest first; the limit removes from the front, skipping what must stay.
TEST_F(SessionFolder, PruneRemovesTheOldestUntilTheRestFits)
{
    struct TCase {
        const char *Name;
        std::vector<int> Sizes;
        qint64 Limit;
        int Running;      // index passed as the running session (-1: none)
        int OtherProgram; // index whose lock another program holds (-1: none)
        QStringList Left;
    };
    const TCase Cases[] = {
        {"within the limit", {100, 100, 100}, 300, -1, -1, {"a", "b", "c"}},
        {"oldest first", {100, 100, 100}, 250, -1, -1, {"b", "c"}},
        {"until it fits", {300, 100, 100}, 150, -1, -1, {"c"}},
        {"the running one is not counted", {100, 100, 5000}, 200, 2, -1, {"a", "b", "c"}},
        {"the running one stays at limit 0", {100, 100, 5000}, 0, 2, -1, {"c"}},
        {"another program's session is running too", {100, 100, 100}, 150, -1, 0, {"a", "c"}},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        for (const QString &Name : QDir(Folder()).entryList(QDir::Files))
            QFile::remove(Path(Name));
        QStringList Files;
        std::unique_ptr<QLockFile> Lock;
        for (std::size_t I = 0; I < Case.Sizes.size(); ++I) {
            const bool Open = int(I) == Case.Running || int(I) == Case.OtherProgram;
            const QString Name = QStringLiteral("20261231-10000%1-%2%3")
                                     .arg(I)
                                     .arg(QChar(u'a' + int(I)))
                                     .arg(Open ? QStringLiteral(".open.log") : QStringLiteral(".log"));
            WriteFile(Path(Name), QByteArray(Case.Sizes[I], 'x'));
            Files << Path(Name);
            if (int(I) == Case.OtherProgram)
                Lock = HoldLock(Name);
        }
        WriteFile(Path(QStringLiteral("my notes.log")), QByteArray(100000, 'n'));
        TSessionFolder(Folder()).Prune(Case.Limit, Case.Running >= 0 ? Files[Case.Running] : QString());
        QStringList Left;
        for (const QString &Name : Names())
            Left << Name.mid(16, 1);
        EXPECT_EQ(Left.join(u' ').toStdString(), Case.Left.join(u' ').toStdString());
        EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("my notes.log")))) << "not a session file";
    }
}

// Which session a start offers: only the newest, only when a crash left it with something in it.
TEST_F(SessionFolder, TheLastSessionIsOfferedOnlyWhenACrashLeftIt)
{
    struct TCase {
        const char *Name;
        QStringList Files; // oldest first; "+" at the start: its lock is held
        QByteArray LastBytes;
        bool Offered;
    };
    const TCase Cases[] = {
        {"ended normally", {"20261231-100000-a.open.log", "20261231-100001-b.log"}, "x\r\n", false},
        {"left by a crash", {"20261231-100000-a.log", "20261231-100001-b.open.log"}, "x\r\n", true},
        {"still being written", {"20261231-100000-a.log", "+20261231-100001-b.open.log"}, "x\r\n", false},
        {"left empty", {"20261231-100001-b.open.log"}, "", false},
        {"offered before", {"20261231-100000-a.open.log", "20261231-100001-b.unfinished.log"}, "x\r\n", false},
        {"nothing there", {}, "", false},
    };
    for (const TCase &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        for (const QString &Name : QDir(Folder()).entryList(QDir::Files))
            QFile::remove(Path(Name));
        std::unique_ptr<QLockFile> Lock;
        for (QString Name : Case.Files) {
            const bool Held = Name.startsWith(u'+');
            Name.remove(0, Held ? 1 : 0);
            WriteFile(Path(Name), Name == Case.Files.back().mid(Held ? 1 : 0) ? Case.LastBytes : QByteArray("y\r\n"));
            if (Held)
                Lock = HoldLock(Name);
        }
        const std::optional<TSessionFile> Last = TSessionFolder(Folder()).UnfinishedLast();
        ASSERT_EQ(Last.has_value(), Case.Offered);
        if (Last) {
            EXPECT_EQ(Last->Path, QFileInfo(Path(Case.Files.back())).absoluteFilePath());
        }
    }
}

// A crash cuts the last write: the torn line goes, the file is renamed so it is offered once,
// and it loads as its whole lines.
TEST_F(SessionFolder, SettlingDropsATornLastLine)
{
    const QString Left = Path(QStringLiteral("20261231-100001-b.open.log"));
    WriteFile(Left, "12-31 05:00:00.000  1  2 I A: one\r\n12-31 05:00:00.001  1  2 I A: two\r\n12-31 05:00:0");
    WriteFile(TSessionFolder::LockPathOf(Left), "12345\nquillon2\nhost\n");
    QString Error;
    const QString Settled = TSessionFolder::SettleUnfinished(Left, &Error);
    ASSERT_EQ(Settled, Path(QStringLiteral("20261231-100001-b.unfinished.log"))) << Error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Left));
    EXPECT_FALSE(QFileInfo::exists(TSessionFolder::LockPathOf(Left)));
    const auto List = ReadLogFile(Settled, {}, nullptr, &Error);
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->Count(), 2);
    EXPECT_EQ(List->At(RecordIndex(1)).Body(), QStringLiteral("two"));
    EXPECT_FALSE(TSessionFolder(Folder()).UnfinishedLast().has_value());
}

// A session file damaged by a crash (cut in a character, zeros where the system had not
// written the data yet, invalid bytes) loads by File > Load like any log file.
TEST_F(SessionFolder, ADamagedSessionFileLoadsLikeAnyLogFile)
{
    QByteArray Bytes = "12-31 05:00:00.000  1  2 I A: one\r\n";
    Bytes += QByteArray("12-31 05:00:00.001  1  2 I A: \xff\xfe bad\r\n");
    Bytes += QByteArray(300, '\0');
    Bytes += "\r\n12-31 05:00:00.002  1  2 I A: cut \xe6\x97";
    const QString File = Path(QStringLiteral("20261231-100001-b.open.log"));
    WriteFile(File, Bytes);
    QString Error;
    const auto Read = ReadLogFile(File, {}, nullptr, &Error);
    ASSERT_NE(Read, nullptr) << Error.toStdString();
    const std::unique_ptr<TLogLineList> Loaded = TLogLineList::LoadFromLogFile(File);
    ASSERT_NE(Loaded, nullptr);
    ASSERT_EQ(Read->Count(), 4);
    ASSERT_EQ(Loaded->Count(), Read->Count());
    for (std::int32_t I = 0; I < Read->Count(); ++I)
        EXPECT_EQ(Read->At(RecordIndex(I)).Line(), Loaded->At(RecordIndex(I)).Line()) << "record " << I;
    EXPECT_EQ(Read->At(RecordIndex(1)).Body(), QStringLiteral("\uFFFD\uFFFD bad"));
    EXPECT_EQ(Read->At(RecordIndex(2)).Line(), QString(300, QChar(0)));
    EXPECT_TRUE(Read->At(RecordIndex(3)).Body().startsWith(QStringLiteral("cut \uFFFD")));
}

} // namespace
