/*
 * Tests the text, folder, process and console helpers, mostly by starting real child programs and
 * comparing what arrives. Captured runs hand the child's output straight back, while programs
 * started on their own leave a file in a temporary folder that the test polls for with WaitUntil.
 * Settings such as TERMINAL, PATH or DISPLAY are changed through TScopedEnv objects, which must be
 * in scope when the code that reads them, or the child that inherits them, is started. Time limits
 * are chosen so that a wrong wait fails the test instead of only slowing it down.
 */
#include "TestSupport.h"
#include "uBatchFile.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uConsole.h"
#include "uEnumWindow.h"
#include "uShellOpen.h"
#include "uUserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

namespace {

// Runs child_write with the given operations (each quoted, so blanks stay inside).
QString RunChild(const QStringList &Ops)
{
    QStringList Quoted;
    for (const QString &Op : Ops)
        Quoted << QuoteText(Op);
    QString Output;
    // RunProgramCaptured splits every list entry again, so an unquoted operation with a blank in
    // it would reach the child as two.
    RunProgramCaptured(ChildWrite(), Quoted, Output);
    return Output;
}

QString Text(const char *Utf8)
{
    return QString::fromUtf8(Utf8);
}

} // namespace

// MaxCount limits the number of items and the last one keeps the rest unsplit: with 6, "a b c d e
// f g h" ends in "f g h". A limit of -1 means no limit. SkipEmpty drops the empty items between
// separators, but a separator at the very end still yields one empty item, and an empty text
// yields no items at all.
TEST(SplitToList, FollowsTheSeparatorRules)
{
    struct TCase {
        QString Text;
        QChar Separator;
        int MaxCount;
        bool SkipEmpty;
        QStringList Expected;
    };
    const TCase Cases[] = {
        {u"a b c d e f g h"_qs, u' ', 6, true, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"f g h"_qs}},
        {u"a b "_qs, u' ', -1, true, {u"a"_qs, u"b"_qs, QString()}},
        {u"a  b"_qs, u' ', -1, true, {u"a"_qs, u"b"_qs}},
        {u"a  b"_qs, u' ', -1, false, {u"a"_qs, QString(), u"b"_qs}},
        {QString(), u' ', -1, false, {}},
        {u"abc"_qs, u' ', -1, true, {u"abc"_qs}},
        {u"a,,b,"_qs, u',', -1, false, {u"a"_qs, QString(), u"b"_qs, QString()}},
        {u"a b c"_qs, u' ', 2, true, {u"a"_qs, u"b c"_qs}},
        {u"t\x1Dp\x1D\x1Dm"_qs, QChar(0x1D), 6, true, {u"t"_qs, u"p"_qs, u"m"_qs}},
        {u"12-31 05:01:22.123  1234  5678 I Tag: body  text"_qs,
         u' ',
         6,
         true,
         {u"12-31"_qs, u"05:01:22.123"_qs, u"1234"_qs, u"5678"_qs, u"I"_qs, u"Tag: body  text"_qs}},
    };
    for (const TCase &C : Cases) {
        // The old item must be gone afterwards: SplitToList replaces the list instead of adding to
        // it.
        QStringList List{u"stale"_qs};
        SplitToList(List, C.Text, C.Separator, C.MaxCount, C.SkipEmpty);
        EXPECT_EQ(List, C.Expected) << C.Text.toStdString() << " max " << C.MaxCount;
    }
}

