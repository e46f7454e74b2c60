// Log lines from a child that writes 200 MB of threadtime lines as fast as it can: how fast
// they reach the reader's owner, beside the raw speed of the same child's pipe.
#include "uChildProcess.h"
#include "uReadADB.h"

#include <QEventLoop>
#include <QMetaObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int Megabytes = 200;
const QString Writer = QStringLiteral(THREADTIME_WRITER_PATH);

// Counts what arrives; the end report (on the reader thread) ends the waiting event loop.
class TCountingOwner : public IFormMain {
public:
    explicit TCountingOwner(QEventLoop *Loop) : FLoop(Loop) {}
    void ReceiveLine(int, const QString &Line) override
    {
        ++Lines;
        Bytes += Line.size() + 1;
    }
    void ReceiveLines(int, const QStringList &Batch) override
    {
        for (const QString &Line : Batch)
            Bytes += Line.size() + 1; // the lines are ASCII: one byte per character, plus LF
        Lines += Batch.size();
        ++Batches;
    }
    void FinishReadLine(int) override
    {
        // Posted before Done is set: once Done is seen the loop may go, and an event posted
        // to a loop that is gone is dropped, while a call on it would not be.
        if (FLoop != nullptr)
            QMetaObject::invokeMethod(FLoop, &QEventLoop::quit, Qt::QueuedConnection);
        Done = true;
    }
    std::int64_t Lines = 0;
    std::int64_t Bytes = 0;
    std::int64_t Batches = 0;
    std::atomic<bool> Done{false};

private:
    QEventLoop *FLoop;
};

void Report(benchmark::State &State, std::int64_t Bytes, std::int64_t Lines, std::int64_t Batches = 0)
{
    if (Batches > 0)
        State.counters["lines_per_call"] = static_cast<double>(Lines) / static_cast<double>(Batches);
    State.SetBytesProcessed(Bytes);
    State.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(Lines), benchmark::Counter::kIsRate);
}

// The main window's way: batches handed to the main thread with a blocking queued call.
void BM_ReaderLinesToMainThread(benchmark::State &State)
{
    std::int64_t Bytes = 0, Lines = 0, Batches = 0;
    MainWindowAlive = true;
    for (auto _ : State) {
        QEventLoop Loop;
        TCountingOwner Owner(&Loop);
        auto Reader = TReadADB::Create(&Owner, Writer, 1, {QString::number(Megabytes)});
        if (!Owner.Done)
            Loop.exec();
        Bytes += Owner.Bytes;
        Lines += Owner.Lines;
        Batches += Owner.Batches;
    }
    Report(State, Bytes, Lines, Batches);
}

// Lines cut and decoded but taken on the reader thread: the cost without the thread switch.
void BM_ReaderLinesDirect(benchmark::State &State)
{
    std::int64_t Bytes = 0, Lines = 0, Batches = 0;
    MainWindowAlive = true;
    for (auto _ : State) {
        TCountingOwner Owner(nullptr);
        auto Reader = TReadADB::Create(&Owner, Writer, 1, {QString::number(Megabytes)},
                                       std::make_shared<TDirectReadADBHandOff>());
        while (!Reader->Finished())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Bytes += Owner.Bytes;
        Lines += Owner.Lines;
        Batches += Owner.Batches;
    }
    Report(State, Bytes, Lines, Batches);
}

// The same child's pipe read with the reader's primitive and buffer size, no line handling.
void BM_RawPipe(benchmark::State &State)
{
    std::int64_t Bytes = 0, Lines = 0;
    std::vector<char> Buffer(128 << 10); // the reader's read size
    for (auto _ : State) {
        TChildProcess Child;
        if (!Child.Start(Writer, {QString::number(Megabytes)})) {
            State.SkipWithError("writer did not start");
            return;
        }
        std::size_t Size = 0;
        for (;;) {
            const TChildProcess::TRead R = Child.Read(Buffer.data(), Buffer.size(), 100, Size);
            if (R == TChildProcess::TRead::Data) {
                Bytes += static_cast<std::int64_t>(Size);
                // A true count of the line ends read, not a guess from the bytes.
                Lines += std::count(Buffer.data(), Buffer.data() + Size, '\n');
            } else if (R == TChildProcess::TRead::End)
                break;
        }
        Child.WaitExit(1000);
    }
    Report(State, Bytes, Lines);
}

} // namespace

BENCHMARK(BM_RawPipe)->Name("raw_pipe_read")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReaderLinesToMainThread)
    ->Name("reader_lines_to_main_thread")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReaderLinesDirect)->Name("reader_lines_on_reader_thread")->Unit(benchmark::kMillisecond)->UseRealTime();
