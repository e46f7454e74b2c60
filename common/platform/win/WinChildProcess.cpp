#include "WinChildProcess.h"

#include "WinCommandLine.h"

#include <windows.h>

#include <algorithm>
#include <memory>

namespace WinPlatform {

namespace {

// A larger pipe means fewer reads when the child writes fast, and a child that writes
// between two polls seldom has to wait.
constexpr DWORD PipeSize = 1 << 20;

void CloseHandleOnce(void *&Handle)
{
    if (Handle != nullptr && Handle != INVALID_HANDLE_VALUE)
        ::CloseHandle(Handle);
    Handle = nullptr;
}

HANDLE InheritableCopy(HANDLE Handle)
{
    HANDLE Copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), Handle, ::GetCurrentProcess(), &Copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return Copy;
}

HANDLE OpenNullDevice(DWORD Access)
{
    SECURITY_ATTRIBUTES Sa{sizeof(Sa), nullptr, TRUE};
    HANDLE H = ::CreateFileW(L"NUL", Access, FILE_SHARE_READ | FILE_SHARE_WRITE, &Sa, OPEN_EXISTING, 0, nullptr);
    return H == INVALID_HANDLE_VALUE ? nullptr : H;
}

// The child inherits only the handles it is given, never those other threads of ours
// have made inheritable for their own children at the same moment.
class TInheritList {
public:
    explicit TInheritList(std::vector<HANDLE> Handles) : FHandles(std::move(Handles))
    {
        SIZE_T Size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &Size);
        FStorage = std::make_unique<char[]>(Size);
        auto *List = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(FStorage.get());
        if (!::InitializeProcThreadAttributeList(List, 1, 0, &Size))
            return;
        FInitialised = true;
        if (::UpdateProcThreadAttribute(List, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, FHandles.data(),
                                        FHandles.size() * sizeof(HANDLE), nullptr, nullptr))
            FList = List;
    }
    ~TInheritList()
    {
        if (FInitialised)
            ::DeleteProcThreadAttributeList(reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(FStorage.get()));
    }
    TInheritList(const TInheritList &) = delete;
    TInheritList &operator=(const TInheritList &) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST Get() const { return FList; }

private:
    std::vector<HANDLE> FHandles;
    std::unique_ptr<char[]> FStorage;
    bool FInitialised = false;
    LPPROC_THREAD_ATTRIBUTE_LIST FList = nullptr;
};

// CreateProcessW may write into the command line, so it gets a copy of its own.
bool Create(const std::wstring &ApplicationName, const std::wstring &CommandLine, DWORD Flags, STARTUPINFOEXW &Startup,
            const std::wstring &WorkingFolder, bool Inherit, PROCESS_INFORMATION &Info)
{
    std::vector<wchar_t> Line(CommandLine.begin(), CommandLine.end());
    Line.push_back(L'\0');
    if (Startup.lpAttributeList != nullptr)
        Flags |= EXTENDED_STARTUPINFO_PRESENT;
    else
        Startup.StartupInfo.cb = sizeof(STARTUPINFOW);
    return ::CreateProcessW(ApplicationName.empty() ? nullptr : ApplicationName.c_str(), Line.data(), nullptr, nullptr,
                            Inherit ? TRUE : FALSE, Flags | CREATE_UNICODE_ENVIRONMENT, nullptr,
                            WorkingFolder.empty() ? nullptr : WorkingFolder.c_str(), &Startup.StartupInfo,
                            &Info) != FALSE;
}

} // namespace

TWinChildProcess::~TWinChildProcess()
{
    CloseHandleOnce(FReadPipe);
    CloseHandleOnce(FProcess);
}

