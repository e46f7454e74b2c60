// Log model speed and memory on generated threadtime logs. Every figure has a
// memchr line-end scan of the same bytes beside it, measured in the same run.
#include "uDisplayLogLineList.h"
#include "uLogFileReader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t OneMillion = 1'000'000;

// Threadtime lines with tag and message lengths like a real device (tags about
// 15 bytes, some padded, messages about 80 bytes with a long tail), about 1% banners
// and lines that do not parse, about 3% non-ASCII text.
class TLogGenerator {
public:
    // The seed fixes the whole sequence: two generators with the same seed append the same lines,
    // so figures from different runs rest on the same text.
    explicit TLogGenerator(unsigned ASeed) : FRandom(ASeed) {}

    void AppendLine(std::string &AOut)
    {
        // One draw out of 1000 picks the kind of line: 0 to 4 is a banner (0.5%), 5 to 9 a stack
        // trace line (0.5%), and the rest are threadtime lines. The first two kinds return early
        // and leave the clock where it is.
        const unsigned kind = Pick(1000);
        if (kind < 5) {
            AOut += Banners[Pick(std::size(Banners))];
            return;
        }
        if (kind < 10) {
            AOut += "\tat com.example.app.Worker.run(Worker.java:";
            AOut += std::to_string(Pick(900));
            AOut += ')';
            return;
        }
        char head[64];
        // The clock moves on by 0 to 39 ms a line, so neighbouring lines may share a time but
        // never go back until the hour wraps after 23. For example, 3,723,004 ms is written as
        // 01:02:03.004.
        FMillis += Pick(40);
        const unsigned ms = FMillis % 1000, s = (FMillis / 1000) % 60, m = (FMillis / 60000) % 60,
                       h = (FMillis / 3600000) % 24;
        const unsigned pid = Pids[Pick(std::size(Pids))];
        // About a quarter of the lines come from the process's main thread, where tid equals pid;
        // the others get an id up to 299 above it.
        const unsigned tid = Pick(4) == 0 ? pid : pid + Pick(300);
        // Levels is a string literal, so std::size counts its closing zero too: 12 elements for 11
        // letters. Without the - 1 a line could get a zero byte as its level.
        std::snprintf(head, sizeof head, "06-17 %02u:%02u:%02u.%03u %5u %5u %c ", h, m, s, ms, pid, tid,
                      Levels[Pick(std::size(Levels) - 1)]);
        AOut += head;
        std::string tag = Tags[Pick(std::size(Tags))];
        // Pads half of the short tags to eight characters, so both forms occur: "vold: " and "vold
        // : ". Longer tags are left as they are.
        if (tag.size() < 8 && Pick(2) == 0)
            tag.resize(8, ' ');
        AOut += tag;
        AOut += ": ";
        // A least length of 20 to 79 bytes; one line in eight gets up to 399 more, which makes the
        // long tail. It counts bytes, not characters.
        unsigned length = 20 + Pick(60) + (Pick(8) == 0 ? Pick(400) : 0);
        const bool nonAscii = Pick(100) < 3;
        std::size_t start = AOut.size();
        // Whole words are appended until the length is reached, so a message usually runs a little
        // past it, and a multi-byte word is never cut in the middle.
        while (AOut.size() - start < length) {
            if (nonAscii && Pick(3) == 0)
                AOut += NonAscii[Pick(std::size(NonAscii))];
            else
                AOut += Words[Pick(std::size(Words))];
            AOut += Pick(6) == 0 ? "=" : " ";
            // The number follows the separator directly and has none after it, so it runs into the
            // next word, as in "uid=4711proc".
            if (Pick(10) == 0)
                AOut += std::to_string(FRandom() % 100000);
        }
    }

private:
    // Gives 0 to AN - 1. AN must not be 0, since the remainder would then be undefined.
    unsigned Pick(std::size_t AN) { return static_cast<unsigned>(FRandom() % AN); }