TEST(CommandLine, QuoteTextAndSplittingFollowTheWindowsRules)
{
    EXPECT_EQ(QuoteText(u"/opt/Android Sdk/adb"_qs), u"\"/opt/Android Sdk/adb\""_qs);
    EXPECT_EQ(QuoteText(u"say \"hi\""_qs), u"\"say \"\"hi\"\"\""_qs);

    // Quotes group blanks without ending an argument, so ab"c d"e is the single argument abc de. A
    // doubled quote inside quotes stands for one quote, and a bare pair of quotes is one empty
    // argument, whereas a line of blanks only holds none.
    const std::pair<QString, QStringList> Cases[] = {
        {u"a b  c"_qs, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {u"\"a b\" c"_qs, {u"a b"_qs, u"c"_qs}},
        {u"\"x\"\"y\""_qs, {u"x\"y"_qs}},
        {u"\"\""_qs, {QString()}},
        {u"  \t "_qs, {}},
        {u"ab\"c d\"e"_qs, {u"abc de"_qs}},
        {u"-s serial logcat -v threadtime"_qs, {u"-s"_qs, u"serial"_qs, u"logcat"_qs, u"-v"_qs, u"threadtime"_qs}},
    };
    for (const auto &[Line, Expected] : Cases)
        EXPECT_EQ(SplitCommandLine(Line), Expected) << Line.toStdString();

    // Whatever QuoteText wraps comes back as exactly one argument.
    for (const QString &T :
         {u"plain"_qs, u"with blank"_qs, u"quote\"inside"_qs, QString(), u"back\\slash\\"_qs, u"\"\""_qs})
        EXPECT_EQ(SplitCommandLine(QuoteText(T)), QStringList{T}) << T.toStdString();

    // ArgumentText leaves a plain argument as it is and keeps any other one whole.
    EXPECT_EQ(ArgumentText(u"emulator-5554"_qs), u"emulator-5554"_qs);
    EXPECT_EQ(ArgumentText(u"192.168.0.5:5555"_qs), u"192.168.0.5:5555"_qs);
    // Only the round trip is compared here, so the exact form of the quoting is left open. The
    // empty text matters: unquoted, it would vanish from the command line.
    for (const QString &T : {u"with blank"_qs, u"tab\there"_qs, u"quote\"inside"_qs, QString()})
        EXPECT_EQ(SplitCommandLine(ArgumentText(T)), QStringList{T}) << T.toStdString();
}

TEST(Folders, UserDataFolderFollowsXdgConfigHome)
{
    const QString Tail = u"/Brindlecott/androidQuillon"_qs;
    {
        const QByteArray Value = "/tmp/xdg-config";
        TScopedEnv Env("XDG_CONFIG_HOME", &Value);
        EXPECT_EQ(GetUserDataFolder(), u"/tmp/xdg-config"_qs + Tail);
    }
    {
        // With the variable absent, the folder falls back to .config in the home folder.
        TScopedEnv Env("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(GetUserDataFolder(), QDir::homePath() + u"/.config"_qs + Tail);
    }
    {
        // The XDG rules only accept absolute paths, so a relative value has to be treated as if
        // the variable were not set.
        const QByteArray Value = "relative/dir";
        TScopedEnv Env("XDG_CONFIG_HOME", &Value);
        EXPECT_EQ(GetUserDataFolder(), QDir::homePath() + u"/.config"_qs + Tail);
    }
}

TEST(Folders, ApplicationFolderAndVersion)
{
    const QString Exe = QCoreApplication::applicationFilePath();
    EXPECT_EQ(GetApplicationFolder(), QFileInfo(Exe).absolutePath());
    EXPECT_EQ(GetVersionText(Exe, true), QStringLiteral(SUITE_VERSION_TEXT));
    EXPECT_EQ(GetVersionText(Exe, false),
              QString::number(SUITE_VERSION_MAJOR) + u'.' + QString::number(SUITE_VERSION_MINOR));
    // The full version has four numbers and so three dots; the short form tested above is only
    // major and minor.
    EXPECT_EQ(GetVersionText(Exe, true).count(u'.'), 3);
    // A program other than this one gives an empty text, just as a missing file does, and not this
    // program's own version.
    EXPECT_TRUE(GetVersionText(ChildWrite(), true).isEmpty());
    EXPECT_TRUE(GetVersionText(u"/no/such/file"_qs, true).isEmpty());
}

TEST(RunCaptured, DeliversEveryByteWhole)
{
    struct TCase {
        const char *Name;
        QStringList Ops;
        QString Expected;
    };
    // Each operation is a letter with its value: o and e write to standard output and standard
    // error, s pauses for that many milliseconds, x sets the exit code. In the split case the
    // bytes e3 81 and 82 arrive 60 ms apart and must still decode to one character, so the decoder
    // has to keep its state between reads. Bytes that can never be completed, like ff or a final
    // c3, become U+FFFD each.
    const TCase Cases[] = {
        {"no output", {}, QString()},
        {"NUL bytes", {u"o:a\\0b"_qs}, QStringView(u"a\0b", 3).toString()},
        {"invalid UTF-8", {u"o:a\\xffb\\xc3"_qs}, u"a\uFFFDb\uFFFD"_qs},
        {"character split across writes", {u"o:\\xe3\\x81"_qs, u"s:60"_qs, u"o:\\x82z"_qs}, Text("\xe3\x81\x82z")},
        {"line ends alone after a pause", {u"o:x"_qs, u"s:150"_qs, u"o:\\r\\n\\r\\n  "_qs}, u"x\r\n\r\n  "_qs},
        {"whitespace only", {u"o: \\n\\n"_qs}, u" \n\n"_qs},
        {"no final line end", {u"o:one\\ntwo"_qs}, u"one\ntwo"_qs},
        {"standard error merged in order", {u"o:out1\\n"_qs, u"e:err\\n"_qs, u"o:out2\\n"_qs}, u"out1\nerr\nout2\n"_qs},
        {"failing exit code", {u"o:partial"_qs, u"x:3"_qs}, u"partial"_qs},
    };
    for (const TCase &C : Cases)
        EXPECT_EQ(RunChild(C.Ops), C.Expected) << C.Name;
}

TEST(RunCaptured, LinesOfSeveralMegabytes)
{
    const QString Output = RunChild({u"r:3000000:ab"_qs, u"o:\\n"_qs, u"r:1000000:cd"_qs});
    // 3000000 times "ab" is 6000000 characters, the line end is one more and 1000000 times "cd"
    // adds 2000000, which makes 8000001.
    ASSERT_EQ(Output.size(), 8000001);
    EXPECT_EQ(Output.count(u'\n'), 1);
    EXPECT_EQ(Output.left(6), u"ababab"_qs);
    // The line end sits at index 6000000, so five characters from 5999998 on show the seam between
    // both blocks.
    EXPECT_EQ(Output.mid(5999998, 5), u"ab\ncd"_qs);
    EXPECT_EQ(Output.count(u"cd"_qs), 1000000);
}

TEST(RunCaptured, ProgramThatCannotStartGivesNothing)
{
    // The old text shows that Output is cleared even when nothing could be started.
    QString Output = u"stale"_qs;
    RunProgramCaptured(u"/no/such/program"_qs, {u"x"_qs}, Output);
    EXPECT_TRUE(Output.isEmpty());
    RunCaptured(QString(), QString(), false, Output);
    EXPECT_TRUE(Output.isEmpty());
}

TEST(RunCaptured, EndsWithTheProgramEvenWhenADaemonItStartedKeepsThePipe)
{
    // Like "adb devices" starting the adb server: the server inherits the pipe and stays.
    QElapsedTimer Timer;
    Timer.start();
    QString Output;
    // The background sleep inherits standard output and holds the pipe open for 3 s. Reading until
    // the pipe closes would take that long, so the limit of 2500 ms below tells the two ways of
    // waiting apart.
    RunCaptured(u"/bin/sh"_qs, u"-c \"echo listed; sleep 3 &\""_qs, false, Output);
    EXPECT_EQ(Output, u"listed\n"_qs);
    EXPECT_LT(Timer.elapsed(), 2500);
}

TEST(RunCaptured, ParametersAreSplitWithoutAShell)
{
    QString Output;
    // With no shell involved, $HOME is not expanded and the semicolon and the bar are ordinary
    // characters, so "$HOME;x" stays one argument.
    RunCaptured(ChildArgs(), u"a \"b c\" \"d\"\"e\" $HOME;x |y"_qs, false, Output);
    EXPECT_EQ(Output, u"[a]\n[b c]\n[d\"e]\n[$HOME;x]\n[|y]\n"_qs);
    // List entries are split by the same rules: "x y" becomes two arguments, and only the quoted
    // path stays whole.
    RunProgramCaptured(ChildArgs(), {u"x y"_qs, QuoteText(u"/path with/blank"_qs)}, Output);
    EXPECT_EQ(Output, u"[x]\n[y]\n[/path with/blank]\n"_qs);
}

TEST(RunCaptured, OnOutputGetsTheTextInsteadOfOutput)
{
    QString Collected;
    int Calls = 0;
    QString Output;
    // The bytes c3 and a9 form one character but are written 120 ms apart, so the callback must
    // never be handed half of it.
    const QStringList Ops{QuoteText(u"o:first\\n"_qs), QuoteText(u"s:120"_qs), QuoteText(u"o:\\xc3"_qs),
                          QuoteText(u"s:120"_qs), QuoteText(u"o:\\xa9nd"_qs)};
    RunCaptured(ChildWrite(), Ops.join(u' '), false, Output, [&](const QString &Chunk) {
        Collected += Chunk;
        ++Calls;
    });
    EXPECT_TRUE(Output.isEmpty());
    EXPECT_EQ(Collected, Text("first\n\xc3\xa9nd"));
    // Two calls at least show that text is passed on while the child still runs. The exact number
    // depends on timing, so it is not fixed.
    EXPECT_GE(Calls, 2);
}

TEST(RunCaptured, ProcessMessagesRunsTheEventLoopWhileWaiting)
{
    bool TimerRan = false;
    // The timer is due after 20 ms but needs an event loop to fire. The child takes about 250 ms,
    // so it can only have fired if RunCaptured handled events during the wait.
    QTimer::singleShot(20, [&] { TimerRan = true; });
    QString Output;
    // The last argument turns event handling on; the empty braces before it mean that no callback
    // is given, so the text goes to Output.
    RunCaptured(ChildWrite(), QuoteText(u"s:250"_qs) + u' ' + QuoteText(u"o:done"_qs), false, Output, {}, true);
    EXPECT_TRUE(TimerRan);
    EXPECT_EQ(Output, u"done"_qs);
}

TEST(RunCaptured, CancelReturnsSoonAndTheChildRunsOnUnblocked)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Marker = Dir.filePath(u"finished"_qs);
    // 16 MB is far more than a pipe holds: the child finishes only if someone keeps reading.
    const QStringList Ops{u"o:started\\n"_qs, u"s:200"_qs, u"r:262144:"_qs + QString(64, u'x') + u"\\n"_qs,
                          u"t:"_qs + Marker};
    QString Output;
    // Atomic because Runner sets it while this thread polls it. Output is a plain QString and may
    // only be read here after Runner.join().
    std::atomic<bool> Returned{false};
    std::thread Runner([&] {
        Output = RunChild(Ops);
        Returned = true;
    });
    // At 100 ms the child should have written its first line and be in its 200 ms pause, so the
    // cancel comes before the large block is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    QElapsedTimer Timer;
    Timer.start();
    CancelCapturedRuns();
    EXPECT_TRUE(CaptureCancelled.load());
    ASSERT_TRUE(WaitUntil([&] { return Returned.load(); }, 5000));
    const qint64 Elapsed = Timer.elapsed();
    Runner.join();
    EXPECT_LT(Elapsed, 1000); // one check interval is 100 ms; the bound only catches a hang
    EXPECT_TRUE(Output.startsWith(u"started\n"_qs));
    // The marker is the child's last operation. Its absence now and its appearance below show that
    // the run returned early while the child went on to its end.
    EXPECT_FALSE(QFile::exists(Marker));
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(Marker); }, 20000)) << "the cancelled child blocked";

    // A run started after the cancel is not affected by it.
    EXPECT_EQ(RunChild({u"s:150"_qs, u"o:after"_qs}), u"after"_qs);
}

