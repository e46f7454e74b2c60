// Consoles, shell starts, batch files and the window listing. These need a display for
// wine's windows (scripts/test-windows.sh runs them under xvfb-run).
#include "WinChildProcess.h"
#include "WinShell.h"
#include "WinWindows.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace WinPlatform;
using namespace WinTest;

namespace {

// True for folders as well as files, since only the attributes are asked for.
bool Exists(const std::wstring &Path)
{
    return ::GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The caller owns the window and must destroy it on the same thread, as Windows requires.
// DefWindowProcW is enough as the window procedure, because it stores the caption and answers
// requests for it.
HWND ShowOwnWindow(const wchar_t *Caption)
{
    WNDCLASSW Class{};
    Class.lpfnWndProc = ::DefWindowProcW;
    Class.hInstance = ::GetModuleHandleW(nullptr);
    Class.lpszClassName = L"WinTestWindow";
    ::RegisterClassW(&Class);
    HWND W = ::CreateWindowExW(0, Class.lpszClassName, Caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 30, 300, 200,
                               nullptr, nullptr, Class.hInstance, nullptr);
    ::ShowWindow(W, SW_SHOWNORMAL);
    return W;
}

} // namespace

TEST(NativeCmd, IsTheCommandProcessorOfOurOwnWidth)
{
    const std::wstring Cmd = GetNativeCmdPath();
    EXPECT_FALSE(IsWow64()); // a 64-bit build: Sysnative would not exist for it
    EXPECT_NE(Cmd.find(L"\\System32\\cmd.exe"), std::wstring::npos) << Utf8(Cmd);
    EXPECT_TRUE(Exists(Cmd)) << Utf8(Cmd);
    // A variable that is not set leaves its text in place, percent signs included, instead of
    // becoming empty.
    EXPECT_EQ(ExpandEnvironment(L"%NO_SUCH_VARIABLE_X%"), L"%NO_SUCH_VARIABLE_X%");
    // The ".." takes away b and the "." falls out, leaving C:\a\c.bat. This is work on the text
    // alone; the test creates none of these folders.
    EXPECT_EQ(CanonicalPath(L"C:\\a\\b\\..\\.\\c.bat"), L"C:\\a\\c.bat");
}

TEST(Console, ANewConsoleIsTitledAndGetsEveryArgumentWhole)
{
    TScratch Dir(L"console");
    const std::wstring TitleFile = Dir.File(L"title.txt");
    const std::wstring ArgsFile = Dir.File(L"args.txt");
    std::uint32_t Pid = 0;
    // The output of a child in its own console does not come back through a pipe, so the child
    // reports through two files. It runs its steps in order, title first, and then ignores the
    // last three arguments, which are there only to be seen.
    ASSERT_TRUE(StartInNewConsole(L"adb shell", Child(),
                                  {L"t:" + TitleFile, L"a:" + ArgsFile, L"-s", L"my serial & x", L"shell"}, &Pid));
    EXPECT_NE(Pid, 0u);
    EXPECT_EQ(WaitForFile(TitleFile), "adb shell");
    const std::vector<std::string> Seen = SplitZeros(WaitForFile(ArgsFile));
    // The two steps are part of the list the child writes, so the arguments of interest begin at
    // index 2.
    ASSERT_EQ(Seen.size(), 5u);
    EXPECT_EQ(Seen[2], "-s");
    EXPECT_EQ(Seen[3], "my serial & x");
    EXPECT_EQ(Seen[4], "shell");
    EXPECT_FALSE(StartInNewConsole(L"adb shell", L"", {}));
}

TEST(Console, TheCommandPromptStartsInAnExistingFolderOnly)
{
    EXPECT_FALSE(OpenCommandPrompt(L"C:\\no\\such\\folder"));
    EXPECT_FALSE(OpenCommandPrompt(L""));
    TScratch Dir(L"prompt");
    // The second name holds a variable reference and an ampersand. If the folder went through a
    // command line of cmd, the first would be expanded and the second would split the command.
    for (const wchar_t *Name : {L"sdk dir \u00e9", L"100%PATH% & more"}) {
        const std::wstring Folder = Dir.File(Name);
        ASSERT_TRUE(::CreateDirectoryW(Folder.c_str(), nullptr));
        EXPECT_TRUE(OpenCommandPrompt(Folder)) << Utf8(Folder);
    }
    // A command prompt does not end by itself, and one left running would keep its folder in use
    // as its current directory.
    EndOwnDescendants();
}

TEST(Detached, AQuietStartGetsEveryArgumentWholeAndTheNullDevice)
{
    TScratch Dir(L"detached");
    const std::wstring ArgsFile = Dir.File(L"args.txt");
    TDetachedOptions Options;
    Options.NoWindow = true;
    std::uint32_t Pid = 0;
    const std::vector<std::wstring> Args = {
        Out("to nowhere\r\n"), Err("nor here\r\n"), L"a:" + ArgsFile, L"-s", L"emulator-5554 logcat", L"logcat", L"-c"};
    ASSERT_TRUE(StartDetached(Child(), Args, Options, &Pid));
    EXPECT_NE(Pid, 0u);
    const std::vector<std::string> Seen = SplitZeros(WaitForFile(ArgsFile));
    ASSERT_EQ(Seen.size(), Args.size());
    EXPECT_EQ(Seen[4], "emulator-5554 logcat");
    EXPECT_FALSE(StartDetached(L"C:\\no\\such\\adb.exe", {L"-s", L"x"}, Options));
}

TEST(ShellOpenProgram, EachArgumentReachesTheProgramWhole)
{
    TScratch Dir(L"shellopen");
    const std::wstring ArgsFile = Dir.File(L"args \u00e9.txt");
    // The list holds the cases a single parameter string loses most easily: an empty argument, and
    // one with both an inner quote and a trailing backslash. The first entry is the step itself
    // and is compared like the rest.
    const std::vector<std::wstring> Args = {L"a:" + ArgsFile, L"serial with blank", L"", L"q\"uote\\", L"\u65e5\u672c"};
    ASSERT_TRUE(ShellOpenProgram(Child(), Args));
    const std::vector<std::string> Seen = SplitZeros(WaitForFile(ArgsFile));
    ASSERT_EQ(Seen.size(), Args.size());
    for (std::size_t I = 0; I < Args.size(); ++I)
        EXPECT_EQ(Seen[I], Utf8(Args[I])) << I;
    EXPECT_FALSE(ShellOpenProgram(L"", {}));
}

TEST(Association, UnknownExtensionsGiveNothing)
{
    EXPECT_EQ(GetAssociatedProgram(L".no-such-extension-here"), L"");
    EXPECT_EQ(GetAssociatedProgram(L""), L"");
    const std::wstring Text = GetAssociatedProgram(L".txt");
    // A system may have no program for text files, so an empty answer is accepted; one that is
    // given must name an existing file.
    if (!Text.empty()) {
        EXPECT_TRUE(Exists(Text)) << Utf8(Text);
    }
}

TEST(Windows, OurOwnWindowIsListedWithItsNamesAndProcess)
{
    // The blanks around the caption are deliberate: the listing is expected to return it trimmed.
    HWND W = ShowOwnWindow(L"  Platform test \u00e9 ");
    ASSERT_NE(W, nullptr);
    bool Found = false;
    for (const TWindowInfo &Info : EnumerateWindows()) {
        if (Info.Handle != reinterpret_cast<std::uintptr_t>(W))
            continue;
        Found = true;
        EXPECT_EQ(Info.Caption, L"Platform test \u00e9");
        EXPECT_EQ(Info.ClassName, L"WinTestWindow");
        EXPECT_EQ(Info.ProcessId, ::GetCurrentProcessId());
        EXPECT_TRUE(Info.Visible);
        EXPECT_FALSE(Info.NoWindow);
        EXPECT_NE(Info.Style & WS_VISIBLE, 0u);
    }
    // Without this flag a listing that left the window out would skip every check in the loop and
    // still pass.
    EXPECT_TRUE(Found);
    EXPECT_TRUE(HasVisibleWindow({static_cast<std::uint32_t>(::GetCurrentProcessId())}));

    std::wstring ClassName, Caption;
    GetWindowNames(reinterpret_cast<std::uintptr_t>(W), ClassName, Caption, true, true);
    EXPECT_EQ(ClassName, L"WINTESTWINDOW");
    EXPECT_EQ(Caption, L"PLATFORM TEST \u00c9");

    SetWindowCaption(reinterpret_cast<std::uintptr_t>(W), L"renamed");
    // The four numbers are edges, not a position with a size: the bottom must come back as 250,
    // where a height of 250 from the top at 50 would give 300.
    SetWindowRect(reinterpret_cast<std::uintptr_t>(W), TRectangle{40, 50, 240, 250});
    // The entries hold the values from the time of the listing, so a new one is taken after the
    // changes.
    for (const TWindowInfo &Info : EnumerateWindows())
        if (Info.Handle == reinterpret_cast<std::uintptr_t>(W)) {
            EXPECT_EQ(Info.Caption, L"renamed");
            EXPECT_EQ(Info.Rect.Left, 40);
            EXPECT_EQ(Info.Rect.Bottom, 250);
        }
    ::ShowWindow(W, SW_HIDE);
    // Holds only while this process has no other visible window, so a test that leaves one open
    // would make this fail.
    EXPECT_FALSE(HasVisibleWindow({static_cast<std::uint32_t>(::GetCurrentProcessId())}));
    ::DestroyWindow(W);
}

TEST(BatchFile, ReturnsOnceTheStartedProgramShowsItsWindow)
{
    TScratch Dir(L"batch");
    // The ampersand and the parentheses are special to cmd, so the path works only if it stays
    // quoted all the way.
    const std::wstring Tools = Dir.File(L"sdk & tools (x86)");
    ASSERT_TRUE(::CreateDirectoryW(Tools.c_str(), nullptr));
    const std::wstring Bat = Tools + L"\\monitor.bat";
    // The batch file starts the child directly, so cmd waits for it, and the window stays for 15
    // seconds. That is longer than the 12-second limit below, so a return within 11 seconds can
    // come neither from the time-out nor from the end of the child.
    WriteFileBytes(Bat, "@echo off\r\n\"" + Utf8(Child()) + "\" w:15000\r\n");
    const auto Start = std::chrono::steady_clock::now();
    EXPECT_TRUE(StartBatchFile(Bat, 12000));
    const auto Took = std::chrono::steady_clock::now() - Start;
    EXPECT_LT(Took, std::chrono::seconds(11));
    bool Shown = false;
    // The window is still up at this point because the child keeps it for the rest of its 15
    // seconds. Its caption is the one the child gives it, so the two must be changed together.
    for (const TWindowInfo &W : EnumerateWindows())
        Shown = Shown || (W.Caption == L"wchild window" && W.Visible);
    EXPECT_TRUE(Shown);
    // The hidden command processor stays (it was started with /k).
    EXPECT_GE(LivingProcessTree({static_cast<std::uint32_t>(::GetCurrentProcessId())}).size(), 3u);
    EndOwnDescendants();
}

TEST(BatchFile, GivesUpAfterTheTimeOutWhenNoWindowShows)
{
    TScratch Dir(L"batch");
    const std::wstring Bat = Dir.File(L"quiet.bat");
    WriteFileBytes(Bat, "@echo off\r\n\"" + Utf8(Child()) + "\" s:6000\r\n");
    const auto Start = std::chrono::steady_clock::now();
    // A time-out still counts as a successful start, since the program may simply have no window.
    // The upper bound of 5 seconds lies below the child's 6, which shows that the call did not
    // wait for the child to end.
    EXPECT_TRUE(StartBatchFile(Bat, 1500));
    const auto Took = std::chrono::steady_clock::now() - Start;
    EXPECT_GE(Took, std::chrono::milliseconds(1400));
    EXPECT_LT(Took, std::chrono::milliseconds(5000));
    // The file is missing, so this is a failed start and not a time-out, and the result is false.
    EXPECT_FALSE(StartBatchFile(Dir.File(L"missing.bat"), 1500));
    EndOwnDescendants();
}

TEST(BatchFile, TheCommandLineKeepsThePathLiteral)
{
    // With /s cmd removes only the first and the last quote of what follows /k. The inner pair
    // survives, so "C:\a & b\x.bat" stays one quoted path and the ampersand does not split the
    // command. With a single pair, that pair would be removed and the ampersand left bare.
    EXPECT_EQ(BatchCommandLine(L"C:\\Windows\\System32\\cmd.exe", L"C:\\a & b\\x.bat"),
              L"C:\\Windows\\System32\\cmd.exe /s /k \"\"C:\\a & b\\x.bat\"\"");
}