    static constexpr const char *Banners[] = {"--------- beginning of main", "--------- beginning of system",
                                              "--------- beginning of crash"};
    // The benchmarks depend on this table: "AAA" is one of 23 tags and F one of 11 level letters,
    // so the sparse filter for both keeps about one line in 23 * 11 = 253. Adding or removing
    // entries changes that share, and "chatty" is needed by the minus-word run.
    static constexpr const char *Tags[] = {"ActivityManager",
                                           "PackageManager",
                                           "WindowManager",
                                           "chatty",
                                           "Zygote",
                                           "InputDispatcher",
                                           "ConnectivityService",
                                           "wpa_supplicant",
                                           "AudioFlinger",
                                           "SurfaceFlinger",
                                           "BluetoothAdapter",
                                           "NetworkController.MobileSignalController",
                                           "vold",
                                           "init",
                                           "lowmemorykiller",
                                           "GnssLocationProvider",
                                           "OpenGLRenderer",
                                           "ViewRootImpl[MainActivity]",
                                           "Choreographer",
                                           "DEBUG",
                                           "libc",
                                           "art",
                                           "AAA"};
    // The filter texts of the benchmarks are built from these words: "service", "pid", and "main"
    // followed by "thread.". Removing one would leave its benchmark with few or no matches.
    // "NoSuchWordAnywhere" must stay out of every table here, or the not-found searches would stop
    // early.
    static constexpr const char *Words[] = {"Start",
                                            "proc",
                                            "com.android.systemui",
                                            "for",
                                            "service",
                                            "pid",
                                            "uid",
                                            "activity",
                                            "Displayed",
                                            "ms",
                                            "received",
                                            "intent",
                                            "broadcast",
                                            "null",
                                            "onCreate",
                                            "state",
                                            "changed",
                                            "from",
                                            "to",
                                            "connected",
                                            "wlan0",
                                            "Skipped",
                                            "frames!",
                                            "The",
                                            "application",
                                            "may",
                                            "be",
                                            "doing",
                                            "too",
                                            "much",
                                            "work",
                                            "on",
                                            "its",
                                            "main",
                                            "thread.",
                                            "type=service",
                                            "ProcessRecord{5ac61cd",
                                            "832:system/1000}",
                                            "capability=15",
                                            "[0x7f]"};
    static constexpr const char *NonAscii[] = {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "caf\xC3\xA9",
                                               "\xE4\xB8\xAD\xE6\x96\x87\xE6\xB5\x8B\xE8\xAF\x95", "\xE2\x9C\x93",
                                               "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"};
    static constexpr unsigned Pids[] = {1, 178, 591, 832, 1043, 1890, 2983, 3115, 12345, 23456};
    static constexpr char Levels[] = "VDDIIIIWWEF";

    std::mt19937 FRandom;
    // Only threadtime lines advance it, and it is kept between calls, so one generator should
    // write a whole log.
    unsigned FMillis = 0;
};

// Lines of generated text, one LF after each.
struct TCorpus {
    std::string Text;
    // Views into Text, without the LF. They own nothing, so Text must not grow or change once they
    // are made.
    std::vector<std::string_view> Lines;
};

const TCorpus &Corpus1M()
{
    static const TCorpus corpus = [] {
        TCorpus c;
        TLogGenerator gen(42);
        c.Text.reserve(150 * OneMillion);
        // Only offsets are kept while the text grows, because an append that outgrows the reserved
        // 150 bytes a line would move the buffer and leave earlier views dangling. The views are
        // made in a second pass, when the text is final.
        std::vector<std::size_t> ends;
        for (std::int64_t i = 0; i < OneMillion; ++i) {
            gen.AppendLine(c.Text);
            ends.push_back(c.Text.size());
            c.Text += '\n';
        }
        std::size_t start = 0;
        for (std::size_t e : ends) {
            c.Lines.emplace_back(c.Text.data() + start, e - start);
            // Skips the LF: a first line of 100 bytes ends at offset 100, and the next one starts
            // at 101.
            start = e + 1;
        }
        return c;
    }();
    // Built at the first call and shared from then on. The benchmarks call this before their timed
    // loop, so making the text is not part of a figure.
    return corpus;
}

// Counts line ends, not lines: text after the last LF adds nothing, and an empty range gives 0. As
// it keeps no state between calls, a file can be scanned block by block and the counts added up.
std::int64_t MemchrLines(const char *p, std::size_t n)
{
    std::int64_t lines = 0;
    const char *end = p + n;
    while (const void *q = std::memchr(p, '\n', static_cast<std::size_t>(end - p))) {
        ++lines;
        p = static_cast<const char *>(q) + 1;
    }
    return lines;
}

// The fastest of three memchr line-end scans over ABytes, in seconds.
double MemchrSeconds(std::string_view ABytes)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        // The count itself is not needed here; handing it to DoNotOptimize keeps the compiler from
        // dropping the scan.
        benchmark::DoNotOptimize(MemchrLines(ABytes.data(), ABytes.size()));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// Times the measured part of each iteration, to report it as a multiple of the
// baseline scan of the same bytes ("x_memchr").
class TVsBaseline {
public:
    explicit TVsBaseline(double ABaselineSeconds) : FBaseline(ABaselineSeconds) {}
    void Start() { FStart = std::chrono::steady_clock::now(); }
    // Each Stop must follow its own Start, as it adds the time since the latest one. Two Stops
    // after one Start would count the first stretch twice.
    void Stop()
    {
        FTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
        ++FCount;
    }
    // Reports the mean, not the best time: 3 s over 3 iterations against a baseline of 0.05 s
    // gives x_memchr = 1 / 0.05 = 20.
    void Report(benchmark::State &AState) const
    {
        // The ratio is left out when nothing was timed or the baseline is 0, which is what
        // ReadMemchrSeconds returns for a file it cannot open. This avoids a division by zero.
        if (FCount > 0 && FBaseline > 0)
            AState.counters["x_memchr"] = FTotal / FCount / FBaseline;
        AState.counters["memchr_ms"] = FBaseline * 1000;
    }

private:
    double FBaseline;
    double FTotal = 0;
    int FCount = 0;
    std::chrono::steady_clock::time_point FStart;
};

// All filters here come from this one place, so they differ only in their terms and levels. An
// empty term text with all levels is the setting the benchmarks use to show every record.
TLogFilter MakeFilter(const char *ATerms, TLogLevelSet ALevels = TLogLevelSet::All())
{
    TLogFilter f;
    f.SetLevel(ALevels);
    f.SetUseAppName(true);
    f.SetUseBodyName(true);
    f.SetFilter(QString::fromUtf8(ATerms));
    return f;
}

