#include "TestSupport.h"
#include "uChildProcess.h"
#include "uCommandLine.h"
#include "uLinePipeline.h"
#include "uReadADB.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// An owner that records what reaches it; safe to call from any thread.
class TRecorder : public IFormMain {
public:
    void ReceiveLine(int Tag, const QString &Line) override { ReceiveLines(Tag, QStringList{Line}); }
    void ReceiveLines(int Tag, const QStringList &Lines) override
    {
        std::lock_guard Lock(FLock);
        EXPECT_FALSE(FFinished) << "lines after the end report";
        FTag = Tag;
        FLines += Lines;
        FBatches.push_back(Lines.size());
        FOnMainThread = FOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    void FinishReadLine(int Tag) override
    {
        std::lock_guard Lock(FLock);
        FTag = Tag;
        ++FFinishCount;
        FFinished = true;
    }
    bool Finished()
    {
        std::lock_guard Lock(FLock);
        return FFinished;
    }
    QStringList Lines()
    {
        std::lock_guard Lock(FLock);
        return FLines;
    }
    qsizetype LineCount()
    {
        std::lock_guard Lock(FLock);
        return FLines.size();
    }
    std::vector<qsizetype> Batches()
    {
        std::lock_guard Lock(FLock);
        return FBatches;
    }
    int FinishCount()
    {
        std::lock_guard Lock(FLock);
        return FFinishCount;
    }
    int Tag()
    {
        std::lock_guard Lock(FLock);
        return FTag;
    }
    bool OnMainThread()
    {
        std::lock_guard Lock(FLock);
        return FOnMainThread;
    }

private:
    std::mutex FLock;
    QStringList FLines;
    std::vector<qsizetype> FBatches;
    int FFinishCount = 0;
    int FTag = 0;
    bool FFinished = false;
    bool FOnMainThread = true;
};

QStringList Quoted(const QStringList &Ops)
{
    QStringList Out;
    for (const QString &Op : Ops)
        Out << QuoteText(Op);
    return Out;
}

std::shared_ptr<TReadADB> StartReader(TRecorder &Owner, const QString &Program, const QStringList &Args,
                                      TLineEndRule Rule = PlatformLineEndRule)
{
    return TReadADB::Create(&Owner, Program, 7, Args, std::make_shared<TDirectReadADBHandOff>(), Rule);
}

// Runs child_write with Ops under a reader and returns the lines once it has finished.
QStringList ReadChild(const QStringList &Ops, TLineEndRule Rule = PlatformLineEndRule)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildWrite(), Quoted(Ops), Rule);
    EXPECT_TRUE(WaitUntil([&] { return Reader->Finished(); }));
    EXPECT_EQ(Owner.FinishCount(), 1);
    EXPECT_EQ(Owner.Tag(), 7);
    return Owner.Lines();
}

class ReadADB : public ::testing::Test {
protected:
    void SetUp() override { MainWindowAlive = true; }
    void TearDown() override { MainWindowAlive = false; }
};

QString Text(const char *Utf8)
{
    return QString::fromUtf8(Utf8);
}

} // namespace

TEST(CutLines, CutsAtLineEndsWhereverTheChunksBreak)
{
    struct TCase {
        QByteArray Input;
        TLineEndRule Rule;
        QStringList Lines;
        QByteArray Carry;
    };
    using R = TLineEndRule;
    const TCase Cases[] = {
        {"a\nb\n", R::Posix, {u"a"_qs, u"b"_qs}, ""},
        {"a\r\nb\r\r\n", R::Posix, {u"a"_qs, u"b"_qs}, ""},
        {"a\r\n\r\n\n", R::Posix, {u"a"_qs, QString(), QString()}, ""},
        {"a\rb\nrest", R::Posix, {u"a\rb"_qs}, "rest"},
        {QByteArray("x\0y\n", 4), R::Posix, {QStringView(u"x\0y", 3).toString()}, ""},
        {"\xc3\xa9t\xc3\xa9\n\xe3\x81", R::Posix, {Text("\xc3\xa9t\xc3\xa9")}, "\xe3\x81"},
        {"\xff\xfe ok\n", R::Posix, {u"\uFFFD\uFFFD ok"_qs}, ""},
        {"a\r\nb\r\r\n", R::Windows, {u"a"_qs, u"b"_qs}, ""},
        {"a\nb\r\nc\n", R::Windows, {u"a\nb"_qs}, "c\n"},
        {"a\r\r\r\n\r\n", R::Windows, {u"a\r"_qs, QString()}, ""},
    };
    for (const TCase &C : Cases) {
        // Whole, in two chunks at every split point, and byte by byte: the same result.
        for (qsizetype Split = -1; Split <= C.Input.size(); ++Split) {
            QByteArray Carry;
            QStringList Lines;
            if (Split < 0) {
                for (char Byte : C.Input)
                    CutLines(Carry, &Byte, 1, C.Rule, Lines);
            } else {
                CutLines(Carry, C.Input.constData(), Split, C.Rule, Lines);
                CutLines(Carry, C.Input.constData() + Split, C.Input.size() - Split, C.Rule, Lines);
            }
            EXPECT_EQ(Lines, C.Lines) << C.Input.toStdString() << " split " << Split;
            EXPECT_EQ(Carry, C.Carry) << C.Input.toStdString() << " split " << Split;
        }
    }
}

