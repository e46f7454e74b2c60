// Child processes, captured runs, the command-line quoting and the line cutting of the
// Windows platform core, against real child programs.
#include "WinCapturedRun.h"
#include "WinChildProcess.h"
#include "WinCommandLine.h"
#include "WinLineCutter.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace WinPlatform;
using namespace WinTest;

namespace {

// Reads the pipe to its end before asking for the exit code, so a child with much output is never
// left blocked on a full pipe. The checks here are EXPECT_ because the ASSERT_ macros return
// without a value and do not compile in a function that has a result.
std::string RunChild(const std::vector<std::wstring> &Args, long *ExitCode = nullptr,
                     const std::wstring &Program = Child())
{
    TWinChildProcess P;
    EXPECT_TRUE(P.Start(Program, Args));
    std::string All = ReadAll(P);
    if (ExitCode != nullptr)
        *ExitCode = P.ExitCode();
    return All;
}

// The arguments as the child's own CommandLineToArgvW splits them.
std::vector<std::string> SeenArguments(const std::vector<std::wstring> &Args, const std::wstring &Program = Child())
{
    std::vector<std::wstring> All = Args;
    // The step goes first, so the child prints its whole argument list, this step included, before
    // it looks at the others. It skips arguments whose second character is not a colon, so an
    // argument under test must not have one there or it could run as a step.
    All.insert(All.begin(), L"a:-");
    std::vector<std::string> Seen = SplitZeros(RunChild(All, nullptr, Program));
    if (!Seen.empty())
        Seen.erase(Seen.begin()); // the step itself
    return Seen;
}

// Each entry aims at one rule of the splitting: blanks, tabs and line feeds need quotes, an empty
// argument must not vanish, and backslashes change meaning only in front of a quote. The shell
// characters and %PATH% must arrive as they are, since no command processor is involved.
const std::vector<std::wstring> &AwkwardArguments()
{
    static const std::vector<std::wstring> Args = {
        L"plain",
        L"with blank",
        L"",
        L"\"quoted\"",
        L"a \"b\" c",
        L"trailing\\",
        L"two trailing\\\\",
        L"back\\\"slash quote",
        L"\\\\server\\share\\dir with blank\\",
        L"tab\there",
        L"line\nfeed",
        L"%PATH% & | < > ^ ( ) !",
        L"-s",
        L"emulator-5554 shell rm -rf /",
        L"\u00fcn\u00efc\u00f8d\u00e9 \u65e5\u672c\u8a9e \U0001F600",
        L"\"",
        L"\\\"",
    };
    return Args;
}

} // namespace

TEST(CommandLine, QuotesOnlyWhatNeedsIt)
{
    EXPECT_EQ(QuoteArgument(L"plain"), L"plain");
    EXPECT_EQ(QuoteArgument(L"C:\\dir\\adb.exe"), L"C:\\dir\\adb.exe");
    // Without the pair of quotes an empty argument would disappear and the later ones would move
    // up by one.
    EXPECT_EQ(QuoteArgument(L""), L"\"\"");
    EXPECT_EQ(QuoteArgument(L"a b"), L"\"a b\"");
    EXPECT_EQ(QuoteArgument(L"a\"b"), L"\"a\\\"b\"");
    // The closing quote follows the trailing backslash, which would otherwise escape it, so the
    // one backslash becomes two. The backslashes in C:\dir\adb.exe above stand before no quote and
    // stay single.
    EXPECT_EQ(QuoteArgument(L"dir with blank\\"), L"\"dir with blank\\\\\"");
    // Two backslashes before a quote double to four, and a fifth escapes the quote itself. The
    // child turns the five back into two backslashes and a literal quote.
    EXPECT_EQ(QuoteArgument(L"a\\\\\"b"), L"\"a\\\\\\\\\\\"b\"");
    EXPECT_EQ(BuildCommandLine(L"C:\\sdk dir\\adb.exe", {L"-s", L"a b"}), L"\"C:\\sdk dir\\adb.exe\" -s \"a b\"");
    EXPECT_EQ(JoinArguments({}), L"");
    EXPECT_EQ(JoinArguments({L"", L"x"}), L"\"\" x");
}

TEST(CommandLine, EveryArgumentReachesTheChildExactly)
{
    const std::vector<std::wstring> &Args = AwkwardArguments();
    const std::vector<std::string> Seen = SeenArguments(Args);
    ASSERT_EQ(Seen.size(), Args.size());
    for (std::size_t I = 0; I < Args.size(); ++I)
        EXPECT_EQ(Seen[I], Utf8(Args[I])) << "argument " << I;
}

