#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Blocking runs of a program with standard output and error captured, and the one cancel
// that stops every run in progress.
namespace WinPlatform {

// Every run in progress returns at its next check (within one interval); a run that starts
// later is not affected. Safe from any thread.
void CancelCapturedRuns();

struct TCaptureOptions {
    bool ShowWindow = false;
    int IntervalMs = 100;       // how often the cancel (and Idle) is looked at
    std::function<void()> Idle; // called once per interval while the child runs
};

// Runs Program with Arguments (each whole) and passes every byte it writes, in order, to
// OnData until it ends or the runs are cancelled. A cancelled child keeps running; a
// thread of its own reads and drops its further output so it never blocks on a full pipe.
// False when it could not be started (OnData is then never called).
bool RunCaptured(const std::wstring &Program, const std::vector<std::wstring> &Arguments,
                 const std::function<void(const char *, std::size_t)> &OnData, const TCaptureOptions &Options = {});

} // namespace WinPlatform