// The shared loop of the in-memory baselines. Lines and bytes are reported for the same text the
// other benchmarks work on, so the rates can be set side by side.
void Baseline(benchmark::State &AState, const std::string &AText)
{
    std::int64_t lines = 0;
    for (auto _ : AState) {
        lines = MemchrLines(AText.data(), AText.size());
        benchmark::DoNotOptimize(lines);
    }
    AState.SetItemsProcessed(AState.iterations() * lines);
    AState.SetBytesProcessed(AState.iterations() * static_cast<std::int64_t>(AText.size()));
}

// ---- parse + append ----

void BM_Baseline_Memchr1M(benchmark::State &AState)
{
    Baseline(AState, Corpus1M().Text);
}

void BM_ParseAppend_Utf8(benchmark::State &AState)
{
    const TCorpus &c = Corpus1M();
    TVsBaseline vs(MemchrSeconds(c.Text));
    for (auto _ : AState) {
        TLogLineList list;
        vs.Start();
        for (std::string_view line : c.Lines)
            list.AddUtf8(line);
        vs.Stop();
        benchmark::DoNotOptimize(list.Count());
        AState.PauseTiming();
        // Emptied while the clock is paused; otherwise the destructor at the end of the iteration
        // would free a million records inside the benchmark's time.
        list.Clear();
        AState.ResumeTiming();
    }
    vs.Report(AState);
    AState.SetItemsProcessed(AState.iterations() * static_cast<std::int64_t>(c.Lines.size()));
}

void BM_ParseAppend_QStringList(benchmark::State &AState)
{
    const TCorpus &c = Corpus1M();
    // The lines are turned into QString before the loop, so the figure covers AddLines alone and
    // not the decoding from UTF-8. The baseline still scans the UTF-8 bytes, the same ones as in
    // BM_ParseAppend_Utf8.
    QStringList lines;
    for (std::string_view line : c.Lines)
        lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    TVsBaseline vs(MemchrSeconds(c.Text));
    for (auto _ : AState) {
        TLogLineList list;
        vs.Start();
        list.AddLines(lines);
        vs.Stop();
        benchmark::DoNotOptimize(list.Count());
        AState.PauseTiming();
        list.Clear();
        AState.ResumeTiming();
    }
    vs.Report(AState);
    AState.SetItemsProcessed(AState.iterations() * static_cast<std::int64_t>(c.Lines.size()));
}

void BM_Create_TLogLine(benchmark::State &AState)
{
    const TCorpus &c = Corpus1M();
    std::size_t i = 0;
    for (auto _ : AState) {
        TLogLine line = TLogLine::CreateFromUtf8(c.Lines[i]);
        benchmark::DoNotOptimize(line);
        // Walks through the corpus and starts over at its end, so the figure is an average over
        // all kinds of lines and not the cost of a single one.
        if (++i == c.Lines.size())
            i = 0;
    }
    AState.SetItemsProcessed(AState.iterations());
}

// ---- UpdateDisplayLog over 1M new records ----

struct TList1M {
    TLogLineList Records;
    TList1M()
    {
        for (std::string_view line : Corpus1M().Lines)
            Records.AddUtf8(line);
    }
};

// Handed out as const because several benchmarks add these records to lists of their own; a change
// by one would alter the input of the next.
const TLogLineList &Records1M()
{
    static const TList1M list;
    return list.Records;
}

void Update1M(benchmark::State &AState, const char *ATerms, TLogLevelSet ALevels, int AThreads)
{
    const TLogLineList &records = Records1M();
    TLogFilter filter = MakeFilter(ATerms, ALevels);
    // The list gets the filter's address, so the filter is declared first and is destroyed after
    // the list.
    TDisplayLogLineList list(&filter);
    list.AddRange(records);
    // 0 leaves the list's own thread setting untouched; a positive number sets the limit.
    if (AThreads > 0)
        list.SetMaxThreads(AThreads);
    TVsBaseline vs(MemchrSeconds(Corpus1M().Text));
    for (auto _ : AState) {
        AState.PauseTiming();
        // Without this the second iteration would find its rows already there and have no new
        // records to go through. It runs while paused, so only the update is measured.
        list.ClearDisplayLog();
        AState.ResumeTiming();
        vs.Start();
        list.UpdateDisplayLog();
        vs.Stop();
    }
    vs.Report(AState);
    AState.SetItemsProcessed(AState.iterations() * list.LogCount());
    AState.counters["rows"] = list.DisplayLogCount();
}