TEST(CommandLine, AProgramInAFolderWithBlanksAndNonAsciiText)
{
    TScratch Dir(L"quoting");
    const std::wstring Folder = Dir.File(L"sdk dir \u00e9\u65e5 (x86) & co");
    ASSERT_TRUE(::CreateDirectoryW(Folder.c_str(), nullptr));
    const std::wstring Program = Folder + L"\\adb \u00fc.exe";
    // The child is copied so that the program path itself holds blanks, an ampersand, parentheses
    // and non-ASCII letters. The path is the first item of the command line, and wrong quoting
    // there would shift every argument after it.
    ASSERT_TRUE(CopyTo(Child(), Program));
    const std::vector<std::string> Seen = SeenArguments({L"-s", L"serial with blank", L"shell"}, Program);
    EXPECT_EQ(Seen, (std::vector<std::string>{"-s", "serial with blank", "shell"}));
}

TEST(ChildProcess, OutputOfAnySizeArrivesWholeAndInOrder)
{
    // A line is 15 bytes: "line " is 5, the number 8 and the line end 2. Zero lines covers an end
    // without data, and 250000 lines make 3750000 bytes, far more than a pipe buffers, so the
    // child finishes only if the reader keeps draining.
    for (const unsigned Lines : {0u, 1u, 300u, 250000u}) {
        const std::string All = RunChild({L"n:" + std::to_wstring(Lines)});
        ASSERT_EQ(All.size(), Lines * 15u) << Lines;
        // Only a sample is compared, to keep the large case quick: 300 lines are checked in steps
        // of 4, and 250000 in steps of 2578, about 97 places. The size check above already rules
        // out lost or added bytes.
        for (unsigned I = 1; I <= Lines; I += (Lines / 97) + 1) {
            char Expected[32];
            std::snprintf(Expected, sizeof Expected, "line %08u\r\n", I);
            ASSERT_EQ(All.compare((I - 1) * 15u, 15u, Expected), 0) << "line " << I << " of " << Lines;
        }
    }
}

TEST(ChildProcess, StandardOutputAndErrorShareOnePipeInWritingOrder)
{
    // The child writes each line with its own WriteFile call and no buffering, odd numbers to
    // standard output and even ones to standard error. The order can be compared exactly only
    // because both handles lead to the same pipe; two pipes would lose it.
    const std::string All = RunChild({L"m:2000", Err("tail on stderr\r\n")});
    std::string Expected;
    for (unsigned I = 1; I <= 2000; ++I) {
        char Line[32];
        std::snprintf(Line, sizeof Line, "%s %08u\r\n", I % 2 != 0 ? "out" : "err", I);
        Expected += Line;
    }
    Expected += "tail on stderr\r\n";
    EXPECT_EQ(All, Expected);
}

TEST(ChildProcess, BytesArriveUntranslated)
{
    std::string Bytes;
    for (int C = 0; C < 256; ++C)
        Bytes += static_cast<char>(C);
    // The second step holds what a text-mode stream would change or stop at: line ends, a bare
    // line feed, a lone carriage return and 0x1A. The literal is split after \x1a because the e of
    // "end" is a hex digit and would be read as part of the escape.
    EXPECT_EQ(RunChild({Out(Bytes), Out("\r\n\n\r\x1a"
                                        "end")}),
              Bytes + "\r\n\n\r\x1a"
                      "end");
}

TEST(ChildProcess, ExitCodes)
{
    // 3221 does not fit in a byte, so an exit code cut to 8 bits would show. Got starts at -2,
    // which is none of the expected codes, so a value that was never set cannot pass.
    for (const int Code : {0, 1, 7, 255, 3221}) {
        long Got = -2;
        RunChild({L"x:" + std::to_wstring(Code)}, &Got);
        EXPECT_EQ(Got, Code);
    }
}

TEST(ChildProcess, AProgramThatCannotBeStarted)
{
    TWinChildProcess P;
    EXPECT_FALSE(P.Start(L"C:\\no\\such\\adb.exe", {L"devices"}));
    EXPECT_FALSE(P.Start(L"", {}));
    // Size starts at 1 to show that ReadNow sets it to 0 even when there is nothing to read. With
    // End and HasExited both reported after a failed start, a caller's read loop finishes without
    // a special case.
    std::size_t Size = 1;
    char Buffer[16];
    EXPECT_EQ(P.ReadNow(Buffer, sizeof Buffer, Size), TWinChildProcess::TRead::End);
    EXPECT_EQ(Size, 0u);
    EXPECT_TRUE(P.HasExited());
}