TEST_F(ReadADB, LineEndsFollowThePlatformRule)
{
    const QStringList Ops{u"o:l1\\r\\nl2\\r\\r\\nl3\\n"_qs};
    EXPECT_EQ(ReadChild(Ops, TLineEndRule::Posix), (QStringList{u"l1"_qs, u"l2"_qs, u"l3"_qs}));
    // The Windows rule keeps a bare LF inside the line; the rest arrives as the last line.
    EXPECT_EQ(ReadChild(Ops, TLineEndRule::Windows), (QStringList{u"l1"_qs, u"l2"_qs, u"l3\n"_qs}));
}

TEST_F(ReadADB, EveryByteArrives)
{
    struct TCase {
        const char *Name;
        QStringList Ops;
        QStringList Lines;
    };
    const TCase Cases[] = {
        {"no final line end", {u"o:a\\nb"_qs}, {u"a"_qs, u"b"_qs}},
        {"trailing blank lines after a pause",
         {u"o:a\\n"_qs, u"s:150"_qs, u"o:\\n  \\n"_qs},
         {u"a"_qs, QString(), u"  "_qs}},
        {"a line written in pieces", {u"o:par"_qs, u"s:120"_qs, u"o:tial\\nnext\\n"_qs}, {u"partial"_qs, u"next"_qs}},
        {"standard error in order", {u"o:1\\n"_qs, u"e:2\\n"_qs, u"o:3\\n"_qs}, {u"1"_qs, u"2"_qs, u"3"_qs}},
        {"character split across reads", {u"o:\\xe3\\x81"_qs, u"s:120"_qs, u"o:\\x82\\n"_qs}, {Text("\xe3\x81\x82")}},
        {"invalid UTF-8", {u"o:\\xff\\xfe\\n\\xc3"_qs}, {u"\uFFFD\uFFFD"_qs, u"\uFFFD"_qs}},
        {"nothing at all", {}, {}},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(ReadChild(C.Ops), C.Lines) << C.Name;
}

TEST_F(ReadADB, LinesOfOneReadComeAsOneBatch)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildWrite(), Quoted({u"o:a\\nb\\nc\\n"_qs, u"s:150"_qs, u"o:d\\n"_qs}));
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }));
    EXPECT_EQ(Owner.Batches(), (std::vector<qsizetype>{3, 1}));
}

TEST_F(ReadADB, MissingProgramGivesNoLinesAndNoEnd)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, u"/no/such/adb"_qs, {u"logcat"_qs});
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }));
    EXPECT_EQ(Owner.LineCount(), 0);
    EXPECT_EQ(Owner.FinishCount(), 0);
    Reader->StopRead(); // harmless after the end
}

TEST_F(ReadADB, ArgumentWithABlankReachesTheChildAsTwo)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildArgs(), {u"-s"_qs, u"with blank"_qs, QuoteText(u"kept whole"_qs)});
    EXPECT_EQ(Reader->FCommand, u"\""_qs + ChildArgs() + u"\" -s with blank \"kept whole\""_qs);
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }));
    EXPECT_EQ(Owner.Lines(), (QStringList{u"[-s]"_qs, u"[with]"_qs, u"[blank]"_qs, u"[kept whole]"_qs}));
}

TEST_F(ReadADB, AdbPathWithQuotesAndBlanksIsStartedAsItIs)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Folder = Dir.filePath(u"sdk \"x\" tools"_qs);
    ASSERT_TRUE(QDir().mkpath(Folder));
    const QString Adb = Folder + u"/adb"_qs;
    ASSERT_TRUE(QFile::copy(ChildArgs(), Adb));
    QFile::setPermissions(Adb, QFile::permissions(Adb) | QFile::ExeOwner);
    TRecorder Owner;
    auto Reader = StartReader(Owner, Adb, {u"logcat"_qs});
    EXPECT_EQ(Reader->FCommand, u"\""_qs + Adb + u"\" logcat"_qs);
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }));
    EXPECT_EQ(Owner.Lines(), QStringList{u"[logcat]"_qs});
    EXPECT_EQ(Owner.FinishCount(), 1);
}