// The cancel flag is shared by all runs, and a new run lowers it. The long run must still end
// because of the cancel, even if the short one has lowered the flag before the long one looked at
// it.
TEST(RunCaptured, ARunStartingDoesNotUndoACancelOfAnother)
{
    QString Output;
    std::atomic<bool> Returned{false};
    std::thread Long([&] {
        // The pause of 30 s is far above the 5 s allowed below, so a lost cancel shows up as a
        // failure.
        Output = RunChild({u"o:long"_qs, u"s:30000"_qs});
        Returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CancelCapturedRuns();
    EXPECT_EQ(RunChild({u"o:short"_qs}), u"short"_qs); // lowers the flag, as every run does
    EXPECT_TRUE(WaitUntil([&] { return Returned.load(); }, 5000));
    Long.join();
    // What the child wrote before the cancel is kept.
    EXPECT_EQ(Output, u"long"_qs);
}

TEST(StartBatchFile, RunsTheShellScriptBesideTheBatchName)
{
    // Without a display no window can be found, so the wait has to end for another reason, here
    // the end of the script.
    TScopedEnv NoDisplay("DISPLAY", nullptr);
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"sdk/tools"_qs));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"sdk/platform-tools"_qs));
    const QString Script = Dir.filePath(u"sdk/tools/monitor"_qs);
    const QString Marker = Dir.filePath(u"ran"_qs);
    {
        QFile F(Script);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("#!/bin/sh\ntouch \"" + QFile::encodeName(Marker) + "\"\n");
    } // no execute bit: it still runs under sh
    const QString Adb = Dir.filePath(u"sdk/platform-tools/adb"_qs);
    // The relative name starts from the folder that holds adb, and its backslashes count as
    // separators: sdk/platform-tools plus ..\tools\monitor.bat gives sdk/tools/monitor.bat. The
    // ending is still there at this point; the script that is run is the file of the same name
    // without it.
    EXPECT_EQ(ResolveBatchFileRelative(u"..\\tools\\monitor.bat"_qs, Adb), Script + u".bat"_qs);

    QElapsedTimer Timer;
    Timer.start();
    StartBatchFileRelative(u"..\\tools\\monitor.bat"_qs, Adb);
    EXPECT_TRUE(WaitUntil([&] { return QFile::exists(Marker); }, 5000));
    EXPECT_LT(Timer.elapsed(), 9000) << "the wait should end when the script ends";

    // With no script to start there is nothing to wait for, so the call must return at once and
    // not use up its time-out.
    Timer.restart();
    StartBatchFile(Dir.filePath(u"sdk/tools/missing.bat"_qs));
    EXPECT_LT(Timer.elapsed(), 1000);
}

