// Faults of adb and of the device during a logcat session, played by the adb stand-in.
// Whatever happens nothing crashes, every line that reached the pipe is shown, the window
// keeps answering, and the session can be stopped and started again.
#include "quillon_fixture.h"

#include "uReadADB.h"
#include "uUtf8Text.h"

#include <QRandomGenerator>

#include <csignal>
#include <sys/types.h>

using namespace quillon_test;

namespace {

const QString StreamLine = QStringLiteral("!stream logcat.txt then=wait");

// The window's loop runs: a timer posted now fires.
bool Responsive()
{
    bool Fired = false;
    QTimer::singleShot(0, [&] { Fired = true; });
    return WaitUntil([&] { return Fired; });
}

} // namespace

class QuillonSessionFaults : public QuillonWindowTest {
protected:
    void WriteSession(const QString &ABody)
    {
        WriteScenario(QString::fromUtf8(DefaultScenario).replace(StreamLine, ABody));
    }

    void WriteBytes(const QString &AName, const QByteArray &ABytes)
    {
        QFile File(Dir.filePath(AName));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(ABytes);
    }

    // Stops the session (when it still runs), then starts a plain one again: it shows the
    // 200 lines of logcat.txt.
    void StopAndStartAgain(TfrmMain &W)
    {
        if (W.Logging())
            W.Controls().btnLogcat->click();
        ASSERT_FALSE(W.Logging());
        ASSERT_TRUE(WaitUntil([&] { return !W.HasReader(); }));
        WriteScenario(DefaultScenario);
        WriteLog(200);
        W.Controls().btnLogcat->click();
        ASSERT_TRUE(W.Logging());
        ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
        EXPECT_EQ(W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(199)).Body(),
                  QStringLiteral("message number 199"));
        W.Controls().btnLogcat->click();
        EXPECT_FALSE(W.Logging());
    }

    QString RecordLine(TfrmMain &W, int AIndex) const
    {
        return W.DisplayLogLineList().GetLogLineByIndex(RecordIndex(AIndex)).Line();
    }
};

TEST_F(QuillonSessionFaults, DeviceLeavesMidStream)
{
    TfrmMain &W = OpenWindow();
    // From now on the device is missing from adb's listings.
    WriteScenario(QString::fromUtf8(DefaultScenario)
                      .replace(StreamLine, QStringLiteral("!stream logcat.txt rate=4000\n"
                                                          "!stderr error: device 'emulator-5554' not found\n!exit 1"))
                      .replace(QStringLiteral("emulator-5554\tdevice\n"), QString()));
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 201; }));
    EXPECT_EQ(RecordLine(W, 199), ThreadtimeLine(199));
    EXPECT_EQ(RecordLine(W, 200), QStringLiteral("error: device 'emulator-5554' not found"));
    EXPECT_TRUE(Responsive());
    Pump(300);
    EXPECT_FALSE(W.HasReader()) << "no logcat runs while the device is away";
    EXPECT_TRUE(W.Logging()) << "the session waits for the device or the user's stop";
    EXPECT_EQ(Rows(), 201);

    // The stop ends the wait; the device is gone from the next listing; once it is back a
    // session runs again.
    WriteScenario(QStringLiteral("@@ devices\nList of devices attached\n\n@@ *\n!exit 1\n"));
    W.Controls().btnLogcat->click();
    W.Controls().btnReload->click();
    ASSERT_TRUE(
        WaitUntil([&] { return W.Controls().btnReload->isEnabled() && W.Controls().cmbbxMachines->count() == 0; }));
    WriteScenario(DefaultScenario);
    W.Controls().btnReload->click();
    ASSERT_TRUE(
        WaitUntil([&] { return W.Controls().btnReload->isEnabled() && W.Controls().cmbbxMachines->count() == 2; }));
    StopAndStartAgain(W);
}

TEST_F(QuillonSessionFaults, AdbKilledMidStreamKeepsEveryLineThatReachedThePipe)
{
    // The pid file is written after the whole stream was flushed into the pipe, so a kill
    // at once still finds all 200 lines in it. The session then goes on from the last time
    // received, with a logcat that has nothing new to say.
    WriteSession(QStringLiteral("!stream logcat.txt\n!sleep 1\n!pidfile logcat.pid\n!wait\n\n"
                                "@@ -s * logcat -v threadtime -T *\n!wait"));
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return !ReadPidFile().isEmpty(); }));
    ASSERT_EQ(::kill(static_cast<pid_t>(ReadPidFile().toInt()), SIGKILL), 0);
    ASSERT_TRUE(WaitUntil([&] { return Record().filter(QStringLiteral("-T")).size() == 1; }))
        << Record().join(u'|').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
    Pump(100);
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 200);
    EXPECT_EQ(RecordLine(W, 0), ThreadtimeLine(0));
    EXPECT_EQ(RecordLine(W, 199), ThreadtimeLine(199));
    EXPECT_TRUE(W.Logging()) << "the session goes on until the user's stop";
    EXPECT_TRUE(W.HasReader());
    EXPECT_TRUE(Responsive());
    StopAndStartAgain(W);
}

