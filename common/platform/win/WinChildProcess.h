#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A child process whose standard output and error go to one pipe that we read; its standard
// input is the null device. Windows API only, so it builds and is tested without Qt.
namespace WinPlatform {

struct TStartOptions {
    bool ShowWindow = false;    // false: SW_HIDE and no console window (CREATE_NO_WINDOW)
    std::wstring WorkingFolder; // empty: ours
};

class TWinChildProcess {
public:
    enum class TRead { Data, Nothing, End };

    TWinChildProcess() = default;
    ~TWinChildProcess(); // closes our handles; a child still running is left alone
    TWinChildProcess(const TWinChildProcess &) = delete;
    TWinChildProcess &operator=(const TWinChildProcess &) = delete;

    // Starts Program with Arguments, each reaching the child whole (quoted by the
    // CommandLineToArgvW rules). Program without a folder is searched as CreateProcessW does.
    bool Start(const std::wstring &Program, const std::vector<std::wstring> &Arguments,
               const TStartOptions &Options = {});

    // Waits at most TimeoutMs for output or the child's end, then reads what is there (up to
    // Capacity bytes). Data: Size bytes read; Nothing: no output now; End: every writer has
    // closed the pipe.
    TRead Read(char *Buffer, std::size_t Capacity, int TimeoutMs, std::size_t &Size);
    // Reads without waiting; End also when nothing is left now.
    TRead ReadNow(char *Buffer, std::size_t Capacity, std::size_t &Size);
    // Waits at most TimeoutMs for the child to end; true once it has ended.
    bool WaitExit(int TimeoutMs);
    bool HasExited();
    // Ends the child at once through its handle (so never another process that got its id).
    void Kill();
    // The exit code once ended; -1 before or when unknown.
    long ExitCode();
    std::uint32_t ProcessId() const { return FPid; }
    // The command line the child was started with.
    const std::wstring &CommandLine() const { return FCommandLine; }

private:
    TRead ReadAvailable(char *Buffer, std::size_t Capacity, std::size_t &Size);
    void *FProcess = nullptr;
    void *FReadPipe = nullptr;
    std::uint32_t FPid = 0;
    bool FEnd = false;
    std::wstring FCommandLine;
};

// Starts Program with Arguments without a pipe and without waiting (standard handles of
// the null device unless NewConsole). ShowCommand: a SW_ value. NewConsole: a console window
// of its own titled Title (empty: the system's title). ProcessId gets its id. False when it
// could not be started.
struct TDetachedOptions {
    int ShowCommand = 1; // SW_SHOWNORMAL
    bool NewConsole = false;
    bool NoWindow = false; // console programs: no console window at all
    std::wstring Title;
    std::wstring WorkingFolder;
};
bool StartDetached(const std::wstring &Program, const std::vector<std::wstring> &Arguments,
                   const TDetachedOptions &Options = {}, std::uint32_t *ProcessId = nullptr);
// The same with a finished command line (ApplicationName may be empty: taken from it).
bool StartDetachedCommandLine(const std::wstring &ApplicationName, const std::wstring &CommandLine,
                              const TDetachedOptions &Options, std::uint32_t *ProcessId = nullptr,
                              void **ProcessHandle = nullptr);

} // namespace WinPlatform