void BM_Update1M_NoFilter(benchmark::State &s)
{
    Update1M(s, "", TLogLevelSet::All(), 0);
}
void BM_Update1M_Level(benchmark::State &s)
{
    // W, E and F make up 4 of the 11 level letters, so a little over a third of the threadtime
    // lines pass. There are no search terms, which leaves the level check as the work.
    Update1M(s, "", {TLogLevel::Warn, TLogLevel::Error, TLogLevel::Fatal, TLogLevel::None}, 0);
}
void BM_Update1M_TwoWords(benchmark::State &s)
{
    Update1M(s, "service pid", TLogLevelSet::All(), 0);
}
void BM_Update1M_TwoWords_OneThread(benchmark::State &s)
{
    // The same filter as BM_Update1M_TwoWords but limited to one thread; the two figures together
    // show what the extra threads bring.
    Update1M(s, "service pid", TLogLevelSet::All(), 1);
}
void BM_Update1M_Phrase(benchmark::State &s)
{
    // The inner quotes are part of the filter text; they are what sets this run apart from the
    // two-word one.
    Update1M(s, "\"main thread\"", TLogLevelSet::All(), 0);
}
void BM_Update1M_MinusWord(benchmark::State &s)
{
    Update1M(s, "-chatty", TLogLevelSet::All(), 0);
}

// ---- 10M records: memory, re-filter, find ----

std::int64_t ResidentBytes()
{
    // The second field of statm is the number of resident pages, counted here at 4096 bytes each.
    // Both numbers start at 0, so the result is 0 where the file cannot be opened.
    std::ifstream statm("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096;
}

// Lines of the big list: 10 M by default; BENCH_MILLIONS sets another count (a day-long
// session of 100 M lines does not fit a small machine in reasonable time, so the figures
// are per line and scale linearly: run 20 and multiply by 5).
std::int64_t BigLineCount()
{
    const char *env = std::getenv("BENCH_MILLIONS");
    // Zero, negative or non-numeric text ends up as 1, since atoll gives 0 for text without a
    // number: "20" means 20,000,000 lines and "x" means 1,000,000. The count is a whole number of
    // millions, which TTenMillion relies on when it repeats the corpus text.
    const std::int64_t millions = env != nullptr ? std::max<std::int64_t>(1, std::atoll(env)) : 10;
    return millions * OneMillion;
}

struct TTenMillion {
    // Must stay above List: members are built in this order and List is given Filter's address.
    // The struct must not be copied or moved either, as List would still point to the old Filter.
    TLogFilter Filter = MakeFilter("");
    TDisplayLogLineList List{&Filter};
    std::string Text; // the same bytes, for the baseline
    double AppendSeconds = 0;
    std::int64_t ResidentAppended = 0; // growth while the lines were appended
    std::int64_t ResidentForLines = 0; // once every chunk is packed small
    std::int64_t ResidentForRows = 0;  // and with every record shown
    double SettleSeconds = 0;          // from the end of the append until then
    TTenMillion()
    {
        const TCorpus &c = Corpus1M();
        const std::int64_t lines = BigLineCount();
        // Read after Corpus1M() has been called, so the corpus is already in memory and does not
        // count as growth of the list.
        const std::int64_t before = ResidentBytes();
        const auto t0 = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < lines; ++i)
            List.AddUtf8(c.Lines[static_cast<std::size_t>(i % OneMillion)]);
        const auto t1 = std::chrono::steady_clock::now();
        AppendSeconds = std::chrono::duration<double>(t1 - t0).count();
        ResidentAppended = ResidentBytes() - before;
        // What an idle program does after a load: the chunks packed fast are packed again.
        List.SettleStore(true);
        SettleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        ResidentForLines = ResidentBytes() - before;
        // The order of these steps is the measurement: each resident figure is growth since the
        // same starting point, so it includes the steps before it. Rows minus lines is therefore
        // about what the index list costs.
        List.UpdateDisplayLog(); // every record shown: the index list at its largest
        ResidentForRows = ResidentBytes() - before;
        // The baseline's copy comes last on purpose. It is more than a hundred megabytes for each
        // million lines, and made any earlier it would be counted in the resident figures above.
        for (std::int64_t copy = 0; copy < lines / OneMillion; ++copy)
            Text += c.Text;
    }
};

// One list for all the big benchmarks, since building it is slow. They change its filter, thread
// limit and shown rows, so each one has to set what it depends on before it measures.
TTenMillion &TenM()
{
    static TTenMillion t;
    return t;
}

void BM_Baseline_Memchr10M(benchmark::State &AState)
{
    Baseline(AState, TenM().Text);
}

// Memory and append speed of the big list, per line; the resident figures are the
// process's growth, so they count everything the store holds (allocator slack too).
void BM_Memory10M(benchmark::State &AState)
{
    TTenMillion &t = TenM();
    // The loop only satisfies the library. The figures come from what the constructor of
    // TTenMillion recorded and from the list's own byte counts, so more iterations would not
    // change them.
    for (auto _ : AState)
        benchmark::DoNotOptimize(t.List.LogCount());
    const double n = t.List.LogCount();
    const double text = static_cast<double>(t.List.Lines().TextBytes());
    // What a record costs besides its text: the store's overhead plus the index of shown rows.
    AState.counters["bytes_per_record"] = static_cast<double>(t.List.Lines().OverheadBytes() + t.List.IndexBytes()) / n;
    AState.counters["text_bytes_per_record"] = text / n;
    AState.counters["records"] = n;
    AState.counters["held_per_line"] = static_cast<double>(t.List.Lines().HeldBytes()) / n;
    AState.counters["append_lines_per_s"] = n / t.AppendSeconds;
    AState.counters["rss_per_line_appended"] = static_cast<double>(t.ResidentAppended) / n;
    AState.counters["rss_per_line"] = static_cast<double>(t.ResidentForLines) / n;
    AState.counters["settle_s"] = t.SettleSeconds;
    AState.counters["rss_per_line_all_shown"] = static_cast<double>(t.ResidentForRows) / n;
    // Scales the cost per line up to 100 million lines: 40 bytes a line would be 40 * 1e8 / 1e9 =
    // 4 GB.
    AState.counters["rss_GB_per_100M"] = static_cast<double>(t.ResidentForRows) / n * 1e8 / 1e9;
}