TEST(Consoles, TerminalIsStartedWithTitleAndCommand)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Terminal = Dir.filePath(u"fake-term"_qs);
    const QString ArgsFile = Dir.filePath(u"args.txt"_qs);
    {
        QFile F(Terminal);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // The arguments go to a .tmp file that is then renamed. A rename within one folder happens
        // in one step, so once args.txt exists it is complete and WaitUntil cannot catch it half
        // written.
        F.write("#!/bin/sh\nprintf '[%s]\\n' \"$@\" > \"" + QFile::encodeName(ArgsFile) + ".tmp\"\nmv \"" +
                QFile::encodeName(ArgsFile) + ".tmp\" \"" + QFile::encodeName(ArgsFile) + "\"\n");
        // Unlike the batch script above, this file is started as a program of its own and needs
        // the execute bit.
        F.setPermissions(F.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray Value = QFile::encodeName(Terminal);
    TScopedEnv Env("TERMINAL", &Value);
    EXPECT_EQ(FindTerminalEmulator(), Terminal);
    EXPECT_EQ(GetNativeCmdPath(), Terminal);

    TConsoleProcessInfo Info;
    // Without a program to run, the call reports failure.
    EXPECT_FALSE(CreateConsoleProcess(TConsoleStartup{}, QString(), {}, Info));
    StartInNewConsole(u"adb shell"_qs, u"/sdk dir/adb"_qs, {u"-s"_qs, u"SER1"_qs, u"shell"_qs});
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(ArgsFile); }, 5000));
    QFile F(ArgsFile);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    // A terminal whose name is not specially known gets -T with the title and -e, followed by the
    // command as separate arguments. The blank in "/sdk dir/adb" must not split it.
    EXPECT_EQ(QString::fromUtf8(F.readAll()), u"[-T]\n[adb shell]\n[-e]\n[/sdk dir/adb]\n[-s]\n[SER1]\n[shell]\n"_qs);

    const QStringList Command{u"adb"_qs, u"shell"_qs};
    // Some terminals want other options: gnome-terminal takes the command after --, xfce4-terminal
    // after -x. The program is recognised with or without its folder.
    EXPECT_EQ(TerminalCommand(u"/usr/bin/gnome-terminal"_qs, u"adb shell"_qs, Command),
              (QStringList{u"--title=adb shell"_qs, u"--"_qs, u"adb"_qs, u"shell"_qs}));
    EXPECT_EQ(TerminalCommand(u"xfce4-terminal"_qs, u"adb shell"_qs, Command),
              (QStringList{u"--title=adb shell"_qs, u"-x"_qs, u"adb"_qs, u"shell"_qs}));
    // An empty command gives an empty list, not a terminal line with only a title.
    EXPECT_EQ(TerminalCommand(u"konsole"_qs, u"adb shell"_qs, {}), QStringList{});
}