TEST(ChildProcess, KillEndsTheChildAndWhatItWroteIsStillRead)
{
    TWinChildProcess P;
    // The child sleeps for a minute between the two outputs, so within the five seconds allowed
    // below only Kill can end it.
    ASSERT_TRUE(P.Start(Child(), {Out("before\r\n"), L"s:60000", Out("never\r\n")}));
    std::string Got;
    std::vector<char> Buffer(4096);
    std::size_t Size = 0;
    // Output may come in pieces or late, so this collects until the text is there, but gives up
    // after 100 reads of at most 100 ms each, about ten seconds.
    for (int I = 0; I < 100 && Got.find("before") == std::string::npos; ++I)
        if (P.Read(Buffer.data(), Buffer.size(), 100, Size) == TWinChildProcess::TRead::Data)
            Got.append(Buffer.data(), Size);
    EXPECT_FALSE(P.HasExited());
    const auto Start = std::chrono::steady_clock::now();
    P.Kill();
    EXPECT_TRUE(P.WaitExit(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
    // Bytes already in a pipe outlive the process that wrote them, so reading goes on after the
    // kill until the end. The missing "never" shows that the child was stopped in its sleep.
    Got += ReadAll(P);
    EXPECT_EQ(Got, "before\r\n");
    P.Kill(); // once ended: nothing happens
    EXPECT_TRUE(P.HasExited());
}

TEST(ChildProcess, ReadWaitsNoLongerThanAskedWhileTheChildIsSilent)
{
    TWinChildProcess P;
    ASSERT_TRUE(P.Start(Child(), {L"s:3000"}));
    std::vector<char> Buffer(64);
    std::size_t Size = 0;
    const auto Start = std::chrono::steady_clock::now();
    // Nothing means that the child is silent but the pipe is still open, whereas End is final. The
    // lower bound of 150 ms leaves some room for timer steps below the 200 asked for; the upper
    // one stays under the child's 3000 ms, so a read that waits for the exit is noticed.
    EXPECT_EQ(P.Read(Buffer.data(), Buffer.size(), 200, Size), TWinChildProcess::TRead::Nothing);
    const auto Took = std::chrono::steady_clock::now() - Start;
    EXPECT_GE(Took, std::chrono::milliseconds(150));
    EXPECT_LT(Took, std::chrono::milliseconds(2000));
    P.Kill();
}

TEST(CapturedRun, CollectsEverythingUntilTheEnd)
{
    std::string All;
    // The pause of 300 ms before the large output checks that silence is not mistaken for the end
    // of the run. In total 6 bytes come before it and 75000 after it.
    EXPECT_TRUE(RunCaptured(Child(), {Out("a\r\n"), Err("b\r\n"), L"s:300", L"n:5000"},
                            [&](const char *D, std::size_t N) { All.append(D, N); }));
    EXPECT_EQ(All.size(), 6u + 5000u * 15u);
    EXPECT_EQ(All.substr(0, 6), "a\r\nb\r\n");
    // The program does not exist, so the sink must not be called even once, not even with an empty
    // block.
    EXPECT_FALSE(RunCaptured(L"C:\\no\\such.exe", {}, [&](const char *, std::size_t) { ADD_FAILURE(); }));
}

TEST(CapturedRun, ACancelStopsRunsInProgressButNotLaterOnes)
{
    std::string First, Second;
    std::atomic<bool> Done{false};
    const auto Start = std::chrono::steady_clock::now();
    std::thread Runner([&] {
        RunCaptured(Child(), {Out("started\r\n"), L"s:8000", Out("late\r\n")},
                    [&](const char *D, std::size_t N) { First.append(D, N); });
        Done = true;
    });
    while (First.empty() && std::chrono::steady_clock::now() - Start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The time is taken just before the cancel, so the two-second limit covers only the stopping.
    // The child would otherwise sleep for 8 seconds and then write "late", which must not arrive.
    const auto CancelAt = std::chrono::steady_clock::now();
    CancelCapturedRuns();
    Runner.join();
    EXPECT_TRUE(Done.load());
    EXPECT_LT(std::chrono::steady_clock::now() - CancelAt, std::chrono::seconds(2));
    EXPECT_EQ(First, "started\r\n");
    // A run after the cancel goes to its end.
    EXPECT_TRUE(
        RunCaptured(Child(), {L"s:300", Out("whole\r\n")}, [&](const char *D, std::size_t N) { Second.append(D, N); }));
    EXPECT_EQ(Second, "whole\r\n");
}

TEST(CapturedRun, IdleIsCalledWhileWaiting)
{
    int Calls = 0;
    TCaptureOptions Options;
    Options.IntervalMs = 10;
    Options.Idle = [&] { ++Calls; };
    RunCaptured(
        Child(), {L"s:400"}, [](const char *, std::size_t) {}, Options);
    // At 10 ms a 400 ms run has room for about 40 calls. Asking for only 5 keeps the test steady
    // on a loaded machine.
    EXPECT_GE(Calls, 5);
}

TEST(LineCutter, CrLfAndCrCrLfEndLinesABareLfDoesNot)
{
    struct TCase {
        std::string Bytes;
        std::vector<std::string> Lines;
        std::string Rest;
    };
    // A line ends at a line feed with one or two carriage returns before it, and no more than two
    // are removed: "a\r\r\r\n" gives "a\r". A carriage return at the very end stays in the rest,
    // because the next bytes may still complete a line end, and so does a cut UTF-8 character.
    const TCase Cases[] = {
        {"a\r\nb\r\n", {"a", "b"}, ""},   {"a\r\r\nb\r\r\n", {"a", "b"}, ""},
        {"a\nb\nc\r\n", {"a\nb\nc"}, ""}, {"\r\n\r\r\n", {"", ""}, ""},
        {"a\r\r\r\n", {"a\r"}, ""},       {"last", {}, "last"},
        {"x\r\ny\r", {"x"}, "y\r"},       {"\xe6\x97\xa5\r\n\xe6\x9c", {"\xe6\x97\xa5"}, "\xe6\x9c"},
        {"\n\r\n", {"\n"}, ""},
    };
    for (const TCase &C : Cases) {
        TLineCutter Cutter;
        std::vector<std::string> Lines;
        Cutter.Take(C.Bytes.data(), C.Bytes.size(), Lines);
        EXPECT_EQ(Lines, C.Lines) << C.Bytes;
        EXPECT_EQ(Cutter.Rest(), C.Rest) << C.Bytes;
    }
}

TEST(LineCutter, TheSameLinesWhereverTheReadsSplitTheBytes)
{
    const std::string Bytes = "one\r\ntwo\r\r\nthree\nstill three\r\n\xe2\x82\xac\r\nlast";
    // Cut visits every position and Cut2 every third one from there, so splits fall between the
    // carriage returns and the line feed and inside the three bytes of the euro sign. Where the
    // two are equal, or lie at either end, Take gets a block of zero bytes, which must change
    // nothing.
    for (std::size_t Cut = 0; Cut <= Bytes.size(); ++Cut)
        for (std::size_t Cut2 = Cut; Cut2 <= Bytes.size(); Cut2 += 3) {
            TLineCutter Cutter;
            std::vector<std::string> Lines;
            Cutter.Take(Bytes.data(), Cut, Lines);
            Cutter.Take(Bytes.data() + Cut, Cut2 - Cut, Lines);
            Cutter.Take(Bytes.data() + Cut2, Bytes.size() - Cut2, Lines);
            ASSERT_EQ(Lines, (std::vector<std::string>{"one", "two", "three\nstill three", "\xe2\x82\xac"})) << Cut;
            ASSERT_EQ(Cutter.Rest(), "last");
        }
}

TEST(LineCutter, LinesOfARealChildWithBothLineEnds)
{
    TWinChildProcess P;
    ASSERT_TRUE(
        P.Start(Child(), {Out("first\r\n"), Err("second\r\r\n"), Out("bare\nfeed\r"), L"s:200", Out("\nno end")}));
    // The carriage return after "feed" and its line feed are separate writes 200 ms apart. Joined
    // here they form one ordinary line end, while the line feed after "bare" has no carriage
    // return before it and stays inside the line.
    const std::string All = ReadAll(P);
    TLineCutter Cutter;
    std::vector<std::string> Lines;
    Cutter.Take(All.data(), All.size(), Lines);
    EXPECT_EQ(Lines, (std::vector<std::string>{"first", "second", "bare\nfeed"}));
    EXPECT_EQ(Cutter.Rest(), "no end");
}