void BM_Refilter10M_TwoWords(benchmark::State &AState)
{
    TTenMillion &t = TenM();
    t.Filter.SetFilter(QStringLiteral("service pid"));
    // The benchmark's argument is the thread limit, 1 or 8 as registered below.
    t.List.SetMaxThreads(static_cast<int>(AState.range(0)));
    TVsBaseline vs(MemchrSeconds(t.Text));
    for (auto _ : AState) {
        vs.Start();
        // Clearing is inside the measured part here, unlike in Update1M, so the figure is that of
        // a whole filter change.
        t.List.ClearDisplayLog();
        t.List.UpdateDisplayLog();
        vs.Stop();
    }
    vs.Report(AState);
    AState.SetItemsProcessed(AState.iterations() * t.List.LogCount());
    AState.counters["rows"] = t.List.DisplayLogCount();
}

void BM_Find10M_NotFound(benchmark::State &AState)
{
    TTenMillion &t = TenM();
    // The shared list may still carry the two-word filter of the previous benchmark. Every record
    // is shown again before the timing, so the search has the full list to go through.
    t.Filter.SetFilter(QString());
    t.List.SetMaxThreads(static_cast<int>(AState.range(0)));
    t.List.ClearDisplayLog();
    t.List.UpdateDisplayLog();
    TVsBaseline vs(MemchrSeconds(t.Text));
    for (auto _ : AState) {
        vs.Start();
        // The word occurs in no generated line, so the search cannot stop early and the time is
        // that of a full pass.
        const RowIndex hit = t.List.FindText(u"NoSuchWordAnywhere", false, RowIndex(0), TSearchDirection::Down);
        vs.Stop();
        benchmark::DoNotOptimize(hit);
    }
    vs.Report(AState);
    AState.SetItemsProcessed(AState.iterations() * t.List.DisplayLogCount());
}

// Declared ahead because the next benchmark needs the folder, while the definition stands with the
// file benchmarks further down.
const QTemporaryDir &BenchDir();