namespace {

// Text child_args wrote to File (one "[argument]" line each), once it is there.
QString RecordedArguments(const QString &File)
{
    // The special text keeps "never started" apart from "started without arguments" in the failure
    // message.
    if (!WaitUntil([&] { return QFile::exists(File); }, 5000))
        return u"<nothing started>"_qs;
    QFile F(File);
    return F.open(QIODevice::ReadOnly) ? QString::fromUtf8(F.readAll()) : QString();
}

// Builds the text child_args would write for these arguments, so {"-s", "x"} becomes the lines
// [-s] and [x].
QString Bracketed(const QStringList &Arguments)
{
    QString Text;
    for (const QString &A : Arguments)
        Text += u'[' + A + u"]\n"_qs;
    return Text;
}

// Serials and paths from outside that a joined command line or a shell would break up.
const QString HostileTexts[] = {u"emulator-5554"_qs, u"ser 1"_qs,      u"a\"b"_qs,   u"\"\""_qs,
                                u"x;touch pwned"_qs, u"$(id) `id`"_qs, u"'q' \\"_qs, u"-s x"_qs};

} // namespace

TEST(Consoles, SerialAndAdbPathReachTheProgramAsWholeArguments)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    // child_args stands in for the terminal: it records what it was started with.
    const QByteArray Terminal = QFile::encodeName(ChildArgs());
    TScopedEnv TerminalEnv("TERMINAL", &Terminal);
    int N = 0;
    for (const QString &Serial : HostileTexts) {
        // Every serial gets its own file; with a shared one, the record of the previous start
        // would end the wait at once.
        const QString File = Dir.filePath(u"args%1"_qs.arg(++N));
        const QByteArray Value = QFile::encodeName(File);
        // The started program inherits this variable and learns from it where to write, so it has
        // to be set before StartInNewConsole.
        TScopedEnv FileEnv("CHILD_ARGS_FILE", &Value);
        const QString Adb = u"/sdk \"dir\"/platform tools/adb"_qs;
        StartInNewConsole(u"adb shell"_qs, Adb, {u"-s"_qs, Serial, u"shell"_qs});
        EXPECT_EQ(RecordedArguments(File),
                  Bracketed({u"-T"_qs, u"adb shell"_qs, u"-e"_qs, Adb, u"-s"_qs, Serial, u"shell"_qs}))
            << Serial.toStdString();
    }
    // One of the serials holds "touch pwned" after a semicolon. Had a shell run it, the file would
    // now be in the current folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(u"pwned"_qs)));
}

