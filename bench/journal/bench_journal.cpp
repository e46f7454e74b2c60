// What writing every session to its session file costs: the main thread's share (queueing
// each hand-over's lines) next to today's ingest of the same lines (parse and append), and
// the writer thread's throughput to disk. 1 M generated threadtime lines of about 130
// bytes, in hand-overs of 256 lines; the session file goes to the system's temporary folder.
#include "uLogLineList.h"
#include "uSessionFolder.h"
#include "uSessionJournal.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Lines = 1'000'000;
constexpr int HandOver = 256;

const std::vector<QStringList> &Batches()
{
    static const std::vector<QStringList> Made = [] {
        std::mt19937 Random(17);
        const char *const Tags[] = {"ActivityManager", "chatty  ", "WindowManager", "NetworkController", "Zygote  "};
        const char *const Words[] = {"start",           "proc", "for",       "activity",
                                     "com.example.app", "pid=", "uid=10087", "done"};
        std::vector<QStringList> Batches;
        QStringList Batch;
        char Head[96];
        for (int I = 0; I < Lines; ++I) {
            const unsigned Ms = unsigned(I) * 7u;
            std::snprintf(Head, sizeof Head, "06-17 %02u:%02u:%02u.%03u %5u %5u %c %s: ", Ms / 3600000 % 24,
                          Ms / 60000 % 60, Ms / 1000 % 60, Ms % 1000, unsigned(1000 + Random() % 300),
                          unsigned(1000 + Random() % 900), "VDIWE"[Random() % 5], Tags[Random() % 5]);
            QString Line = QString::fromLatin1(Head);
            while (Line.size() < 100 + int(Random() % 60))
                Line += QLatin1StringView(Words[Random() % 8]) + QLatin1Char(' ');
            Batch << Line;
            if (Batch.size() == HandOver) {
                Batches.push_back(Batch);
                Batch.clear();
            }
        }
        if (!Batch.isEmpty())
            Batches.push_back(Batch);
        return Batches;
    }();
    return Made;
}

qint64 TextBytes()
{
    qint64 Bytes = 0;
    for (const QStringList &Batch : Batches())
        for (const QString &Line : Batch)
            Bytes += Line.size() + 2;
    return Bytes;
}

// The whole million may wait: these measure the writer, not the cap that protects memory.
TSessionJournal::TOptions Uncapped()
{
    TSessionJournal::TOptions Options;
    Options.MaxWaitingChars = qsizetype(1) << 40;
    return Options;
}

QString NewSessionPath()
{
    static const QTemporaryDir Dir;
    return TSessionFolder(Dir.filePath(QStringLiteral("sessions")))
        .NewSessionPath(QStringLiteral("bench"), QDateTime::currentDateTime());
}

// Ends the journal and removes its file, outside the timing: freeing the file's pages
// costs as much as a good part of what is measured.
void FinishAndRemove(benchmark::State &AState, TSessionJournal &AJournal)
{
    AState.PauseTiming();
    QFile::remove(AJournal.Finish());
    AState.ResumeTiming();
}

// Today's ingest on the main thread: every hand-over parsed and appended.
void BM_Ingest_AddLines(benchmark::State &AState)
{
    const auto &All = Batches();
    for (auto _ : AState) {
        TLogLineList List;
        for (const QStringList &Batch : All)
            List.AddLines(Batch);
        benchmark::DoNotOptimize(List.Count());
    }
    AState.SetItemsProcessed(AState.iterations() * Lines);
}

// The same with every hand-over also queued for the session file: the main thread's time,
// with the writer working beside it. The writer's end (Finish) is outside the timing and
// measured on its own (finish_s: what was left to write when the last line was queued).
void BM_Ingest_AddLinesAndJournal(benchmark::State &AState)
{
    const auto &All = Batches();
    double FinishSeconds = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Journal = TSessionJournal::Open(NewSessionPath(), {}, nullptr, Uncapped());
        AState.ResumeTiming();
        TLogLineList List;
        for (const QStringList &Batch : All) {
            List.AddLines(Batch);
            Journal->Append(Batch);
        }
        benchmark::DoNotOptimize(List.Count());
        AState.PauseTiming();
        QElapsedTimer Timer;
        Timer.start();
        QFile::remove(Journal->Finish());
        FinishSeconds += Timer.nsecsElapsed() / 1e9;
        AState.ResumeTiming();
    }
    AState.counters["finish_s"] = FinishSeconds / double(AState.iterations());
    AState.SetItemsProcessed(AState.iterations() * Lines);
}

// The same with the writer held back until the end: what the main thread pays for the
// queueing alone, without a writer working beside it.
void BM_Ingest_AddLinesAndJournalWriterAfter(benchmark::State &AState)
{
    const auto &All = Batches();
    TSessionJournal::TOptions HeldBack = Uncapped();
    HeldBack.FlushInterval = std::chrono::hours(1);
    HeldBack.BatchChars = qsizetype(1) << 40;
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Journal = TSessionJournal::Open(NewSessionPath(), {}, nullptr, HeldBack);
        AState.ResumeTiming();
        TLogLineList List;
        for (const QStringList &Batch : All) {
            List.AddLines(Batch);
            Journal->Append(Batch);
        }
        benchmark::DoNotOptimize(List.Count());
        FinishAndRemove(AState, *Journal);
    }
    AState.SetItemsProcessed(AState.iterations() * Lines);
}

// Only the main thread's share of the session file: queueing the hand-overs.
void BM_JournalAppendOnly(benchmark::State &AState)
{
    const auto &All = Batches();
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Journal = TSessionJournal::Open(NewSessionPath(), {}, nullptr, Uncapped());
        AState.ResumeTiming();
        for (const QStringList &Batch : All)
            Journal->Append(Batch);
        FinishAndRemove(AState, *Journal);
    }
    AState.SetItemsProcessed(AState.iterations() * Lines);
}

// The writer end to end: every line encoded and written, the file closed and renamed.
void BM_JournalToDisk(benchmark::State &AState)
{
    const auto &All = Batches();
    for (auto _ : AState) {
        AState.PauseTiming();
        auto Journal = TSessionJournal::Open(NewSessionPath(), {}, nullptr, Uncapped());
        AState.ResumeTiming();
        for (const QStringList &Batch : All)
            Journal->Append(Batch);
        const QString Written = Journal->Finish();
        if (Journal->Failed())
            AState.SkipWithError(qPrintable(Journal->FailReason()));
        AState.PauseTiming();
        QFile::remove(Written);
        AState.ResumeTiming();
    }
    AState.SetItemsProcessed(AState.iterations() * Lines);
    AState.SetBytesProcessed(AState.iterations() * TextBytes());
}

} // namespace

BENCHMARK(BM_Ingest_AddLines)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ingest_AddLinesAndJournal)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ingest_AddLinesAndJournalWriterAfter)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JournalAppendOnly)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JournalToDisk)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
