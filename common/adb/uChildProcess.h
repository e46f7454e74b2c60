#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <mutex>

#ifdef _WIN32
namespace WinPlatform {
class TWinChildProcess;
}
#endif

// A child process whose standard output and error go to one pipe that we read; its standard
// input is the null device. The platform layer under captured runs and the adb reader.
class TChildProcess {
public:
    enum class TRead { Data, Nothing, End };

    TChildProcess() = default;
    ~TChildProcess(); // closes our side; a child still running is left alone
    TChildProcess(const TChildProcess &) = delete;
    TChildProcess &operator=(const TChildProcess &) = delete;

    // Starts Program (searched in PATH when it has no separator) with Arguments, no shell.
    bool Start(const QString &Program, const QStringList &Arguments);
    // Windows: show the child's window (SW_SHOW) instead of none; before Start. Else nothing.
    void SetShowWindow(bool Show) { FShowWindow = Show; }

    // Waits at most TimeoutMs for output or the child's end, then reads what is there
    // (up to Capacity bytes) into Buffer. Data: Size bytes read; Nothing: no output now;
    // End: every writer has closed the pipe.
    TRead Read(char *Buffer, std::size_t Capacity, int TimeoutMs, std::size_t &Size);
    // Reads without waiting; End also when nothing is left now.
    TRead ReadNow(char *Buffer, std::size_t Capacity, std::size_t &Size);
    // Waits at most TimeoutMs for the child to end (without output); true once it has ended.
    bool WaitExit(int TimeoutMs);
    // True once the child has ended (it is then reaped; its id is no longer ours).
    bool HasExited();
    // Ends the child at once; nothing when it has already ended.
    void Kill();
    qint64 ProcessId() const { return FPid; }

private:
    bool Reap(bool Wait);
    std::mutex FLock; // Kill against reaping, so a reused process id is never hit
    qint64 FPid = 0;
    bool FReaped = false;
    int FReadFd = -1;
    int FPidFd = -1;
    bool FEnd = false;
    bool FShowWindow = false;
#ifdef _WIN32
    // The Windows core's child; the deleter lives in uChildProcess_win.cpp, where the type is whole.
    struct TWinDelete {
        void operator()(WinPlatform::TWinChildProcess *Child) const;
    };
    std::unique_ptr<WinPlatform::TWinChildProcess, TWinDelete> FWin;
#endif
};