TEST(Consoles, TerminalsThatTakeOneCommandTextGetItQuotedWhole)
{
    // tilix and lxterminal split their -e text by shell rules: each argument must come
    // back whole, whatever quotes or shell syntax a serial holds.
    for (const QString &Terminal : {u"lxterminal"_qs, u"/usr/bin/tilix"_qs}) {
        for (const QString &Serial : HostileTexts) {
            const QStringList Command{ChildArgs(), u"-s"_qs, Serial, u"shell"_qs};
            const QStringList Args = TerminalCommand(Terminal, u"adb shell"_qs, Command);
            // The whole command has to be a single entry: -t, the title, -e and the command text
            // make four.
            ASSERT_EQ(Args.size(), 4);
            EXPECT_EQ(Args.mid(0, 3), (QStringList{u"-t"_qs, u"adb shell"_qs, u"-e"_qs}));
            QString Output;
            // A real shell takes the terminal's part in splitting the text. QuoteText is needed
            // around it because RunProgramCaptured would otherwise split it first.
            RunProgramCaptured(u"/bin/sh"_qs, {u"-c"_qs, QuoteText(u"exec "_qs + Args.at(3))}, Output);
            // child_args prints its arguments without its own name, hence the command from its
            // second entry on.
            EXPECT_EQ(Output, Bracketed(Command.mid(1))) << Serial.toStdString();
        }
    }
}