// The big list as a live session holds it: the lines also go to a session file as the
// session's writer puts them there (UTF-8 and CR LF, a block at a time), and once there
// the chunks are packed against the file and read back from it (through the page cache).
void BM_Memory10M_SessionFile(benchmark::State &AState)
{
    const TCorpus &c = Corpus1M();
    const std::int64_t lines = BigLineCount();
    const QString path = BenchDir().filePath(QStringLiteral("bench_session.log"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        AState.SkipWithError("cannot write the session file");
        return;
    }
    TLogFilter filter = MakeFilter("");
    std::int64_t before = ResidentBytes();
    double appendSeconds = 0, settleSeconds = 0;
    {
        // The inner scope ends the list's life before the file is closed and removed below,
        // because the list reads its packed chunks back from that file.
        TDisplayLogLineList list(&filter);
        list.FollowSourceFile(TSourceFile::Open(path), 0, 2);
        std::string block;
        const auto t0 = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < lines; ++i) {
            const std::string_view line = c.Lines[static_cast<std::size_t>(i % OneMillion)];
            list.AddUtf8(line);
            block.append(line).append("\r\n");
            // Lines collect in memory up to 1 MiB, then are written, flushed and only then
            // settled. The flush must come first: bytes still in QFile's buffer are not yet in the
            // file the store packs against.
            if (block.size() >= (std::size_t{1} << 20)) {
                out.write(block.data(), static_cast<qint64>(block.size()));
                out.flush();
                block.clear();
                list.SettleStore(); // the idle pass of a program
            }
        }
        // The rest that did not fill a block. It has to be in the file before the final
        // SettleStore(true).
        out.write(block.data(), static_cast<qint64>(block.size()));
        out.flush();
        const auto t1 = std::chrono::steady_clock::now();
        appendSeconds = std::chrono::duration<double>(t1 - t0).count();
        list.SettleStore(true);
        settleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
        list.UpdateDisplayLog();
        const double n = static_cast<double>(lines);
        // Taken while every record is shown and before the filter changes below, so it stands for
        // the list at its largest.
        const double resident = static_cast<double>(ResidentBytes() - before);
        filter.SetFilter(QStringLiteral("service pid"));
        list.SetMaxThreads(8);
        // Minimums over the iterations, starting from a value that the first measurement replaces.
        double refilterMs = 1e9, findMs = 1e9;
        for (auto _ : AState) {
            const auto r0 = std::chrono::steady_clock::now();
            list.ClearDisplayLog();
            list.UpdateDisplayLog();
            const auto r1 = std::chrono::steady_clock::now();
            // The two-word filter is still set, so this search runs over the filtered list, unlike
            // the one in BM_Find10M_NotFound. The two figures are not directly comparable.
            benchmark::DoNotOptimize(list.FindText(u"NoSuchWordAnywhere", false, RowIndex(0), TSearchDirection::Down));
            const auto r2 = std::chrono::steady_clock::now();
            refilterMs = std::min(refilterMs, std::chrono::duration<double, std::milli>(r1 - r0).count());
            findMs = std::min(findMs, std::chrono::duration<double, std::milli>(r2 - r1).count());
        }
        // A screen of 50 rows at random places, all rows shown and one record in about 250.
        auto screenMicros = [&](const char *ATerms, TLogLevelSet ALevels) {
            filter.SetFilter(QString::fromLatin1(ATerms));
            filter.SetLevel(ALevels);
            list.ClearDisplayLog();
            list.UpdateDisplayLog();
            const std::int32_t rows = list.DisplayLogCount();
            // A fixed seed, renewed at each call, gives the dense and the sparse run the same
            // random numbers; only the row count changes where the screens land.
            std::mt19937 random(3);
            std::int64_t chars = 0;
            constexpr int Screens = 200;
            const auto s0 = std::chrono::steady_clock::now();
            for (int k = 0; k < Screens; ++k) {
                // Keeps the remainder valid for short lists: with 30 rows it is random() % 1 = 0,
                // and the inner loop stops at row 30. With 1000 rows the top lies between 0 and
                // 949.
                const auto top = static_cast<std::int32_t>(random() % static_cast<unsigned>(std::max(1, rows - 50)));
                for (std::int32_t r = top; r < top + 50 && r < rows; ++r)
                    for (TLogField f : LogGridFields)
                        chars += list.FieldText(RowIndex(r), f).size();
            }
            benchmark::DoNotOptimize(chars);
            return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - s0).count() / Screens;
        };
        // Both calls replace the filter and rebuild the rows, so they come after the loop that
        // measures the two-word filter.
        AState.counters["screen_all_us"] = screenMicros("", TLogLevelSet::All());
        AState.counters["screen_sparse_us"] = screenMicros("AAA", TLogLevelSet{TLogLevel::Fatal});
        AState.counters["append_lines_per_s"] = n / appendSeconds;
        AState.counters["settle_s"] = settleSeconds;
        AState.counters["rss_per_line_all_shown"] = resident / n;
        AState.counters["rss_GB_per_100M"] = resident / n * 1e8 / 1e9;
        AState.counters["packed_per_line"] = static_cast<double>(list.Lines().PackedBytes()) / n;
        AState.counters["refilter_two_words_8t_ms"] = refilterMs;
        AState.counters["find_not_found_8t_ms"] = findMs;
    }
    out.close();
    QFile::remove(path);
}

// The same figures for a real device's log, cycled to the big list's line count: a
// generated log packs worse than a real one (its numbers and word order are random).
// BENCH_SAMPLE_LOG names the file; without it the benchmark is skipped.
void BM_MemorySampleLog(benchmark::State &AState)
{
    const char *path = std::getenv("BENCH_SAMPLE_LOG");
    if (path == nullptr) {
        AState.SkipWithError("BENCH_SAMPLE_LOG names no file");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // The file is opened in binary mode, so a CR before the LF is still there and is taken off
        // by hand. Otherwise it would count as text in every record.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    if (lines.empty()) {
        AState.SkipWithError("no lines");
        return;
    }
    const std::int64_t count = BigLineCount();
    double seconds = 0;
    double perLine = 0;
    for (auto _ : AState) {
        // The file's lines are already in memory at this point, so only the new list's growth is
        // measured.
        const std::int64_t before = ResidentBytes();
        TLogLineList list;
        const auto t0 = std::chrono::steady_clock::now();
        for (std::int64_t i = 0; i < count; ++i)
            list.AddUtf8(lines[static_cast<std::size_t>(i) % lines.size()]);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Packing is outside the append time but before the resident size is read, so
        // append_lines_per_s and rss_per_line describe two different moments.
        list.InstallPacked(true);
        perLine = static_cast<double>(ResidentBytes() - before) / static_cast<double>(count);
        AState.counters["text_bytes_per_record"] = static_cast<double>(list.TextBytes()) / static_cast<double>(count);
    }
    AState.counters["append_lines_per_s"] = static_cast<double>(count) / seconds;
    AState.counters["rss_per_line"] = perLine;
    AState.counters["rss_GB_per_100M"] = perLine * 1e8 / 1e9;
}