bool TWinChildProcess::Start(const std::wstring &Program, const std::vector<std::wstring> &Arguments,
                             const TStartOptions &Options)
{
    if (Program.empty() || FProcess != nullptr)
        return false;
    HANDLE Read = nullptr, Write = nullptr;
    if (!::CreatePipe(&Read, &Write, nullptr, PipeSize))
        return false;
    // Only the child's copies are inheritable: our read end must never reach a child.
    HANDLE ChildWrite = InheritableCopy(Write);
    ::CloseHandle(Write);
    HANDLE ChildInput = OpenNullDevice(GENERIC_READ);
    if (ChildWrite == nullptr || ChildInput == nullptr) {
        ::CloseHandle(Read);
        if (ChildWrite != nullptr)
            ::CloseHandle(ChildWrite);
        if (ChildInput != nullptr)
            ::CloseHandle(ChildInput);
        return false;
    }

    STARTUPINFOEXW Startup{};
    Startup.StartupInfo.cb = sizeof(Startup);
    Startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    Startup.StartupInfo.wShowWindow = static_cast<WORD>(Options.ShowWindow ? SW_SHOW : SW_HIDE);
    Startup.StartupInfo.hStdInput = ChildInput;
    Startup.StartupInfo.hStdOutput = ChildWrite;
    Startup.StartupInfo.hStdError = ChildWrite;
    TInheritList Inherit({ChildWrite, ChildInput});
    Startup.lpAttributeList = Inherit.Get();

    FCommandLine = BuildCommandLine(Program, Arguments);
    PROCESS_INFORMATION Info{};
    const DWORD Flags = Options.ShowWindow ? 0 : CREATE_NO_WINDOW;
    const bool Started = Create(std::wstring(), FCommandLine, Flags, Startup, Options.WorkingFolder, true, Info);
    // Our copies of the child's ends go at once: the pipe ends when the child's last one closes.
    ::CloseHandle(ChildWrite);
    ::CloseHandle(ChildInput);
    if (!Started) {
        ::CloseHandle(Read);
        return false;
    }
    ::CloseHandle(Info.hThread);
    FProcess = Info.hProcess;
    FPid = Info.dwProcessId;
    FReadPipe = Read;
    return true;
}

TWinChildProcess::TRead TWinChildProcess::ReadAvailable(char *Buffer, std::size_t Capacity, std::size_t &Size)
{
    Size = 0;
    if (FReadPipe == nullptr || FEnd)
        return TRead::End;
    DWORD Available = 0;
    if (!::PeekNamedPipe(FReadPipe, nullptr, 0, nullptr, &Available, nullptr)) {
        FEnd = true; // broken: every writer has closed it
        return TRead::End;
    }
    if (Available == 0)
        return TRead::Nothing;
    const DWORD Want = static_cast<DWORD>(std::min<std::size_t>({Capacity, Available, 1u << 30}));
    DWORD Got = 0;
    if (!::ReadFile(FReadPipe, Buffer, Want, &Got, nullptr)) {
        if (::GetLastError() == ERROR_BROKEN_PIPE)
            FEnd = true;
        return FEnd ? TRead::End : TRead::Nothing;
    }
    Size = Got;
    return Got > 0 ? TRead::Data : TRead::Nothing;
}

TWinChildProcess::TRead TWinChildProcess::Read(char *Buffer, std::size_t Capacity, int TimeoutMs, std::size_t &Size)
{
    // Anonymous pipes cannot be waited on: look, then sleep on the process handle in slices
    // that grow while nothing comes, so a busy child is read at once and an idle one costs little.
    const ULONGLONG Deadline = ::GetTickCount64() + static_cast<ULONGLONG>(std::max(TimeoutMs, 0));
    DWORD Slice = 1;
    for (;;) {
        const TRead Result = ReadAvailable(Buffer, Capacity, Size);
        if (Result != TRead::Nothing)
            return Result;
        const ULONGLONG Now = ::GetTickCount64();
        if (Now >= Deadline)
            return TRead::Nothing;
        const DWORD Wait = static_cast<DWORD>(std::min<ULONGLONG>(Slice, Deadline - Now));
        if (FProcess != nullptr && ::WaitForSingleObject(FProcess, Wait) == WAIT_OBJECT_0) {
            // Ended: what it wrote last is in the pipe already.
            return ReadAvailable(Buffer, Capacity, Size);
        }
        if (FProcess == nullptr)
            ::Sleep(Wait);
        Slice = std::min<DWORD>(Slice * 2, 20);
    }
}

