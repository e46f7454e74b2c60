// Every logcat session of the window is on disk: the file is the session as shown, a stop
// ends it, the next start offers a session a crash left, and a disk that fills up ends the
// file while the session goes on.
#include "quillon_fixture.h"

#include "KillWatch.h"

#include "uLogCommands.h"
#include "uSessionFolder.h"
#include "uSessionRecovery.h"

#include <QMessageBox>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/resource.h>

using namespace quillon_test;

namespace {

QByteArray ReadAll(const QString &APath)
{
    QFile File(APath);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

QString StatusText(const QWidget &AWindow)
{
    return StatusTexts(AWindow).join(u'\n');
}

// Answers the message boxes that open with AAnswer and notes their texts.
class TBoxAnswerer : public QObject {
public:
    explicit TBoxAnswerer(QMessageBox::StandardButton AAnswer) : FAnswer(AAnswer)
    {
        connect(&FTimer, &QTimer::timeout, this, [this] {
            if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Seen << Box->text();
                Box->button(FAnswer)->click();
            }
        });
        FTimer.start(10);
    }
    QStringList Seen;

private:
    QMessageBox::StandardButton FAnswer;
    QTimer FTimer;
};

// A file size limit for this process and the adb stand-in it starts, lifted at the end.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t ABytes)
    {
        getrlimit(RLIMIT_FSIZE, &FOld);
        FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit Limit{ABytes, FOld.rlim_max};
        FSet = setrlimit(RLIMIT_FSIZE, &Limit) == 0;
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;
    [[nodiscard]] bool Set() const { return FSet; }

private:
    rlimit FOld{};
    void (*FOldHandler)(int) = nullptr;
    bool FSet = false;
};

} // namespace

class QuillonSessionFiles : public QuillonWindowTest {
protected:
    QString SessionsFolder() { return TSessionFolder::InDataFolder(Ini().Folder()); }

    // The program to kill: the window on the settings folder and adb stand-in of the test in
    // AParentDir, logging until killed; prints "path <session file>", then the rows shown
    // whenever they change (see KillWatch.h).
    void ShowASessionUntilKilled(const QString &AParentDir)
    {
        const QDir Parent(AParentDir);
        Settings.reset();
        Settings = std::make_unique<TIniManagerScope>(Parent.filePath(QStringLiteral("settings")), QSize(1280, 1024));
        Settings->Manager().SetADBPath(QStringLiteral(FAKEADB_PATH));
        qputenv("FAKEADB_SCENARIO", Parent.filePath(QStringLiteral("fakeadb.scenario")).toLocal8Bit());
        qputenv("FAKEADB_RECORD", Parent.filePath(QStringLiteral("fakeadb.record")).toLocal8Bit());
        TfrmMain &W = OpenWindow();
        W.Controls().btnLogcat->click();
        int Shown = 0;
        QElapsedTimer Clock;
        Clock.start();
        while (Clock.elapsed() < 60000) { // killed long before
            Pump(10);
            if (Rows() == Shown)
                continue;
            if (Shown == 0)
                std::printf("path %s\n", qPrintable(W.Session().SessionFilePath()));
            Shown = Rows();
            std::printf("%d\n", Shown);
            std::fflush(stdout);
        }
    }
};

// Killed in the middle of a session (SIGKILL), the program leaves the whole of every line it
// showed more than a second before in the session file, a torn last line counts as no line,
// and the next start finds the session left unfinished. The test runs itself again as the
// program to kill.
TEST_F(QuillonSessionFiles, AKilledWindowLeftEveryLineItShowedASecondBefore)
{
    if (const QByteArray ParentDir = qgetenv("QUILLON_KILLED_CHILD_OF"); !ParentDir.isEmpty()) {
        ShowASessionUntilKilled(QString::fromLocal8Bit(ParentDir));
        return;
    }
    constexpr int StreamLines = 40000;
    WriteLog(StreamLines);
    WriteScenario(QString::fromLatin1(DefaultScenario)
                      .replace(QStringLiteral("!stream logcat.txt then=wait"),
                               QStringLiteral("!stream logcat.txt rate=4000 then=wait")));
    QProcess Child;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("QUILLON_KILLED_CHILD_OF"), Dir.path());
    Child.setProcessEnvironment(Env);
    Child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=QuillonSessionFiles.AKilledWindowLeftEveryLineItShowedASecondBefore")});
    ASSERT_TRUE(Child.waitForStarted());

    const TShownUntilKilled Seen = WatchThenKill(Child, 2500);
    ASSERT_NO_FATAL_FAILURE(ExpectShownLinesInTheFile(Seen, StreamLines, [](int I) {
        return ThreadtimeLine(I).toUtf8() + "\r";
    })) << Child.readAllStandardError().toStdString();
    const std::optional<TSessionFile> Left = TSessionFolder(SessionsFolder()).UnfinishedLast();
    ASSERT_TRUE(Left.has_value());
    EXPECT_EQ(Left->Path, Seen.Path);
}

