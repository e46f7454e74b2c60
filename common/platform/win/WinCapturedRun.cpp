#include "WinCapturedRun.h"

#include "WinChildProcess.h"

#include <atomic>
#include <memory>
#include <thread>

namespace WinPlatform {

namespace {

// Raised with every cancel; a run compares it with the value it started with, so a run
// that starts later does not un-cancel the ones still in progress.
std::atomic<unsigned> CancelGeneration{0};
constexpr std::size_t BufferSize = 1 << 16;

void DrainInBackground(std::unique_ptr<TWinChildProcess> Child)
{
    try {
        std::thread([Owned = std::move(Child)] {
            std::vector<char> Buffer(BufferSize);
            std::size_t Size = 0;
            while (!Owned->HasExited())
                Owned->Read(Buffer.data(), Buffer.size(), 100, Size);
            while (Owned->ReadNow(Buffer.data(), Buffer.size(), Size) == TWinChildProcess::TRead::Data) {
            }
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: the child is left to its pipe.
    }
}

} // namespace

void CancelCapturedRuns()
{
    CancelGeneration.fetch_add(1);
}

bool RunCaptured(const std::wstring &Program, const std::vector<std::wstring> &Arguments,
                 const std::function<void(const char *, std::size_t)> &OnData, const TCaptureOptions &Options)
{
    const unsigned Generation = CancelGeneration.load();
    auto Child = std::make_unique<TWinChildProcess>();
    TStartOptions Start;
    Start.ShowWindow = Options.ShowWindow;
    if (!Child->Start(Program, Arguments, Start))
        return false;
    std::vector<char> Buffer(BufferSize);
    std::size_t Size = 0;
    for (;;) {
        if (Child->Read(Buffer.data(), Buffer.size(), Options.IntervalMs, Size) == TWinChildProcess::TRead::Data)
            OnData(Buffer.data(), Size);
        if (Child->HasExited())
            break;
        if (Options.Idle)
            Options.Idle();
        if (CancelGeneration.load() != Generation) {
            DrainInBackground(std::move(Child));
            return true;
        }
    }
    // What it wrote before it ended; a process it started that holds the pipe is not waited for.
    while (Child->ReadNow(Buffer.data(), Buffer.size(), Size) == TWinChildProcess::TRead::Data)
        OnData(Buffer.data(), Size);
    return true;
}

} // namespace WinPlatform