TEST_F(ReadADB, StopReadDeliversWhatIsPendingThenTheEnd)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildWrite(), Quoted({u"o:one\\ntwo"_qs, u"s:60000"_qs}));
    ASSERT_TRUE(WaitUntil([&] { return Owner.LineCount() == 1; }));
    Reader->StopRead();
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }, 5000));
    EXPECT_EQ(Owner.Lines(), (QStringList{u"one"_qs, u"two"_qs}));
    EXPECT_EQ(Owner.FinishCount(), 1);
}

TEST_F(ReadADB, StopReadOfATalkativeChildKeepsOrderAndEnds)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildEndless(), {});
    ASSERT_TRUE(WaitUntil([&] { return Owner.LineCount() > 1000; }));
    Reader->StopRead();
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }, 5000));
    const QStringList Lines = Owner.Lines();
    for (qsizetype I = 0; I < Lines.size(); ++I)
        if (Lines[I] != u"endless "_qs + QString::number(I)) {
            // Only the very last line may be cut where the child was killed mid-write.
            EXPECT_EQ(I, Lines.size() - 1) << Lines[I].toStdString();
            EXPECT_TRUE((u"endless "_qs + QString::number(I)).startsWith(Lines[I]));
        }
    EXPECT_EQ(Owner.FinishCount(), 1);
}

TEST_F(ReadADB, StopRightAfterCreateEndsTheReader)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildEndless(), {});
    Reader->StopRead();
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }, 5000));
    EXPECT_EQ(Owner.FinishCount(), 1);
}

TEST_F(ReadADB, ManyMegabytesArriveWholeAndInOrder)
{
    TRecorder Owner;
    constexpr int Megabytes = 24;
    auto Reader = StartReader(Owner, ChildThreadtime(), {QString::number(Megabytes)});
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }, 60000));
    const QStringList Lines = Owner.Lines();
    ASSERT_EQ(Lines.size(), Megabytes * 1048576 / ThreadtimeLineLength);
    qsizetype Bad = 0;
    for (qsizetype I = 0; I < Lines.size(); ++I) {
        const QString &L = Lines[I];
        if (L.size() != ThreadtimeLineLength - 1 || L.mid(L.indexOf(u"seq "_qs) + 4, 10).toLongLong() != I)
            ++Bad;
    }
    EXPECT_EQ(Bad, 0);
    EXPECT_GT(Owner.Batches().size(), 1u);
}

TEST_F(ReadADB, LineEndsSplitAnywhereAcrossReadsOfManyMegabytes)
{
    // 7-byte units put the CR CR LF and bare LF at every offset of the reads.
    constexpr int Units = 1500000;
    const QStringList Ops{u"r:1500000:ab\\r\\r\\nc\\n"_qs};
    const QStringList Posix = ReadChild(Ops, TLineEndRule::Posix);
    ASSERT_EQ(Posix.size(), 2 * Units);
    qsizetype Bad = 0;
    for (qsizetype I = 0; I < Posix.size(); ++I)
        Bad += Posix[I] != (I % 2 == 0 ? u"ab"_qs : u"c"_qs);
    EXPECT_EQ(Bad, 0);

    const QStringList Windows = ReadChild(Ops, TLineEndRule::Windows);
    ASSERT_EQ(Windows.size(), Units + 1);
    EXPECT_EQ(Windows.first(), u"ab"_qs);
    EXPECT_EQ(Windows.last(), u"c\n"_qs);
    Bad = 0;
    for (qsizetype I = 1; I + 1 < Windows.size(); ++I)
        Bad += Windows[I] != u"c\nab"_qs;
    EXPECT_EQ(Bad, 0);
}

TEST_F(ReadADB, NothingIsReportedWhileTheMainWindowIsGone)
{
    MainWindowAlive = false;
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildWrite(), Quoted({u"o:a\\nb\\n"_qs}));
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }));
    EXPECT_EQ(Owner.LineCount(), 0);
    EXPECT_EQ(Owner.FinishCount(), 0);
}

TEST_F(ReadADB, ADetachedReaderReportsNothingMoreThoughTheWindowFlagIsUp)
{
    TRecorder Owner;
    auto Reader = StartReader(Owner, ChildWrite(), Quoted({u"o:early\\n"_qs, u"s:300"_qs, u"o:late\\n"_qs}));
    ASSERT_TRUE(WaitUntil([&] { return Owner.LineCount() == 1; }));
    Reader->Detach();
    ASSERT_TRUE(WaitUntil([&] { return Reader->Finished(); }));
    EXPECT_EQ(Owner.Lines(), QStringList{u"early"_qs});
    EXPECT_EQ(Owner.FinishCount(), 0);
}

