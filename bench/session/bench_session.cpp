// bench_session: a logcat session fed by the adb stand-in at full speed, and the main
// thread's longest busy stretch while it runs; then scrolling, select all and a filter
// change with ten million records held.
//
// Figures (counters): lines_per_s reaching the display list and the grid; max_busy_ms, the
// longest stretch the main thread could not react, and max_idle_gap_ms, the longest gap
// between two idle events (targets: < 50 ms in a session, < 100 ms for each operation with
// 10M records). A filter change is measured from the change until the idle passes have
// tested every record (refilter_ms); the _OneUpdate row is the baseline of the same change
// tested in one UpdateDisplayLog.

#include "uDisplayLogLineList.h"
#include "uIniManager.h"
#include "uLogCommands.h"
#include "uLogGrid.h"
#include "uDropDownEdit.h"
#include "uMain.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The longest stretches the main thread could not react: a 1 ms probe timer notes the
// longest gap between two of its firings, and, since the probe wakes the loop every
// millisecond, the longest gap between two idle events (aboutToBlock) is a busy stretch
// too rather than sleep.
class TBusyMeter : public QObject {
public:
    TBusyMeter()
    {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            const auto Now = Clock::now();
            MaxIdleGap = std::max(MaxIdleGap, Now - FLastIdle);
            FLastIdle = Now;
        });
        FProbe.setTimerType(Qt::PreciseTimer);
        FProbe.setInterval(1);
        connect(&FProbe, &QTimer::timeout, this, [this] {
            const auto Now = Clock::now();
            MaxBusy = std::max(MaxBusy, Now - FLastProbe);
            FLastProbe = Now;
        });
        FProbe.start();
        Reset();
    }
    void Reset()
    {
        MaxBusy = {};
        MaxIdleGap = {};
        FLastProbe = FLastIdle = Clock::now();
    }
    double MaxBusyMs() const { return std::chrono::duration<double, std::milli>(MaxBusy).count(); }
    double MaxIdleGapMs() const { return std::chrono::duration<double, std::milli>(MaxIdleGap).count(); }

private:
    QTimer FProbe;
    Clock::duration MaxBusy{};
    Clock::duration MaxIdleGap{};
    Clock::time_point FLastProbe;
    Clock::time_point FLastIdle;
};

void RunLoopFor(int AMs)
{
    QEventLoop Loop;
    QTimer::singleShot(AMs, &Loop, &QEventLoop::quit);
    Loop.exec();
}

template <class Pred>
bool WaitUntil(Pred APred, int ATimeoutMs)
{
    QElapsedTimer Timer;
    Timer.start();
    while (!APred()) {
        if (Timer.elapsed() > ATimeoutMs)
            return false;
        RunLoopFor(50); // coarse, so the wait itself adds few wake-ups
    }
    return true;
}

