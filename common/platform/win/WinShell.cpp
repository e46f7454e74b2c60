#include "WinShell.h"

#include "WinChildProcess.h"
#include "WinCommandLine.h"
#include "WinWindows.h"

#include <windows.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace WinPlatform {

namespace {

std::wstring Trim(const std::wstring &S)
{
    std::size_t B = 0, E = S.size();
    while (B < E && S[B] <= L' ')
        ++B;
    while (E > B && S[E - 1] <= L' ')
        --E;
    return S.substr(B, E - B);
}

bool IsFolder(const std::wstring &Path)
{
    const DWORD A = ::GetFileAttributesW(Path.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::wstring &Path)
{
    const DWORD A = ::GetFileAttributesW(Path.c_str());
    return A != INVALID_FILE_ATTRIBUTES && (A & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool ShellExecuteOpen(const std::wstring &File, const std::wstring &Parameters, int Show)
{
    // ShellExecuteW returns a value above 32 on success.
    const auto Result = reinterpret_cast<std::intptr_t>(::ShellExecuteW(
        nullptr, L"open", File.c_str(), Parameters.empty() ? nullptr : Parameters.c_str(), nullptr, Show));
    return Result > 32;
}

} // namespace

bool ShellOpen(const std::wstring &Document)
{
    return !Document.empty() && ShellExecuteOpen(Document, std::wstring(), SW_SHOW);
}

bool ShellOpenProgram(const std::wstring &Program, const std::vector<std::wstring> &Arguments)
{
    return !Program.empty() && ShellExecuteOpen(Program, JoinArguments(Arguments), SW_SHOWNORMAL);
}

std::wstring GetAssociatedProgram(const std::wstring &Extension)
{
    if (Extension.empty())
        return {};
    const ASSOCF Flags = ASSOCF_NOTRUNCATE | ASSOCF_REMAPRUNDLL;
    DWORD Length = 0;
    if (::AssocQueryStringW(Flags, ASSOCSTR_EXECUTABLE, Extension.c_str(), nullptr, nullptr, &Length) != S_FALSE ||
        Length == 0)
        return {};
    std::wstring Text(Length, L'\0');
    if (::AssocQueryStringW(Flags, ASSOCSTR_EXECUTABLE, Extension.c_str(), nullptr, Text.data(), &Length) != S_OK)
        return {};
    Text.resize(Length > 0 ? Length - 1 : 0); // the length counts the terminating zero
    return Trim(Text.c_str());
}

std::wstring ExpandEnvironment(const std::wstring &Text)
{
    const DWORD Needed = ::ExpandEnvironmentStringsW(Text.c_str(), nullptr, 0);
    if (Needed == 0)
        return Text;
    std::wstring Out(Needed, L'\0');
    const DWORD Got = ::ExpandEnvironmentStringsW(Text.c_str(), Out.data(), Needed);
    if (Got == 0 || Got > Needed)
        return Text;
    Out.resize(Got - 1);
    return Out;
}

std::wstring CanonicalPath(const std::wstring &Path)
{
    const DWORD Needed = ::GetFullPathNameW(Path.c_str(), 0, nullptr, nullptr);
    if (Needed == 0)
        return Path;
    std::wstring Out(Needed, L'\0');
    const DWORD Got = ::GetFullPathNameW(Path.c_str(), Needed, Out.data(), nullptr);
    if (Got == 0 || Got >= Needed)
        return Path;
    Out.resize(Got);
    return Trim(Out);
}

bool IsWow64()
{
    BOOL Wow = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &Wow) && Wow;
}

std::wstring GetNativeCmdPath()
{
    return Trim(ExpandEnvironment(IsWow64() ? L"%windir%\\Sysnative\\cmd.exe" : L"%windir%\\System32\\cmd.exe"));
}

bool OpenCommandPrompt(const std::wstring &Folder)
{
    if (Folder.empty() || !IsFolder(Folder))
        return false;
    // The working folder is set as well: cmd expands %names% even inside quotes, so the
    // prompt is in the right place whatever cd makes of such a folder name.
    TDetachedOptions Options;
    Options.ShowCommand = SW_SHOW;
    Options.NewConsole = true;
    Options.WorkingFolder = Folder;
    const std::wstring Cmd = GetNativeCmdPath();
    const bool Plain = Folder.find_first_of(L"%\"") == std::wstring::npos;
    return StartDetachedCommandLine(Cmd, Plain ? L"cmd /K cd /d \"" + Folder + L"\"" : L"cmd /K", Options);
}

bool StartInNewConsole(const std::wstring &Title, const std::wstring &Program,
                       const std::vector<std::wstring> &Arguments, std::uint32_t *ProcessId,
                       const std::wstring &WorkingFolder)
{
    if (Program.empty())
        return false;
    TDetachedOptions Options;
    Options.ShowCommand = SW_SHOWNORMAL;
    Options.NewConsole = true;
    Options.Title = Title;
    Options.WorkingFolder = WorkingFolder;
    return StartDetached(Program, Arguments, Options, ProcessId);
}

std::wstring BatchCommandLine(const std::wstring &CmdPath, const std::wstring &BatchPath)
{
    // With /s cmd drops the outer pair and keeps the inner quotes, so blanks and & | ( ) ^
    // in the path are taken literally whatever else the line holds.
    return QuoteArgument(CmdPath) + L" /s /k \"\"" + BatchPath + L"\"\"";
}

bool StartBatchFile(const std::wstring &BatchPath, int TimeoutMs)
{
    const std::wstring Path = Trim(BatchPath);
    if (Path.empty() || !IsFile(Path))
        return false;
    const std::wstring Cmd = GetNativeCmdPath();
    // A hidden console of its own, as a console program started from a window gets: with
    // /k the command processor then waits there for input and stays, and whatever the batch
    // file starts inherits that console instead of opening one.
    TDetachedOptions Options;
    Options.ShowCommand = SW_HIDE;
    Options.NewConsole = true;
    std::uint32_t Pid = 0;
    void *Process = nullptr;
    if (!StartDetachedCommandLine(Cmd, BatchCommandLine(Cmd, Path), Options, &Pid, &Process))
        return false;
    ::WaitForInputIdle(static_cast<HANDLE>(Process), 1000);
    // A launcher may start the program through further processes: every one seen below
    // the command processor is remembered while it lives.
    std::set<std::uint32_t> Known{Pid};
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (std::chrono::steady_clock::now() < Deadline) {
        Known = LivingProcessTree(Known);
        if (Known.empty())
            break;
        std::set<std::uint32_t> Children = Known;
        Children.erase(Pid); // the hidden command processor's own console does not count
        if (!Children.empty() && HasVisibleWindow(Children))
            break;
        // A short pause between passes keeps a core from spinning for the whole wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::CloseHandle(static_cast<HANDLE>(Process));
    return true;
}

} // namespace WinPlatform
