// Reading the launch target out of big manifest dumps, beside a plain substring scan of
// the same text measured in the same run.
#include "uAAPTUtils.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

// AActivities activities with a VIEW filter, then one with MAIN: the worst place for it.
QString MakeDump(int AActivities)
{
    QString dump = QStringLiteral("N: android=http://schemas.android.com/apk/res/android\n"
                                  "  E: manifest (line=2)\n"
                                  "    A: package=\"com.example.big\" (Raw: \"com.example.big\")\n"
                                  "    E: application (line=3)\n");
    for (int i = 0; i < AActivities; ++i)
        dump += QStringLiteral("      E: activity (line=%1)\n"
                               "        A: android:name(0x01010003)=\".A%1\" (Raw: \".A%1\")\n"
                               "        E: intent-filter (line=5)\n"
                               "          E: action (line=6)\n"
                               "            A: android:name(0x01010003)=\"android.intent.action.VIEW\"\n")
                    .arg(i);
    dump += QStringLiteral("      E: activity (line=9)\n"
                           "        A: android:name(0x01010003)=\".Last\" (Raw: \".Last\")\n"
                           "        E: intent-filter (line=5)\n"
                           "          E: action (line=6)\n"
                           "            A: android:name(0x01010003)=\"android.intent.action.MAIN\"\n");
    return dump;
}

void BM_GetLaunchParam(benchmark::State &AState)
{
    const QString dump = MakeDump(static_cast<int>(AState.range(0)));
    for (auto _ : AState) {
        const TLunchParam param = GetLaunchParam(dump);
        benchmark::DoNotOptimize(param);
        if (param.ActivityName != QStringLiteral(".Last"))
            AState.SkipWithError("wrong activity");
    }
    AState.SetBytesProcessed(AState.iterations() * dump.size() * 2);
}

void BM_BaselineSubstringScan(benchmark::State &AState)
{
    const QString dump = MakeDump(static_cast<int>(AState.range(0)));
    for (auto _ : AState)
        benchmark::DoNotOptimize(dump.indexOf(QStringLiteral("\"android.intent.action.MAIN\"")));
    AState.SetBytesProcessed(AState.iterations() * dump.size() * 2);
}

} // namespace

BENCHMARK(BM_GetLaunchParam)->Arg(100)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaselineSubstringScan)->Arg(100)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