TEST_F(QuillonSessionFaults, AdbServerKilledDuringASession)
{
    // The server goes: the logcat client reports the broken connection and ends; the next
    // call starts a new server, whose notes come before the listing.
    // The session goes on from the last time received, once a listing finds the device.
    WriteSession(
        QStringLiteral("!stream logcat.txt\n!sleep 50\n"
                       "!stderr error: protocol fault (couldn't read status): Connection reset by peer\n!exit 1\n\n"
                       "@@ -s * logcat -v threadtime -T *\n!wait"));
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Record().filter(QStringLiteral("-T")).size() == 1; }))
        << Record().join(u'|').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 201; }));
    EXPECT_EQ(RecordLine(W, 200),
              QStringLiteral("error: protocol fault (couldn't read status): Connection reset by peer"));
    EXPECT_TRUE(W.HasReader());

    WriteScenario(QString::fromUtf8(DefaultScenario)
                      .replace(QStringLiteral("@@ devices\n"),
                               QStringLiteral("@@ devices\n* daemon not running; starting now at tcp:5037\n"
                                              "* daemon started successfully\n")));
    W.Controls().btnLogcat->click();
    W.Controls().btnReload->click();
    ASSERT_TRUE(
        WaitUntil([&] { return W.Controls().btnReload->isEnabled() && W.Controls().cmbbxMachines->count() == 2; }));
    EXPECT_EQ(W.DeviceList().at(0).DeviceId, QStringLiteral("emulator-5554"));
    EXPECT_TRUE(Responsive());
    StopAndStartAgain(W);
}

TEST_F(QuillonSessionFaults, MegabyteLines)
{
    const QString Big = QString(1 << 20, u'm');
    WriteLog(40, [&](int i) { return i % 10 == 3 ? ThreadtimeLine(i) + Big : ThreadtimeLine(i); });
    WriteSession(QStringLiteral("!stream logcat.txt then=wait"));
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 40; }, 30000));
    EXPECT_TRUE(Responsive());
    for (int i = 0; i < 40; ++i) {
        const TLogLine Line = W.DisplayLogLineList().GetLogLineByIndex(RecordIndex(i));
        const QString Start = QStringLiteral("message number %1").arg(i);
        EXPECT_EQ(Line.Body().size(), Start.size() + (i % 10 == 3 ? Big.size() : 0)) << i;
        EXPECT_TRUE(Line.Body().startsWith(Start)) << i;
    }
    StopAndStartAgain(W);
}

TEST_F(QuillonSessionFaults, BinaryGarbageArrivesAsLinesOfItsOwn)
{
    QByteArray Garbage;
    QRandomGenerator Random(14);
    for (int i = 0; i < 300000; ++i)
        Garbage.append(static_cast<char>(Random.bounded(256)));
    Garbage.append("\xEF\xBB\xBF"
                   "tail without line end \xC3");
    WriteBytes(QStringLiteral("garbage.bin"), Garbage);
    WriteSession(QStringLiteral("!text garbage.bin\n!exit 0"));

    // What the reader must hand over: the lines cut at LF, and the rest as the last line.
    QByteArray Carry;
    QStringList Expected;
    CutLines(Carry, Garbage.constData(), Garbage.size(), TLineEndRule::Posix, Expected);
    ASSERT_TRUE(Carry.endsWith("tail without line end \xC3"));
    Expected.append(Utf8PieceToText(Carry.constData(), Carry.size()));

    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return !W.HasReader(); }));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return W.DisplayLogLineList().LogCount() == Expected.size() && W.DisplayLogLineList().UntestedCount() == 0;
        },
        30000))
        << W.DisplayLogLineList().LogCount() << " of " << Expected.size();
    for (int i = 0; i < Expected.size(); ++i)
        ASSERT_EQ(RecordLine(W, i), TLogLine::Create(Expected[i]).Line()) << i;
    EXPECT_TRUE(Responsive());
    StopAndStartAgain(W);
}

TEST_F(QuillonSessionFaults, LineThatNeverEndsWaitsAndComesWithTheStop)
{
    WriteBytes(QStringLiteral("unended.bin"), ThreadtimeLine(0).toUtf8() + "\n" + ThreadtimeLine(1).toUtf8() + "\n" +
                                                  ThreadtimeLine(2).toUtf8() + QByteArray(8 << 20, 'x'));
    WriteSession(QStringLiteral("!text unended.bin\n!wait"));
    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 2; }));
    Pump(300);
    EXPECT_EQ(W.DisplayLogLineList().LogCount(), 2) << "an unended line is no record yet";
    EXPECT_TRUE(Responsive());
    EXPECT_TRUE(W.HasReader());

    // The stop ends adb; what was still in the pipe comes as the last record.
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return !W.HasReader(); }));
    ASSERT_TRUE(WaitUntil([&] { return W.DisplayLogLineList().LogCount() == 3; }));
    const TLogLine Last = W.DisplayLogLineList().GetLogLineByIndex(RecordIndex(2));
    EXPECT_EQ(Last.FieldView(TLogField::Line).size(), static_cast<std::size_t>(ThreadtimeLine(2).size() + (8 << 20)));
    StopAndStartAgain(W);
}

TEST_F(QuillonSessionFaults, DeviceListChangesBetweenListingAndGetprop)
{
    // The second device is listed but gone when its properties are asked for.
    WriteScenario(
        QString::fromUtf8(DefaultScenario)
            .replace(
                QStringLiteral("@@ -s R58M12345 shell getprop\n"),
                QStringLiteral("@@ -s R58M12345 shell getprop\n!stderr error: device 'R58M12345' not found\n!exit 1\n"
                               "@@ unused\n")));
    TfrmMain &W = OpenWindow(1);
    EXPECT_EQ(W.DeviceList().at(0).DeviceId, QStringLiteral("emulator-5554"));
    EXPECT_EQ(W.Controls().cmbbxMachines->itemText(0), QStringLiteral("sdk_gphone64_x86_64(12) - emulator-5554"));
    EXPECT_TRUE(Responsive());
    StopAndStartAgain(W);
}
