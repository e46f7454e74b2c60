#include "uChildProcess.h"

#include "WinChildProcess.h"
#include "uWinText.h"

namespace {

TChildProcess::TRead FromCore(WinPlatform::TWinChildProcess::TRead Read)
{
    switch (Read) {
    case WinPlatform::TWinChildProcess::TRead::Data:
        return TChildProcess::TRead::Data;
    case WinPlatform::TWinChildProcess::TRead::Nothing:
        return TChildProcess::TRead::Nothing;
    case WinPlatform::TWinChildProcess::TRead::End:
        break;
    }
    return TChildProcess::TRead::End;
}

} // namespace

void TChildProcess::TWinDelete::operator()(WinPlatform::TWinChildProcess *Child) const
{
    delete Child;
}

TChildProcess::~TChildProcess() = default;

bool TChildProcess::Start(const QString &Program, const QStringList &Arguments)
{
    if (Program.isEmpty() || FWin)
        return false;
    std::unique_ptr<WinPlatform::TWinChildProcess, TWinDelete> Child(new WinPlatform::TWinChildProcess);
    WinPlatform::TStartOptions Options;
    Options.ShowWindow = FShowWindow;
    if (!Child->Start(WidePath(Program), WideList(Arguments), Options))
        return false;
    std::lock_guard Lock(FLock);
    FPid = static_cast<qint64>(Child->ProcessId());
    FWin = std::move(Child);
    return true;
}

TChildProcess::TRead TChildProcess::Read(char *Buffer, std::size_t Capacity, int TimeoutMs, std::size_t &Size)
{
    Size = 0;
    if (!FWin)
        return TRead::End;
    return FromCore(FWin->Read(Buffer, Capacity, TimeoutMs, Size));
}

TChildProcess::TRead TChildProcess::ReadNow(char *Buffer, std::size_t Capacity, std::size_t &Size)
{
    Size = 0;
    if (!FWin)
        return TRead::End;
    return FromCore(FWin->ReadNow(Buffer, Capacity, Size));
}

bool TChildProcess::WaitExit(int TimeoutMs)
{
    return !FWin || FWin->WaitExit(TimeoutMs);
}

bool TChildProcess::HasExited()
{
    return Reap(false);
}

// The process handle keeps the process object, so there is nothing to reap and its id is
// never reused while we hold it.
bool TChildProcess::Reap(bool)
{
    return !FWin || FWin->HasExited();
}

void TChildProcess::Kill()
{
    std::lock_guard Lock(FLock);
    if (FWin)
        FWin->Kill();
}