TEST(Consoles, CommandPromptOpensInTheFolderWithoutACommand)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Terminal = Dir.filePath(u"fake-term"_qs);
    const QString Record = Dir.filePath(u"record.txt"_qs);
    {
        QFile F(Terminal);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // Records the working folder and the number of arguments, again through a rename so that
        // the file is complete when it appears.
        F.write("#!/bin/sh\n{ pwd; echo \"$#\"; } > \"" + QFile::encodeName(Record) + ".tmp\"\nmv \"" +
                QFile::encodeName(Record) + ".tmp\" \"" + QFile::encodeName(Record) + "\"\n");
        F.setPermissions(F.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray Value = QFile::encodeName(Terminal);
    TScopedEnv Env("TERMINAL", &Value);
    // Quotes, blanks and $(id) in the name would break if the folder were passed through a shell
    // command.
    const QString Folder = Dir.filePath(u"platform \"tools\" $(id)"_qs);
    ASSERT_TRUE(QDir().mkpath(Folder));
    OpenCommandPrompt(Folder);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Record); }, 5000));
    QFile F(Record);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    // The canonical path is compared so that a temporary folder reached through a symbolic link
    // still matches what pwd prints. The 0 means that the terminal got no arguments at all.
    EXPECT_EQ(QString::fromUtf8(F.readAll()), QFileInfo(Folder).canonicalFilePath() + u"\n0\n"_qs);
}

TEST(ShellOpenProgram, EachArgumentReachesTheProgramWhole)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    int N = 0;
    for (const QString &Serial : HostileTexts) {
        const QString File = Dir.filePath(u"args%1"_qs.arg(++N));
        const QByteArray Value = QFile::encodeName(File);
        TScopedEnv FileEnv("CHILD_ARGS_FILE", &Value);
        ShellOpenProgram(ChildArgs(), {Serial});
        EXPECT_EQ(RecordedArguments(File), Bracketed({Serial})) << Serial.toStdString();
    }
    // An empty serial is still the one argument the sibling program expects.
    const QString File = Dir.filePath(u"empty"_qs);
    const QByteArray Value = QFile::encodeName(File);
    TScopedEnv FileEnv("CHILD_ARGS_FILE", &Value);
    ShellOpenProgram(ChildArgs(), {QString()});
    // A dropped empty argument would leave the file empty, without the pair of brackets.
    EXPECT_EQ(RecordedArguments(File), u"[]\n"_qs);
}

TEST(StartBatchFile, EndsAfterTheTimeOutWhenNoWindowShows)
{
    TScopedEnv NoDisplay("DISPLAY", nullptr);
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"sdk/tools"_qs));
    const QString PidFile = Dir.filePath(u"pid"_qs);
    {
        QFile F(Dir.filePath(u"sdk/tools/monitor"_qs));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        // Because of exec, sleep takes over the shell's process and number, so the number written
        // by echo is that of the program still running after the wait.
        F.write("#!/bin/sh\necho $$ > \"" + QFile::encodeName(PidFile) + "\"\nexec sleep 30\n");
    }
    QElapsedTimer Timer;
    Timer.start();
    // The time-out of 400 ms is the only thing that can end this wait soon: there is no display,
    // and the program runs for 30 s.
    StartBatchFileRelative(u"..\\tools\\monitor.bat"_qs, Dir.filePath(u"sdk/platform-tools/adb"_qs), 400);
    const qint64 Elapsed = Timer.elapsed();
    EXPECT_GE(Elapsed, 400) << "the program still runs without a window: the wait lasts the time-out";
    EXPECT_LT(Elapsed, 5000);
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(PidFile); }, 5000));
    QFile F(PidFile);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    const qint64 Pid = F.readAll().trimmed().toLongLong();
    // Must hold before the kill below, as number 0 would send the signal to the test's own process
    // group.
    ASSERT_GT(Pid, 0);
    // A result of 0 means that the process still existed, and the signal also ends it so that it
    // does not outlive the test.
    EXPECT_EQ(::kill(static_cast<pid_t>(Pid), SIGTERM), 0) << "the program was left running";
}

