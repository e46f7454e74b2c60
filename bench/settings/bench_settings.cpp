// Settings save with a large history section whose keys are not 0..n-1 (what other
// tools or older runs leave behind): the cost per save must grow linearly with the size.
#include "uIniFile.h"
#include "uIniManager.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_SaveWithScatteredHistoryKeys(benchmark::State &AState)
{
    const auto entries = int(AState.range(0));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Brindlecott/androidQuillon"));
    QDir().mkpath(folder);
    {
        QByteArray text = "[history]\n";
        for (int i = 0; i < entries; ++i)
            text += QByteArray::number(i * 7 + 100000) + "=com.example.app" + QByteArray::number(i) + "\n";
        QFile file(folder + QStringLiteral("/quillon2.ini"));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
    TIniManager ini(folder, QSize(1920, 1080));
    ini.SetSaveOnDestroy(false);
    QStringList history;
    ini.SetAppNames(history);
    ini.GetAppNames(history);
    for (auto _ : AState)
        ini.Save();
    AState.SetItemsProcessed(AState.iterations() * entries);
}
BENCHMARK(BM_SaveWithScatteredHistoryKeys)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
