// The crash search and the app filter over 10 M generated threadtime rows. The app
// filter's re-filter is timed beside a PID filter's in the same run ("x_pid").
#include "uAppFollow.h"
#include "uCrashFinder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr std::int32_t Rows = 10'000'000;

// 10 M lines of a busy device: thirteen processes, one app that restarts every 2 M lines
// with a new id, and a crash of each kind near the very end only, so a search from the
// top reads nearly every row.
struct TBigLog {
    TLogFilter Filter;
    TDisplayLogLineList List{&Filter};

    TBigLog()
    {
        Filter.SetLevel(TLogLevelSet::All());
        std::mt19937 random(7);
        static constexpr const char *Tags[] = {"ActivityManager", "PackageManager", "chatty",
                                               "Zygote",          "OpenGLRenderer", "Choreographer",
                                               "wpa_supplicant",  "SurfaceFlinger", "App"};
        static constexpr const char *Bodies[] = {"Skipped 31 frames! The application may be doing too much work",
                                                 "Displayed com.example.app/.Main: +412ms",
                                                 "Process state changed",
                                                 "Accessing hidden method Landroid/view/View;->mKeyedTags",
                                                 "uid=10123 (com.example.app) identical 3 lines",
                                                 "Start of a long line"};
        int appPid = 20000;
        char line[256];
        for (std::int32_t i = 0; i < Rows; ++i) {
            if (i % 2'000'000 == 0) {
                appPid += 17;
                std::snprintf(line, sizeof line,
                              "06-17 10:00:00.000  1000  1010 I ActivityManager: Start proc %d:com.example.app/u0a12 "
                              "for activity",
                              appPid);
            } else if (i >= Rows - 4) {
                static constexpr const char *Crashes[] = {
                    "E AndroidRuntime: FATAL EXCEPTION: main", "E ActivityManager: ANR in com.example.app",
                    "F DEBUG   : *** *** *** *** *** *** *** ***",
                    "I ActivityManager: Process com.example.app (pid 1) has died"};
                std::snprintf(line, sizeof line, "06-17 10:00:00.000  1000  1010 %s", Crashes[i - (Rows - 4)]);
            } else {
                const unsigned r = random();
                // Thirteen processes with equal shares; the app is one of them.
                const unsigned slot = r % 13;
                const int pid = slot == 12 ? appPid : static_cast<int>(100 + slot * 97);
                std::snprintf(line, sizeof line, "06-17 10:%02u:%02u.%03u %5d %5d %c %s: %s", (r >> 3) % 60,
                              (r >> 9) % 60, (r >> 15) % 1000, pid, pid + static_cast<int>((r >> 20) % 3),
                              "VDIWE"[(r >> 4) % 5], Tags[(r >> 11) % 9], Bodies[(r >> 17) % 6]);
            }
            List.AddUtf8(line);
        }
        List.UpdateDisplayLog();
    }
};

TBigLog &BigLog()
{
    static TBigLog log;
    return log;
}

double Seconds(const std::function<void()> &AWork)
{
    const auto t0 = std::chrono::steady_clock::now();
    AWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FindCrash10M(benchmark::State &AState)
{
    TBigLog &log = BigLog();
    RowIndex found;
    for (auto _ : AState) {
        found = FindCrash(log.List, RowIndex(0), TSearchDirection::Down);
        benchmark::DoNotOptimize(found);
    }
    AState.counters["row"] = found.Value;
    AState.SetItemsProcessed(AState.iterations() * Rows);
}

void BM_FindCrashUp10M(benchmark::State &AState)
{
    TBigLog &log = BigLog();
    RowIndex found;
    for (auto _ : AState) {
        found = FindCrash(log.List, RowIndex(Rows - 5), TSearchDirection::Up);
        benchmark::DoNotOptimize(found);
    }
    AState.counters["row"] = found.Value;
    AState.SetItemsProcessed(AState.iterations() * Rows);
}

void BM_CountCrashes10M(benchmark::State &AState)
{
    TBigLog &log = BigLog();
    std::int32_t count = 0;
    for (auto _ : AState) {
        count = CountCrashes(log.List, RowIndex(0), RowIndex(Rows));
        benchmark::DoNotOptimize(count);
    }
    AState.counters["crashes"] = count;
    AState.SetItemsProcessed(AState.iterations() * Rows);
}

// One iteration: a PID filter's re-filter, then the app filter's; the app's time is
// measured, the ratio of the two is reported.
void BM_Refilter10M_AppVsPid(benchmark::State &AState)
{
    TBigLog &log = BigLog();
    double pidSeconds = 0;
    double appSeconds = 0;
    double scanSeconds = 0;
    std::int32_t pidRows = 0;
    std::int32_t appRows = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        log.Filter.SetAppPids(nullptr);
        log.List.SetTestWatcher(nullptr);
        // A process with as many rows as the app has over all its restarts.
        log.Filter.SetPID(QStringLiteral("100"));
        pidSeconds += Seconds([&] {
            log.List.ClearDisplayLog();
            log.List.UpdateDisplayLog();
        });
        pidRows = log.List.DisplayLogCount();
        log.Filter.SetPID(QString());
        auto follow = std::make_unique<TAppFollow>(QStringLiteral("com.example.app"));
        AState.ResumeTiming();
        // Setting the app filter: the stream's notes of all records (timed on its own), then the re-filter.
        scanSeconds += Seconds([&] { follow->ScanUpTo(log.List.Lines(), log.List.LogCount(), 0); });
        const auto t0 = std::chrono::steady_clock::now();
        log.Filter.SetAppPids(&follow->Pids());
        log.List.SetTestWatcher(follow.get());
        log.List.ClearDisplayLog();
        log.List.UpdateDisplayLog();
        appSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        AState.PauseTiming();
        appRows = log.List.DisplayLogCount();
        log.Filter.SetAppPids(nullptr);
        log.List.SetTestWatcher(nullptr);
        AState.ResumeTiming();
    }
    const double n = static_cast<double>(AState.iterations());
    AState.counters["pid_ms"] = pidSeconds / n * 1000;
    AState.counters["app_ms"] = appSeconds / n * 1000;
    AState.counters["scan_ms"] = scanSeconds / n * 1000;
    AState.counters["x_pid"] = pidSeconds > 0 ? appSeconds / pidSeconds : 0;
    AState.counters["pid_rows"] = pidRows;
    AState.counters["app_rows"] = appRows;
}

} // namespace

BENCHMARK(BM_FindCrash10M)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCrashUp10M)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountCrashes10M)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refilter10M_AppVsPid)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