// The file holds what the window shows, as a save of the shown rows would; each normal end
// (stop, a load, closing the window) gives it its finished name.
TEST_F(QuillonSessionFiles, TheSessionFileIsTheSessionAsShown)
{
    enum class TEnd { Stop, Load, Close };
    for (const TEnd End : {TEnd::Stop, TEnd::Load, TEnd::Close}) {
        SCOPED_TRACE(int(End));
        TfrmMain &W = OpenWindow();
        W.Controls().btnLogcat->click();
        ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
        const QString Open = W.Session().SessionFilePath();
        EXPECT_EQ(QFileInfo(Open).absolutePath(), QFileInfo(SessionsFolder()).absoluteFilePath());
        EXPECT_TRUE(Open.endsWith(QStringLiteral("-emulator-5554.open.log"))) << Open.toStdString();
        EXPECT_TRUE(TSessionFolder::IsBeingWritten(Open));
        const QString Saved = Dir.filePath(QStringLiteral("saved.log"));
        ASSERT_TRUE(W.DisplayLogLineList().SaveToFile(Saved));

        if (End == TEnd::Stop) {
            W.Controls().btnLogcat->click();
        } else if (End == TEnd::Load) {
            W.LogCommands().Prompts().AskLoadFileName = [&] { return Saved; };
            W.Controls().ActionFileLoad->trigger();
        } else {
            Window.reset();
        }
        const QString Finished = TSessionFolder::PathInState(Open, TSessionState::Finished);
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Finished); }));
        EXPECT_FALSE(QFileInfo::exists(Open));
        EXPECT_FALSE(QFileInfo::exists(TSessionFolder::LockPathOf(Open)));
        EXPECT_EQ(ReadAll(Finished), ReadAll(Saved));
        EXPECT_FALSE(TSessionFolder(SessionsFolder()).UnfinishedLast().has_value());
        Window.reset();
    }
}

// A long session: once its file holds the lines, the window keeps little more than their
// places and reads them back from the file, during the session and after its end.
TEST_F(QuillonSessionFiles, HeldLinesAreReadBackFromTheSessionFile)
{
    constexpr int Count = 60000;
    std::mt19937 Random(4);
    QStringList Lines;
    for (int I = 0; I < Count; ++I) {
        QString Line = ThreadtimeLine(I, "VDIWE"[I % 5]);
        for (int W = 0; W < 5; ++W)
            Line += QStringLiteral(" w%1").arg(Random() % 100000);
        Lines << Line;
    }
    WriteLog(Count, [&](int AIndex) { return Lines[AIndex]; });
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == Count; }));
    const TLogLineList &Held = W.DisplayLogLineList().Lines();
    // Packed on its own the text takes about a third; against the file, a tenth.
    EXPECT_TRUE(WaitUntil([&] { return Held.PackedBytes() * 6 < Held.TextBytes(); }))
        << Held.PackedBytes() << " of " << Held.TextBytes();
    auto RowsAsStreamed = [&] {
        int Bad = 0;
        for (int R = 0; R < Count; ++R)
            Bad += W.DisplayLogLineList().FieldText(RowIndex(R), TLogField::Line) == Lines[R] ? 0 : 1;
        return Bad;
    };
    EXPECT_EQ(RowsAsStreamed(), 0);
    W.Controls().btnLogcat->click(); // the file is finished and renamed
    ASSERT_TRUE(WaitUntil([&] { return !TSessionFolder::IsBeingWritten(W.Session().SessionFilePath()); }));
    EXPECT_EQ(RowsAsStreamed(), 0);
}

