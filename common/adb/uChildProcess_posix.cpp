#include "uChildProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char **environ;

namespace {

int OpenPidFd(pid_t Pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, Pid, 0));
#else
    (void)Pid;
    return -1;
#endif
}

void CloseFd(int &Fd)
{
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
}

} // namespace

TChildProcess::~TChildProcess()
{
    CloseFd(FReadFd);
    CloseFd(FPidFd);
}

bool TChildProcess::Start(const QString &Program, const QStringList &Arguments)
{
    if (Program.isEmpty() || FPid != 0)
        return false;
    int Fds[2];
    if (::pipe2(Fds, O_CLOEXEC) != 0)
        return false;
    // A larger pipe means fewer reads and hand-offs when the child writes fast.
    (void)::fcntl(Fds[0], F_SETPIPE_SZ, 1 << 20);

    std::vector<QByteArray> Storage;
    Storage.push_back(QFile::encodeName(Program));
    for (const QString &A : Arguments)
        Storage.push_back(A.toLocal8Bit());
    std::vector<char *> Argv;
    for (QByteArray &B : Storage)
        Argv.push_back(B.data());
    Argv.push_back(nullptr);

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&Actions, Fds[1], 1);
    posix_spawn_file_actions_adddup2(&Actions, Fds[1], 2);
    posix_spawnattr_t Attr;
    posix_spawnattr_init(&Attr);
    // Threads of ours may block signals; the child starts with none blocked and defaults.
    sigset_t Empty, All;
    sigemptyset(&Empty);
    sigfillset(&All);
    posix_spawnattr_setsigmask(&Attr, &Empty);
    sigdelset(&All, SIGKILL);
    sigdelset(&All, SIGSTOP);
    posix_spawnattr_setsigdefault(&Attr, &All);
    posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t Pid = 0;
    const int Rc = ::posix_spawnp(&Pid, Argv[0], &Actions, &Attr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attr);
    ::close(Fds[1]);
    if (Rc != 0) {
        ::close(Fds[0]);
        return false;
    }
    FPid = Pid;
    FReadFd = Fds[0];
    FPidFd = OpenPidFd(Pid);
    return true;
}

bool TChildProcess::Reap(bool Wait)
{
    if (FPid == 0)
        return true;
    if (FReaped)
        return true;
    // Look without reaping first; reap under the lock so Kill never sees a stale id.
    siginfo_t Info{};
    const int Options = WEXITED | WNOWAIT | (Wait ? 0 : WNOHANG);
    int Rc;
    do {
        Rc = ::waitid(P_PID, static_cast<id_t>(FPid), &Info, Options);
    } while (Rc != 0 && errno == EINTR);
    if (Rc != 0) {
        // Not our child any more (reaped elsewhere): treat as ended.
        std::lock_guard Lock(FLock);
        FReaped = true;
        return true;
    }
    if (Info.si_pid == 0)
        return false;
    std::lock_guard Lock(FLock);
    int Status = 0;
    while (::waitpid(static_cast<pid_t>(FPid), &Status, 0) < 0 && errno == EINTR) {
    }
    FReaped = true;
    return true;
}

bool TChildProcess::HasExited()
{
    return Reap(false);
}

void TChildProcess::Kill()
{
    std::lock_guard Lock(FLock);
    if (FPid != 0 && !FReaped)
        ::kill(static_cast<pid_t>(FPid), SIGKILL);
}

bool TChildProcess::WaitExit(int TimeoutMs)
{
    if (HasExited())
        return true;
    if (FPidFd >= 0) {
        pollfd P{FPidFd, POLLIN, 0};
        (void)::poll(&P, 1, TimeoutMs);
    } else {
        ::usleep(static_cast<useconds_t>(TimeoutMs) * 1000u);
    }
    return HasExited();
}

TChildProcess::TRead TChildProcess::ReadNow(char *Buffer, std::size_t Capacity, std::size_t &Size)
{
    Size = 0;
    if (FReadFd < 0 || FEnd)
        return TRead::End;
    pollfd P{FReadFd, POLLIN, 0};
    int Rc;
    do {
        Rc = ::poll(&P, 1, 0);
    } while (Rc < 0 && errno == EINTR);
    if (Rc <= 0)
        return TRead::End;
    ssize_t N;
    do {
        N = ::read(FReadFd, Buffer, Capacity);
    } while (N < 0 && errno == EINTR);
    if (N <= 0) {
        FEnd = true;
        return TRead::End;
    }
    Size = static_cast<std::size_t>(N);
    return TRead::Data;
}

TChildProcess::TRead TChildProcess::Read(char *Buffer, std::size_t Capacity, int TimeoutMs, std::size_t &Size)
{
    Size = 0;
    if (FReadFd < 0 || FEnd) {
        WaitExit(TimeoutMs);
        return TRead::End;
    }
    pollfd P[2] = {{FReadFd, POLLIN, 0}, {FPidFd, POLLIN, 0}};
    const nfds_t Count = FPidFd >= 0 && !FReaped ? 2 : 1;
    int Rc;
    do {
        Rc = ::poll(P, Count, TimeoutMs);
    } while (Rc < 0 && errno == EINTR);
    if (Rc <= 0 || (P[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
        return TRead::Nothing;
    ssize_t N;
    do {
        N = ::read(FReadFd, Buffer, Capacity);
    } while (N < 0 && errno == EINTR);
    if (N < 0)
        return TRead::Nothing;
    if (N == 0) {
        FEnd = true;
        return TRead::End;
    }
    Size = static_cast<std::size_t>(N);
    return TRead::Data;
}