// What drawing one screen of the grid reads: 50 rows of six fields as text, at a random
// place. Arg 0: every record shown; arg 1: a sparse filter (about one record in 250), so
// the rows of a screen lie far apart in the records.
void BM_Screen10M(benchmark::State &AState)
{
    constexpr std::int32_t ScreenRows = 50;
    TTenMillion &t = TenM();
    t.Filter.SetFilter(AState.range(0) == 0 ? QString() : QStringLiteral("AAA"));
    // Term and level together make the filter sparse; the tag alone would keep about one record in
    // 23. Both are set for either argument, so nothing carries over from an earlier run.
    t.Filter.SetLevel(AState.range(0) == 0 ? TLogLevelSet::All() : TLogLevelSet{TLogLevel::Fatal});
    t.List.ClearDisplayLog();
    t.List.UpdateDisplayLog();
    const std::int32_t rows = t.List.DisplayLogCount();
    std::mt19937 random(3);
    std::int64_t chars = 0;
    for (auto _ : AState) {
        const std::int32_t top =
            rows > ScreenRows ? static_cast<std::int32_t>(random() % static_cast<unsigned>(rows - ScreenRows)) : 0;
        for (std::int32_t r = top; r < top + ScreenRows && r < rows; ++r)
            for (TLogField f : LogGridFields)
                chars += t.List.FieldText(RowIndex(r), f).size();
    }
    benchmark::DoNotOptimize(chars);
    // The filter is shared through TenM(), so it is set back to let everything through. The rows
    // themselves stay as they are until the next ClearDisplayLog and UpdateDisplayLog.
    t.Filter.SetLevel(TLogLevelSet::All());
    t.Filter.SetFilter(QString());
    AState.counters["rows"] = rows;
}

// ---- 1 GB file: load and save ----

// A private folder, so that two runs at once do not write over each other's files.
const QTemporaryDir &BenchDir()
{
    // Qt replaces the XXXXXX with random letters and removes the folder with its contents when the
    // static object is destroyed at exit. Files made in it need no clean-up of their own at the
    // end of the program.
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/bench_logmodel-XXXXXX"));
    return dir;
}

const QString &BigFile()
{
    static const QString path = [] {
        const QString name = BenchDir().filePath(QStringLiteral("bench_logmodel_1g.log"));
        constexpr qint64 size = qint64{1} << 30;
        // A file that does not exist has size 0, so in a fresh folder the log is always generated.
        if (QFileInfo(name).size() < size) {
            std::ofstream out(name.toStdString(), std::ios::binary | std::ios::trunc);
            TLogGenerator gen(7);
            std::string block;
            qint64 written = 0;
            while (written < size) {
                block.clear();
                // A block ends with the first whole line that reaches 8 MiB, so no line is split
                // between blocks. 128 blocks of slightly more than 8 MiB pass the 1 GiB mark, and
                // the file ends a little above it.
                while (block.size() < (8u << 20)) {
                    gen.AppendLine(block);
                    block += '\n';
                }
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                written += static_cast<qint64>(block.size());
            }
        }
        return name;
    }();
    return path;
}

std::int64_t PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return 0;
}

void ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    // On Linux this sets the process's peak resident size back to its current one. Without it
    // VmHWM would still hold the highest point of everything that ran before.
    clear << "5";
}