QString SampleLine(int i)
{
    static const char Levels[] = "VDIWEF";
    static const char *const Tags[] = {"ActivityManager", "WindowManager", "chromium", "SurfaceFlinger", "TestApp"};
    return QStringLiteral("12-31 05:%1:%2.%3  %4  %5 %6 %7: message body number %8 with some payload text")
        .arg(i / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(i / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 1000, 3, 10, QLatin1Char('0'))
        .arg(1000 + i % 97, 5)
        .arg(2000 + i % 13, 5)
        .arg(QLatin1Char(Levels[i % 6]))
        .arg(QLatin1StringView(Tags[i % 5]))
        .arg(i);
}

struct TEnv {
    QTemporaryDir Dir;
    std::unique_ptr<TIniManagerScope> Settings;

    TEnv(int ALines, int ARepeat)
    {
        QFile Log(Dir.filePath(QStringLiteral("logcat.txt")));
        Log.open(QIODevice::WriteOnly);
        QByteArray Bytes;
        for (int i = 0; i < ALines; ++i)
            Bytes += SampleLine(i).toUtf8() + '\n';
        Log.write(Bytes);
        Log.close();
        QFile Scenario(Dir.filePath(QStringLiteral("fakeadb.scenario")));
        Scenario.open(QIODevice::WriteOnly);
        Scenario.write(QStringLiteral("@@ devices\nList of devices attached\nemulator-5554\tdevice\n\n"
                                      "@@ -s emulator-5554 shell getprop\n[ro.boot.serialno]: [E]\n"
                                      "[ro.product.model]: [bench]\n[ro.build.version.release]: [14]\n\n"
                                      "@@ -s * logcat -v threadtime\n!stream logcat.txt repeat=%1 then=wait\n\n"
                                      "@@ *\n!exit 1\n")
                           .arg(ARepeat)
                           .toUtf8());
        Scenario.close();
        qputenv("FAKEADB_SCENARIO", Scenario.fileName().toLocal8Bit());
        qputenv("FAKEADB_RECORD", Dir.filePath(QStringLiteral("fakeadb.record")).toLocal8Bit());
        Settings = std::make_unique<TIniManagerScope>(Dir.filePath(QStringLiteral("settings")), QSize(1280, 1024));
        Settings->Manager().SetADBPath(QStringLiteral(FAKEADB_PATH));
    }
};

void BM_SessionEndToEnd(benchmark::State &State)
{
    const int Lines = 200000;
    const int Repeat = static_cast<int>(State.range(0));
    const int Total = Lines * Repeat;
    TEnv Env(Lines, Repeat);
    double Seconds = 0;
    double MaxBusy = 0;
    double MaxIdleGap = 0;
    for (auto _ : State) {
        TfrmMain W;
        W.resize(1000, 700);
        W.show();
        if (!WaitUntil([&] { return W.Controls().cmbbxMachines->count() == 1 && W.Controls().btnReload->isEnabled(); },
                       10000)) {
            State.SkipWithError("no device");
            return;
        }
        RunLoopFor(50);
        TBusyMeter Meter;
        // A known 30 ms stretch shows that the meter sees one.
        QTimer::singleShot(10, [] {
            QElapsedTimer Busy;
            Busy.start();
            while (Busy.elapsed() < 30) {
            }
        });
        RunLoopFor(100);
        State.counters["calibration_30ms_busy_ms"] = Meter.MaxBusyMs();
        Meter.Reset();
        QElapsedTimer Timer;
        Timer.start();
        W.Controls().btnLogcat->click();
        const bool Done = WaitUntil([&] { return W.Controls().GridLog->RowCount() >= Total; }, 120000);
        Seconds = static_cast<double>(Timer.nsecsElapsed()) / 1e9;
        MaxBusy = Meter.MaxBusyMs();
        MaxIdleGap = Meter.MaxIdleGapMs();
        State.SetIterationTime(Seconds);
        if (!Done) {
            State.SkipWithError("not all lines arrived");
            return;
        }
        W.Controls().btnLogcat->click();
    }
    State.counters["lines"] = Total;
    State.counters["lines_per_s"] = Total / Seconds;
    State.counters["max_busy_ms"] = MaxBusy;
    State.counters["max_idle_gap_ms"] = MaxIdleGap;
}
BENCHMARK(BM_SessionEndToEnd)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

std::int64_t ResidentBytes()
{
    QFile Status(QStringLiteral("/proc/self/status"));
    if (!Status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:"))
            return Line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// One million lines into a fresh window, from logcat (0) or through File > Load (1): the
// memory the window holds afterwards should be the same either way.
void BM_Memory_1MLines(benchmark::State &State)
{
    const bool FromFile = State.range(0) == 1;
    const int Count = 1'000'000;
    TEnv Env(10, 1);
    QTemporaryDir Dir;
    const QString File = Dir.filePath(QStringLiteral("1m.log"));
    QStringList Lines;
    for (int i = 0; i < 100'000; ++i)
        Lines << SampleLine(i);
    if (FromFile) {
        QFile Out(File);
        Out.open(QIODevice::WriteOnly);
        QByteArray Block;
        for (const QString &L : Lines)
            Block += L.toUtf8() + "\r\n";
        for (int Done = 0; Done < Count; Done += static_cast<int>(Lines.size()))
            Out.write(Block);
    }
    double Growth = 0;
    for (auto _ : State) {
        TfrmMain W;
        W.resize(1000, 700);
        W.show();
        WaitUntil([&] { return W.Controls().cmbbxMachines->count() == 1 && W.Controls().btnReload->isEnabled(); },
                  10000);
        RunLoopFor(100);
        const std::int64_t Before = ResidentBytes();
        QElapsedTimer Timer;
        Timer.start();
        if (FromFile) {
            bool Finished = false;
            QObject::connect(&W.LogCommands(), &TLogCommands::LoadFinished, [&] { Finished = true; });
            W.LogCommands().StartLoading(File);
            WaitUntil([&] { return Finished; }, 120000);
        } else {
            for (int Done = 0; Done < Count; Done += static_cast<int>(Lines.size()))
                W.ReceiveLines(TfrmMain::LogcatTag, Lines);
        }
        WaitUntil([&] { return W.Controls().GridLog->RowCount() >= Count; }, 120000);
        State.SetIterationTime(static_cast<double>(Timer.nsecsElapsed()) / 1e9);
        RunLoopFor(200);
        Growth = static_cast<double>(ResidentBytes() - Before);
        if (W.Controls().GridLog->RowCount() != Count)
            State.SkipWithError("not every line arrived");
    }
    State.counters["rss_growth_MB"] = Growth / (1 << 20);
}
BENCHMARK(BM_Memory_1MLines)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One window holding ten million records, shared by the operations below.
struct THeldWindow {
    TEnv Env{10, 1};
    std::unique_ptr<TfrmMain> W;

    THeldWindow()
    {
        W = std::make_unique<TfrmMain>();
        W->resize(1000, 700);
        W->show();
        WaitUntil([&] { return W->Controls().cmbbxMachines->count() == 1 && W->Controls().btnReload->isEnabled(); },
                  10000);
        const int Count = 10'000'000;
        const int Batch = 100'000;
        QStringList Lines;
        for (int i = 0; i < Batch; ++i)
            Lines << SampleLine(i);
        for (int Done = 0; Done < Count; Done += Batch)
            W->ReceiveLines(TfrmMain::LogcatTag, Lines);
        W->FinishDisplayLog();
        RunLoopFor(100);
    }
};

// Released by main before QApplication goes: a window must not outlive it.
std::unique_ptr<THeldWindow> &HeldSlot()
{
    static std::unique_ptr<THeldWindow> Slot;
    return Slot;
}

THeldWindow &Held()
{
    std::unique_ptr<THeldWindow> &Slot = HeldSlot();
    if (!Slot)
        Slot = std::make_unique<THeldWindow>();
    return *Slot;
}

template <class Op>
void MeasureOp(benchmark::State &State, Op AOp)
{
    THeldWindow &H = Held();
    double Worst = 0;
    for (auto _ : State) {
        TBusyMeter Meter;
        RunLoopFor(5);
        Meter.Reset();
        QElapsedTimer Timer;
        Timer.start();
        AOp(*H.W);
        RunLoopFor(20); // the repaint and idle work that the operation caused
        const double Busy = std::max(Meter.MaxBusyMs(), Meter.MaxIdleGapMs());
        Worst = std::max(Worst, Busy);
        State.SetIterationTime(static_cast<double>(Timer.nsecsElapsed()) / 1e9);
    }
    State.counters["records"] = H.W->DisplayLogLineList().LogCount();
    State.counters["max_busy_ms"] = Worst;
}

void BM_Held10M_Scroll(benchmark::State &State)
{
    int Step = 0;
    MeasureOp(State, [&](TfrmMain &W) {
        QScrollBar *Bar = W.Controls().GridLog->verticalScrollBar();
        const int Positions[] = {0, Bar->maximum() / 2, Bar->maximum(), Bar->maximum() / 3, 12345};
        Bar->setValue(Positions[Step++ % 5]);
        W.Controls().GridLog->viewport()->repaint();
    });
}
BENCHMARK(BM_Held10M_Scroll)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Held10M_SelectAll(benchmark::State &State)
{
    MeasureOp(State, [](TfrmMain &W) {
        W.UpdateActions();
        W.Controls().ActionSelectAll->trigger();
        W.Controls().GridLog->viewport()->repaint();
    });
}
BENCHMARK(BM_Held10M_SelectAll)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A filter change: AChange runs, then the idle passes re-test the records in steps until
// none is left; the longest main-thread gap over all of it is the figure.
template <class Change, class Prepare = void (*)(TfrmMain &)>
void MeasureRefilter(
    benchmark::State &State, Change AChange, Prepare APrepare = [](TfrmMain &) {})
{
    THeldWindow &H = Held();
    TDisplayLogLineList &List = H.W->DisplayLogLineList();
    double Worst = 0;
    double Longest = 0;
    for (auto _ : State) {
        APrepare(*H.W);
        TBusyMeter Meter;
        RunLoopFor(5);
        Meter.Reset();
        QElapsedTimer Timer;
        Timer.start();
        AChange(*H.W);
        QElapsedTimer Waited;
        Waited.start();
        while (List.UntestedCount() > 0 && Waited.elapsed() < 60000)
            RunLoopFor(1);
        const double Seconds = static_cast<double>(Timer.nsecsElapsed()) / 1e9;
        RunLoopFor(20); // the repaint that the last step caused
        if (List.UntestedCount() > 0) {
            State.SkipWithError("the re-filter did not end");
            return;
        }
        Worst = std::max({Worst, Meter.MaxBusyMs(), Meter.MaxIdleGapMs()});
        Longest = std::max(Longest, Seconds * 1000);
        State.SetIterationTime(Seconds);
    }
    State.counters["records"] = List.LogCount();
    State.counters["rows"] = List.DisplayLogCount();
    State.counters["max_busy_ms"] = Worst;
    State.counters["refilter_ms"] = Longest;
}

void ToggleVerbose(TfrmMain &W)
{
    // Hides or shows a level; every record is tested again.
    W.Controls().chbxVerbose->setChecked(!W.Controls().chbxVerbose->isChecked());
}

// Baseline: the same level change with all records tested in one update, as one idle pass
// did before the update was split into steps.
void BM_Held10M_FilterChange_OneUpdate(benchmark::State &State)
{
    MeasureRefilter(State, [](TfrmMain &W) {
        ToggleVerbose(W);
        W.DisplayLogLineList().UpdateDisplayLog();
    });
}
BENCHMARK(BM_Held10M_FilterChange_OneUpdate)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Held10M_FilterChange(benchmark::State &State)
{
    MeasureRefilter(State, ToggleVerbose);
}
BENCHMARK(BM_Held10M_FilterChange)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The share of the filter change that is the display list's re-test alone.
void BM_Held10M_UpdateDisplayLogOnly(benchmark::State &State)
{
    THeldWindow &H = Held();
    TDisplayLogLineList &List = H.W->DisplayLogLineList();
    for (auto _ : State) {
        List.ClearDisplayLog();
        QElapsedTimer Timer;
        Timer.start();
        List.UpdateDisplayLog();
        State.SetIterationTime(static_cast<double>(Timer.nsecsElapsed()) / 1e9);
    }
    State.counters["rows"] = List.DisplayLogCount();
}
BENCHMARK(BM_Held10M_UpdateDisplayLogOnly)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Held10M_PidFilter(benchmark::State &State)
{
    int Step = 0;
    MeasureRefilter(State, [&](TfrmMain &W) { W.FilterByPID(Step++ % 2 == 0 ? QStringLiteral("1042") : QString()); });
}
BENCHMARK(BM_Held10M_PidFilter)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_Held10M_TermFilter(benchmark::State &State)
{
    int Step = 0;
    MeasureRefilter(State, [&](TfrmMain &W) {
        W.Controls().cmbbxAppName->setText(Step++ % 2 == 0 ? QStringLiteral("payload +chromium +TestApp -number")
                                                           : QString());
        W.ApplyFilter();
    });
}
BENCHMARK(BM_Held10M_TermFilter)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The clear button of the filter bar, with a row in the middle to keep in view.
void BM_Held10M_ClearFilter(benchmark::State &State)
{
    MeasureRefilter(
        State, [](TfrmMain &W) { W.ClearFilter(); },
        [](TfrmMain &W) {
            W.Controls().edtPID->setText(QStringLiteral("1042"));
            W.ApplyFilter();
            W.FinishDisplayLog();
            W.Controls().GridLog->Select(RowIndex(W.Controls().GridLog->RowCount() / 2));
        });
}
BENCHMARK(BM_Held10M_ClearFilter)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HeldSlot().reset();
    return 0;
}
