#include "uChildProcess.h"

// A stub for now: nothing starts, so every captured run gives no output.

TChildProcess::~TChildProcess() = default;
bool TChildProcess::Start(const QString &, const QStringList &) { return false; }
TChildProcess::TRead TChildProcess::Read(char *, std::size_t, int, std::size_t &Size)
{
    Size = 0;
    return TRead::End;
}
TChildProcess::TRead TChildProcess::ReadNow(char *, std::size_t, std::size_t &Size)
{
    Size = 0;
    return TRead::End;
}
bool TChildProcess::WaitExit(int) { return true; }
bool TChildProcess::HasExited() { return true; }
void TChildProcess::Kill() {}
bool TChildProcess::Reap(bool) { return true; }