TWinChildProcess::TRead TWinChildProcess::ReadNow(char *Buffer, std::size_t Capacity, std::size_t &Size)
{
    const TRead Result = ReadAvailable(Buffer, Capacity, Size);
    return Result == TRead::Nothing ? TRead::End : Result;
}

bool TWinChildProcess::WaitExit(int TimeoutMs)
{
    if (FProcess == nullptr)
        return true;
    return ::WaitForSingleObject(FProcess, static_cast<DWORD>(std::max(TimeoutMs, 0))) == WAIT_OBJECT_0;
}

bool TWinChildProcess::HasExited()
{
    return WaitExit(0);
}

void TWinChildProcess::Kill()
{
    if (FProcess != nullptr && !HasExited())
        ::TerminateProcess(FProcess, 0);
}

long TWinChildProcess::ExitCode()
{
    DWORD Code = 0;
    if (FProcess == nullptr || !HasExited() || !::GetExitCodeProcess(FProcess, &Code))
        return -1;
    return static_cast<long>(Code);
}

bool StartDetachedCommandLine(const std::wstring &ApplicationName, const std::wstring &CommandLine,
                              const TDetachedOptions &Options, std::uint32_t *ProcessId, void **ProcessHandle)
{
    if (ProcessId != nullptr)
        *ProcessId = 0;
    if (ProcessHandle != nullptr)
        *ProcessHandle = nullptr;
    if (CommandLine.empty())
        return false;
    STARTUPINFOEXW Startup{};
    Startup.StartupInfo.cb = sizeof(Startup);
    Startup.StartupInfo.dwFlags = STARTF_USESHOWWINDOW;
    Startup.StartupInfo.wShowWindow = static_cast<WORD>(Options.ShowCommand);
    std::vector<wchar_t> Title(Options.Title.begin(), Options.Title.end());
    Title.push_back(L'\0');
    if (!Options.Title.empty())
        Startup.StartupInfo.lpTitle = Title.data();
    DWORD Flags = 0;
    HANDLE Input = nullptr, Output = nullptr;
    std::unique_ptr<TInheritList> Inherit;
    if (Options.NewConsole) {
        // Its own console: the console's handles, not ours.
        Flags = CREATE_NEW_CONSOLE;
    } else {
        // Nobody reads it: the null device, never our own handles (a GUI program has none).
        Input = OpenNullDevice(GENERIC_READ);
        Output = OpenNullDevice(GENERIC_WRITE);
        if (Input != nullptr && Output != nullptr) {
            Startup.StartupInfo.dwFlags |= STARTF_USESTDHANDLES;
            Startup.StartupInfo.hStdInput = Input;
            Startup.StartupInfo.hStdOutput = Output;
            Startup.StartupInfo.hStdError = Output;
            Inherit = std::make_unique<TInheritList>(std::vector<HANDLE>{Input, Output});
            Startup.lpAttributeList = Inherit->Get();
        }
        Flags = Options.NoWindow ? CREATE_NO_WINDOW : 0;
    }
    const bool UseHandles = (Startup.StartupInfo.dwFlags & STARTF_USESTDHANDLES) != 0;
    PROCESS_INFORMATION Info{};
    const bool Started = Create(ApplicationName, CommandLine, Flags, Startup, Options.WorkingFolder, UseHandles, Info);
    if (Input != nullptr)
        ::CloseHandle(Input);
    if (Output != nullptr)
        ::CloseHandle(Output);
    if (!Started)
        return false;
    ::CloseHandle(Info.hThread);
    if (ProcessId != nullptr)
        *ProcessId = Info.dwProcessId;
    if (ProcessHandle != nullptr)
        *ProcessHandle = Info.hProcess;
    else
        ::CloseHandle(Info.hProcess);
    return true;
}

bool StartDetached(const std::wstring &Program, const std::vector<std::wstring> &Arguments,
                   const TDetachedOptions &Options, std::uint32_t *ProcessId)
{
    if (Program.empty())
        return false;
    return StartDetachedCommandLine(std::wstring(), BuildCommandLine(Program, Arguments), Options, ProcessId);
}

} // namespace WinPlatform