TEST_F(ReadADB, TheReaderOwnsItselfUntilItsRunEnds)
{
    TRecorder Owner;
    std::weak_ptr<TReadADB> Weak = StartReader(Owner, ChildWrite(), Quoted({u"s:100"_qs, u"o:late\\n"_qs}));
    ASSERT_TRUE(WaitUntil([&] { return Owner.Finished(); }));
    EXPECT_EQ(Owner.Lines(), QStringList{u"late"_qs});
    EXPECT_TRUE(WaitUntil([&] { return Weak.expired(); }));
}

TEST_F(ReadADB, QtHandOffDeliversOnTheMainThread)
{
    TRecorder Owner;
    auto Reader = TReadADB::Create(&Owner, ChildWrite(), 1, Quoted({u"o:a\\n"_qs, u"s:50"_qs, u"o:b\\nc"_qs}));
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Reader->Finished() && std::chrono::steady_clock::now() < End)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(Reader->Finished());
    EXPECT_EQ(Owner.Lines(), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_TRUE(Owner.OnMainThread());
    EXPECT_EQ(Owner.Tag(), 1);
}

TEST_F(ReadADB, QtHandOffDropsLinesOnceTheGuardIsGone)
{
    TRecorder Owner;
    auto Guard = std::make_unique<QObject>();
    auto HandOff = std::make_shared<TQtReadADBHandOff>(Guard.get());
    Guard.reset();
    auto Reader = TReadADB::Create(&Owner, ChildWrite(), 1, Quoted({u"o:a\\n"_qs}), HandOff);
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Reader->Finished() && std::chrono::steady_clock::now() < End)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(Reader->Finished());
    EXPECT_EQ(Owner.LineCount(), 0);
    EXPECT_EQ(Owner.FinishCount(), 1);
}

TEST(LinePipeline, SmallReadsWaitingForTheOwnerHoldLittleMemory)
{
    // A trickle of tiny writes while the owner takes nothing (its thread is busy): each is
    // read by itself and waits; none may keep a whole read buffer.
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Marker = Dir.filePath(u"written"_qs);
    constexpr int Writes = 200;
    QStringList Ops;
    for (int I = 0; I < Writes; ++I)
        Ops << u"o:x\\n"_qs << u"s:2"_qs;
    Ops << u"t:"_qs + Marker;
    TChildProcess Child;
    ASSERT_TRUE(Child.Start(ChildWrite(), Ops));
    TLinePipeline Pipeline(Child, TLineEndRule::Posix);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Marker); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LE(Pipeline.HeldBufferBytes(), std::size_t{1} << 20);

    QStringList Lines;
    TLinePipeline::TBatch Batch;
    while (Pipeline.Next(Batch)) {
        for (const QStringList &L : Batch.Lists)
            Lines += L;
        Pipeline.Recycle(Batch);
    }
    EXPECT_EQ(Lines, QStringList(Writes, u"x"_qs));
    EXPECT_TRUE(Pipeline.Remainder().isEmpty());
}

TEST(RunOneShot, StartsTheCommandWithoutWaiting)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Marker = Dir.filePath(u"one shot"_qs);
    RunOneShot(ChildWrite(), QuoteText(u"o:ignored"_qs) + u' ' + QuoteText(u"t:"_qs + Marker));
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(Marker); }));
    RunOneShot(u"/no/such/adb"_qs, u"-s x logcat -c"_qs); // fails unseen
}

TEST(RunOneShot, ASerialCannotAddArguments)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    int N = 0;
    for (const QString &Serial : {u"ser 1"_qs, u"a\"b"_qs, u"x -s y logcat"_qs, u"'q' \\"_qs, u"$(id)"_qs}) {
        const QString File = Dir.filePath(u"args%1"_qs.arg(++N));
        const QByteArray Value = QFile::encodeName(File);
        TScopedEnv FileEnv("CHILD_ARGS_FILE", &Value);
        RunOneShot(ChildArgs(), QStringList{u"-s"_qs, Serial, u"logcat"_qs, u"-c"_qs});
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(File); }));
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(F.readAll()), u"[-s]\n["_qs + Serial + u"]\n[logcat]\n[-c]\n"_qs)
            << Serial.toStdString();
        // The text form with the serial quoted gives the same.
        const QString File2 = File + u"t"_qs;
        const QByteArray Value2 = QFile::encodeName(File2);
        TScopedEnv FileEnv2("CHILD_ARGS_FILE", &Value2);
        RunOneShot(ChildArgs(), u"-s "_qs + ArgumentText(Serial) + u" logcat -c"_qs);
        ASSERT_TRUE(WaitUntil([&] { return QFile::exists(File2); }));
        QFile F2(File2);
        ASSERT_TRUE(F2.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(F2.readAll()), u"[-s]\n["_qs + Serial + u"]\n[logcat]\n[-c]\n"_qs);
    }
}