// No session folder can be made: the status bar says so and the session goes on.
TEST_F(QuillonSessionFiles, ASessionThatCannotBeSavedSaysSoAndGoesOn)
{
    QDir().mkpath(QFileInfo(SessionsFolder()).path());
    QFile Blocker(SessionsFolder());
    ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    Blocker.close();
    TfrmMain &W = OpenWindow();
    W.show();
    W.Controls().btnLogcat->click();
    EXPECT_TRUE(StatusText(W).contains(QStringLiteral("the session is not saved"))) << StatusText(W).toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
    EXPECT_TRUE(W.Session().SessionFilePath().isEmpty());
}

// A session left by a crash, with a torn last line: Yes loads its whole lines as a load
// would, No leaves it; either way it is asked about once.
TEST_F(QuillonSessionFiles, TheNextStartOffersASessionACrashLeft)
{
    for (const QMessageBox::StandardButton Answer : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(Answer == QMessageBox::Yes ? "Yes" : "No");
        QDir(SessionsFolder()).removeRecursively();
        const TSessionFolder Folder(SessionsFolder());
        const QString Left = Folder.NewSessionPath(QStringLiteral("emulator-5554"), QDateTime::currentDateTime());
        QFile File(Left);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write((ThreadtimeLine(0) + QStringLiteral("\r\n") + ThreadtimeLine(1) + QStringLiteral("\r\n") +
                    ThreadtimeLine(2).left(20))
                       .toUtf8());
        File.close();

        TBoxAnswerer Answerer(Answer);
        TfrmMain &W = OpenWindow();
        W.show();
        ASSERT_TRUE(WaitUntil([&] { return !Answerer.Seen.isEmpty(); }));
        const QString Offered = TSessionFolder::PathInState(Left, TSessionState::Unfinished);
        EXPECT_EQ(Answerer.Seen.front().toStdString(), UnfinishedSessionQuestion(Offered).toStdString());
        if (Answer == QMessageBox::Yes) {
            ASSERT_TRUE(WaitUntil([&] { return Rows() == 2; }));
            EXPECT_EQ(W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(1)).Line(), ThreadtimeLine(1));
            EXPECT_TRUE(W.windowTitle().endsWith(Offered)) << W.windowTitle().toStdString();
        } else {
            Pump(200);
            EXPECT_EQ(Rows(), 0);
        }
        EXPECT_TRUE(QFileInfo::exists(Offered));

        Window.reset();
        TfrmMain &Again = OpenWindow();
        Again.show();
        Pump(300);
        EXPECT_EQ(Answerer.Seen.size(), 1) << "asked once";
        Window.reset();
    }
}

// The disk takes no more of the file: the status bar says so, the session goes on in memory.
// The note stays after the stop, and the next session starts a file of its own.
TEST_F(QuillonSessionFiles, AFullDiskEndsTheFileAndTheSessionGoesOn)
{
    WriteLog(3000);
    TfrmMain &W = OpenWindow();
    W.show();
    QString Open;
    {
        const TFileSizeLimit Limit(32 * 1024);
        ASSERT_TRUE(Limit.Set());
        W.Controls().btnLogcat->click();
        ASSERT_TRUE(WaitUntil([&] { return StatusText(W).contains(QStringLiteral("no longer saved")); }))
            << StatusText(W).toStdString();
        ASSERT_TRUE(WaitUntil([&] { return Rows() == 3000; }));
        EXPECT_TRUE(W.Logging());
        Open = W.Session().SessionFilePath();
        const QByteArray Kept = ReadAll(Open);
        EXPECT_LE(Kept.size(), 32 * 1024);
        EXPECT_TRUE(Kept.isEmpty() || Kept.endsWith("\r\n")) << "no torn line";
        W.Controls().btnLogcat->click();
        EXPECT_FALSE(W.Logging());
        if (!Kept.isEmpty()) {
            EXPECT_TRUE(WaitUntil(
                [&] { return QFileInfo::exists(TSessionFolder::PathInState(Open, TSessionState::Unfinished)); }));
        }
        EXPECT_TRUE(StatusText(W).contains(QStringLiteral("no longer saved")));
    }
    W.Controls().btnLogcat->click();
    EXPECT_FALSE(StatusText(W).contains(QStringLiteral("no longer saved")));
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 3000; }));
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo(W.Session().SessionFilePath()).size() > 32 * 1024; }));
}