TEST(AssociatedProgram, FoundFromTheDesktopDefaultAndUsedToOpenTheFile)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"bin"_qs));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"data/applications"_qs));
    auto WriteFile = [&](const QString &Name, const QByteArray &Text, bool Executable) {
        QFile F(Dir.filePath(Name));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write(Text);
        if (Executable)
            F.setPermissions(F.permissions() | QFileDevice::ExeOwner);
    };
    const QString Viewer = Dir.filePath(u"bin/test-viewer"_qs);
    const QString Opened = Dir.filePath(u"opened.txt"_qs);
    // Stands in for the desktop's own query tool and names the same desktop file for whatever type
    // it is asked about.
    WriteFile(u"bin/xdg-mime"_qs, "#!/bin/sh\necho test-viewer.desktop\n", true);
    WriteFile(u"bin/test-viewer"_qs,
              "#!/bin/sh\nprintf '%s' \"$1\" > \"" + QFile::encodeName(Opened) + ".tmp\"\nmv \"" +
                  QFile::encodeName(Opened) + ".tmp\" \"" + QFile::encodeName(Opened) + "\"\n",
              true);
    // The test's folder comes first so that its xdg-mime is found before an installed one. The old
    // PATH stays behind it because the scripts need mv and the Exec lines use env.
    const QByteArray Path = QFile::encodeName(Dir.filePath(u"bin"_qs)) + ':' + qgetenv("PATH");
    const QByteArray Data = QFile::encodeName(Dir.filePath(u"data"_qs));
    TScopedEnv PathEnv("PATH", &Path);
    TScopedEnv DataEnv("XDG_DATA_HOME", &Data);

    // A leading env and its NAME=value settings are skipped to reach the real program, even when a
    // value contains slashes or ends in .desktop. An env with nothing after it, or a program that
    // is not found, gives an empty text.
    const std::pair<QByteArray, QString> Cases[] = {
        {"test-viewer %u", Viewer},
        {"env GDK_BACKEND=x11 HINT=/a/b.desktop test-viewer %u", Viewer},
        {"/usr/bin/env A=1 " + QFile::encodeName(Viewer) + " %f", Viewer},
        {"env", QString()},
        {"no-such-program-anywhere %u", QString()},
    };
    for (const auto &[Exec, Expected] : Cases) {
        // The desktop file is written anew for each case, so every lookup has to read its present
        // content.
        WriteFile(u"data/applications/test-viewer.desktop"_qs,
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + Exec + "\n", false);
        EXPECT_EQ(GetAssociatedProgram(u".html"_qs), Expected) << Exec.toStdString();
    }
    EXPECT_TRUE(GetAssociatedProgram(QString()).isEmpty());

    WriteFile(u"data/applications/test-viewer.desktop"_qs,
              "[Desktop Entry]\nType=Application\nExec=env A=1 test-viewer %u\n", false);
    const QString Manual = Dir.filePath(u"manual dir/index.html"_qs);
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"manual dir"_qs));
    WriteFile(u"manual dir/index.html"_qs, "<html></html>", false);
    // The viewer is started through the Exec line with env in front, and the blank in the manual's
    // folder must not split the path.
    OpenWithAssociatedProgram(Manual, QString());
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(Opened); }, 5000));
    QFile F(Opened);
    ASSERT_TRUE(F.open(QIODevice::ReadOnly));
    // The viewer recorded its first argument without a line end, so the match is exact: a plain
    // path, not a file URL.
    EXPECT_EQ(QString::fromUtf8(F.readAll()), Manual);
}

TEST(Windows, NoDisplayGivesAnEmptyList)
{
    TScopedEnv NoDisplay("DISPLAY", nullptr);
    TEnumWindowList List;
    // The leftover entry shows that the list is emptied even when no display can be opened, and
    // the preset names below show the same for GetWindowNames.
    List.push_back(std::make_unique<TEnumWindow>());
    EnumerateWindows(List);
    EXPECT_TRUE(List.empty());
    QString ClassName = u"x"_qs, Caption = u"y"_qs;
    GetWindowNames(1, ClassName, Caption, true, true);
    EXPECT_TRUE(ClassName.isEmpty() && Caption.isEmpty());
}