// Reading the file in 8 MiB blocks and scanning each for line ends, one thread.
double ReadMemchrSeconds(const QString &APath)
{
    std::vector<char> buffer(std::size_t{8} << 20);
    const auto t0 = std::chrono::steady_clock::now();
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    std::int64_t lines = 0;
    // read gives 0 at the end of the file and -1 on an error; either one ends the loop. Lines cut
    // by a block border do no harm, because only LF bytes are counted.
    for (qint64 got; (got = f.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0;)
        lines += MemchrLines(buffer.data(), static_cast<std::size_t>(got));
    benchmark::DoNotOptimize(lines);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Baseline_ReadMemchr1GB(benchmark::State &AState)
{
    const QString &path = BigFile();
    std::vector<char> buffer(std::size_t{8} << 20);
    std::int64_t bytes = 0, lines = 0;
    for (auto _ : AState) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            AState.SkipWithError("cannot open");
        // Set back for each pass, so the totals describe one reading of the file and can be
        // multiplied by the iteration count below.
        bytes = lines = 0;
        for (qint64 got; (got = f.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0;) {
            lines += MemchrLines(buffer.data(), static_cast<std::size_t>(got));
            bytes += got;
        }
    }
    AState.SetBytesProcessed(AState.iterations() * bytes);
    AState.SetItemsProcessed(AState.iterations() * lines);
}

// What File > Load runs: ReadLogFile, in parts on the machine's cores.
void BM_ReadLogFile1GB(benchmark::State &AState)
{
    const QString &path = BigFile();
    const std::int64_t size = QFileInfo(path).size();
    double peak = 0, after = 0, modelBytes = 0, settled = 0, heldSettled = 0;
    double settleSeconds = 0, refilterSeconds = 0, findSeconds = 0;
    std::int64_t records = 0;
    TVsBaseline vs(ReadMemchrSeconds(path));
    for (auto _ : AState) {
        ResetPeakResident();
        // Read after the reset and before the load: the peak and the later resident sizes are all
        // given as growth from here.
        const std::int64_t before = ResidentBytes();
        vs.Start();
        auto list = ReadLogFile(path, {}, nullptr, nullptr);
        vs.Stop();
        // The largest growth over the iterations: a later one may reuse memory the
        // allocator kept from the one before.
        peak = std::max(peak, static_cast<double>(PeakResidentBytes() - before));
        after = std::max(after, static_cast<double>(ResidentBytes() - before));
        // A failed load gives a null list and counts as 0 records; the steps that need a list are
        // skipped.
        records = list ? list->Count() : 0;
        if (list)
            modelBytes = static_cast<double>(list->OverheadBytes() + list->TextBytes());
        // Settling, filtering and searching are timed by hand and reported as counters, so they
        // are kept out of the load's own time.
        AState.PauseTiming();
        if (list) {
            // What an idle program does after the load: the chunks are packed again,
            // against the file's own bytes.
            const auto t0 = std::chrono::steady_clock::now();
            list->Settle(true);
            settleSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            settled = std::max(settled, static_cast<double>(ResidentBytes() - before));
            heldSettled = static_cast<double>(list->HeldBytes());
            TLogFilter filter = MakeFilter("service pid");
            TDisplayLogLineList shown(&filter);
            shown.SetMaxThreads(8);
            // The records are moved into the display list, so everything read from *list itself,
            // such as its held bytes, has to be taken before this line.
            shown.AddRange(std::move(*list));
            const auto t1 = std::chrono::steady_clock::now();
            shown.UpdateDisplayLog();
            refilterSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count();
            const auto t2 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(shown.FindText(u"NoSuchWordAnywhere", false, RowIndex(0), TSearchDirection::Down));
            findSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t2).count();
        }
        // Freed while the clock is paused and before the next iteration takes its starting size,
        // so one load's memory is not held through the next.
        list.reset();
        AState.ResumeTiming();
    }
    AState.SetBytesProcessed(AState.iterations() * size);
    AState.SetItemsProcessed(AState.iterations() * records);
    vs.Report(AState);
    AState.counters["peak_rss_growth_MB"] = peak / (1 << 20);
    AState.counters["model_MB"] = modelBytes / (1 << 20);
    AState.counters["rss_growth_after_MB"] = after / (1 << 20);
    AState.counters["rss_growth_settled_MB"] = settled / (1 << 20);
    AState.counters["held_settled_MB"] = heldSettled / (1 << 20);
    // Resident growth as a multiple of the file's size: 512 MiB for a 1 GiB file would be 0.5.
    AState.counters["settled_x_size"] = settled / static_cast<double>(size);
    AState.counters["settle_s"] = settleSeconds;
    AState.counters["refilter_two_words_8t_ms"] = refilterSeconds * 1e3;
    AState.counters["find_not_found_8t_ms"] = findSeconds * 1e3;
    AState.counters["records"] = static_cast<double>(records);
}

void BM_SaveToFile(benchmark::State &AState)
{
    static const char *names[] = {"bench_logmodel_save.log", "bench_logmodel_save.tsv", "bench_logmodel_save.csv",
                                  "bench_logmodel_save.txt"};
    // Only the name differs between the four runs; SaveToFile is given nothing else, so the
    // extension is all that tells them apart. The argument indexes the array directly and must
    // stay within 0 to 3, as the DenseRange below does.
    const QString name = BenchDir().filePath(QString::fromLatin1(names[AState.range(0)]));
    TLogFilter all = MakeFilter("");
    TDisplayLogLineList list(&all);
    list.AddRange(Records1M());
    list.UpdateDisplayLog();
    std::int64_t bytes = 0;
    // The baseline scans the corpus in memory, not the saved file, so all four formats are
    // compared with the same time.
    TVsBaseline vs(MemchrSeconds(Corpus1M().Text));
    for (auto _ : AState) {
        vs.Start();
        if (!list.SaveToFile(name))
            AState.SkipWithError("save failed");
        vs.Stop();
        // Every iteration saves to the same name, so this is the size of one file and not a sum.
        bytes = QFileInfo(name).size();
    }
    vs.Report(AState);
    QFile::remove(name);
    AState.SetBytesProcessed(AState.iterations() * bytes);
    AState.SetItemsProcessed(AState.iterations() * list.DisplayLogCount());
}

} // namespace

// The load first, so its peak memory is not hidden by earlier runs.
BENCHMARK(BM_Baseline_ReadMemchr1GB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
// Benchmarks run in the order they are registered. Placed further down, this one would start with
// the corpus and the big list already in memory.
BENCHMARK(BM_ReadLogFile1GB)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Baseline_Memchr1M)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAppend_Utf8)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParseAppend_QStringList)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Create_TLogLine)->UseRealTime();
BENCHMARK(BM_Update1M_NoFilter)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update1M_Level)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update1M_TwoWords)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update1M_TwoWords_OneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update1M_Phrase)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Update1M_MinusWord)->UseRealTime()->Unit(benchmark::kMillisecond);
// The first benchmark to use TenM(), so the big list is built here, ahead of its timed loop.
// Running a later one on its own simply moves that wait there.
BENCHMARK(BM_Baseline_Memchr10M)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Memory10M)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
// Each Arg registers a separate run, here with 1 and with 8 threads over the same records.
BENCHMARK(BM_Refilter10M_TwoWords)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(8);
BENCHMARK(BM_Find10M_NotFound)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1)->Arg(8);
BENCHMARK(BM_Memory10M_SessionFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemorySampleLog)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Screen10M)->UseRealTime()->Unit(benchmark::kMicrosecond)->Arg(0)->Arg(1);
// 0 .log, 1 .tsv, 2 .csv, 3 .txt over 1M displayed records.
BENCHMARK(BM_SaveToFile)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2)->DenseRange(0, 3);

BENCHMARK_MAIN();
