#include "uDisplayLogLineList.h"

#include "uAsciiSearch.h"
#include "uCheckedFile.h"
#include "uParallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Below this many new records one thread is faster than starting several.
constexpr std::int32_t ParallelUpdateFrom = 1 << 17;
// Records per block of an update shared by several threads (about 150 chunks).
constexpr std::int32_t UpdateBlockRecords = 1 << 16;
// Rows per block of a search shared by several threads.
constexpr std::int32_t FindBlockRows = 1 << 15;
constexpr std::size_t SaveBufferBytes = std::size_t{4} << 20;
constexpr std::string_view LineEnd = "\r\n";

const TLogLine &Placeholder()
{
    static const TLogLine placeholder;
    return placeholder;
}

int DefaultThreads()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

} // namespace

TDisplayLogLineList::TDisplayLogLineList(TLogFilter *ALogFilter) : FLogFilter(ALogFilter), FMaxThreads(DefaultThreads())
{}

TDisplayLogLineList::~TDisplayLogLineList() = default;

RecordIndex TDisplayLogLineList::Add(const TLogLine &Line)
{
    return FList.Add(Line);
}
RecordIndex TDisplayLogLineList::AddLine(QStringView ALine)
{
    return FList.AddLine(ALine);
}
void TDisplayLogLineList::AddLines(const QStringList &ALines)
{
    FList.AddLines(ALines);
}
RecordIndex TDisplayLogLineList::AddUtf8(std::string_view ALine)
{
    return FList.AddUtf8(ALine);
}
void TDisplayLogLineList::AddRange(const TLogLineList &Lines)
{
    FList.AddRange(Lines);
}
void TDisplayLogLineList::AddRange(TLogLineList &&Lines)
{
    FList.AppendMove(std::move(Lines));
}

void TDisplayLogLineList::Notify()
{
    if (FOnChangeDisplayLog)
        FOnChangeDisplayLog(*this);
}

void TDisplayLogLineList::ClearDisplayLog()
{
    FDisplayLogLineNumberList.clear();
    FNextDisplayLogLineNumber = 0;
    ++FClearGeneration;
    Notify();
}

void TDisplayLogLineList::ClearLog()
{
    ClearDisplayLog();
    FList.Clear();
    if (FTestWatcher)
        FTestWatcher->RecordsCleared();
}

void TDisplayLogLineList::RetestFrom(RecordIndex AFirst)
{
    const std::int32_t first = std::max(AFirst.Value, 0);
    if (first >= FNextDisplayLogLineNumber)
        return;
    // The rows are record indices in increasing order: keep those below AFirst.
    std::size_t lo = 0;
    std::size_t hi = FDisplayLogLineNumberList.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (FDisplayLogLineNumberList[mid] < first)
            lo = mid + 1;
        else
            hi = mid;
    }
    FDisplayLogLineNumberList.truncate(lo);
    FNextDisplayLogLineNumber = first;
    ++FClearGeneration;
    Notify();
}

void TDisplayLogLineList::UpdateDisplayLog()
{
    TestUpTo(LogCount());
}

bool TDisplayLogLineList::UpdateDisplayLogStep(std::int32_t AMaxRecords)
{
    const std::int32_t step = std::max<std::int32_t>(AMaxRecords, 1);
    const std::int32_t n = LogCount();
    TestUpTo(n - FNextDisplayLogLineNumber > step ? FNextDisplayLogLineNumber + step : n);
    return FNextDisplayLogLineNumber < LogCount();
}

void TDisplayLogLineList::TestUpTo(std::int32_t AEnd)
{
    // Nobody appends or reads now: the chunks packed since the last update go in.
    FList.Settle();
    if (FTestWatcher && AEnd > FNextDisplayLogLineNumber) {
        const RecordIndex again =
            FTestWatcher->BeforeTest(FList, RecordIndex(FNextDisplayLogLineNumber), RecordIndex(AEnd));
        if (again.IsValid() && again.Value < FNextDisplayLogLineNumber)
            RetestFrom(again);
    }
    const std::int32_t n = AEnd;
    const std::int32_t from = FNextDisplayLogLineNumber;
    if (n == from)
        return;
    const TLogFilter *filter = FLogFilter;
    auto passes = [&](std::int32_t i) { return filter == nullptr || filter->IsMatch(FList, RecordIndex(i)); };

    const std::int32_t count = n - from;
    const int threads = std::min<int>(FMaxThreads, std::max(1, count / (ParallelUpdateFrom / 2)));
    if (threads <= 1 || count < ParallelUpdateFrom) {
        for (std::int32_t i = from; i < n; ++i)
            if (passes(i))
                FDisplayLogLineNumberList.push_back(i);
    } else {
        // Threads take blocks of records in turn, so a thread slowed by other work on the
        // machine leaves its share to the others; the hits of each block are joined in block
        // order, so the result is exactly the sequential one. The filter and list are only
        // read. Hits gather in blocks of 1 MiB, mapped and unmapped directly, rather than in
        // vectors: a vector's doublings would leave tens of MB in the heaps of the worker
        // threads after a re-filter of millions of rows.
        struct TBlockHits {
            std::size_t Thread = 0; // whose rows hold them
            std::size_t Begin = 0;
            std::size_t End = 0;
        };
        std::vector<TChunkedVector<std::int32_t, 18>> rows(static_cast<std::size_t>(threads));
        const std::int32_t blocks = (count + UpdateBlockRecords - 1) / UpdateBlockRecords;
        std::vector<TBlockHits> blockHits(static_cast<std::size_t>(blocks)); // each written by its one taker
        std::atomic<std::int32_t> nextBlock{0};
        RunParallel(threads, [&](int t) {
            auto &out = rows[static_cast<std::size_t>(t)];
            for (std::int32_t block = nextBlock.fetch_add(1); block < blocks; block = nextBlock.fetch_add(1)) {
                const std::int32_t b = from + block * UpdateBlockRecords;
                const std::int32_t e = std::min(n, b + UpdateBlockRecords);
                const std::size_t begin = out.size();
                for (std::int32_t i = b; i < e; ++i)
                    if (passes(i))
                        out.push_back(i);
                blockHits[static_cast<std::size_t>(block)] = {static_cast<std::size_t>(t), begin, out.size()};
            }
        });
        for (const TBlockHits &block : blockHits)
            rows[block.Thread].ForEachRun(block.Begin, block.End, [&](const std::int32_t *ARun, std::size_t ACount) {
                FDisplayLogLineNumberList.append(ARun, ARun + ACount);
            });
    }
    FNextDisplayLogLineNumber = n;
    Notify();
}

RecordIndex TDisplayLogLineList::GetIndexByRowIndex(RowIndex Row) const
{
    if (Row.Value < 0 || Row.Value >= DisplayLogCount())
        return NoRecord;
    return RecordIndex(FDisplayLogLineNumberList[static_cast<std::size_t>(Row.Value)]);
}

TLogLine TDisplayLogLineList::GetLogLineByRowIndex(RowIndex Row) const
{
    const RecordIndex index = GetIndexByRowIndex(Row);
    return index.IsValid() ? FList.At(index) : Placeholder();
}

TLogLine TDisplayLogLineList::GetLogLineByIndex(RecordIndex Index) const
{
    return FList.At(Index);
}

std::string_view TDisplayLogLineList::FieldView(RowIndex Row, TLogField AField) const
{
    const RecordIndex index = GetIndexByRowIndex(Row);
    return index.IsValid() ? FList.FieldView(index, AField) : Placeholder().FieldView(AField);
}

RowIndex TDisplayLogLineList::FindText(QStringView S, bool AMatchCase, RowIndex AStart,
                                       TSearchDirection ADirection) const
{
    const TAsciiNeedle needle(S, AMatchCase);
    const std::int32_t rows = DisplayLogCount();
    if (needle.IsEmpty() || AStart.Value < 0 || AStart.Value >= rows)
        return NoRow;
    const bool fallbackMatch = TLogLineList::FallbackTextsContain(needle);
    auto matches = [&](std::int32_t r) {
        return FList.FieldsContain(RecordIndex(FDisplayLogLineNumberList[static_cast<std::size_t>(r)]), needle,
                                   fallbackMatch);
    };
    const bool down = ADirection == TSearchDirection::Down;
    // Rows to scan, counted from AStart in the search direction.
    const std::int32_t total = down ? rows - AStart.Value : AStart.Value + 1;
    auto rowAt = [&](std::int32_t k) { return down ? AStart.Value + k : AStart.Value - k; };

    const int threads = std::min<int>(FMaxThreads, total / FindBlockRows);
    if (threads <= 1) {
        for (std::int32_t k = 0; k < total; ++k)
            if (matches(rowAt(k)))
                return RowIndex(rowAt(k));
        return NoRow;
    }
    // Threads take blocks in search order; a block after the nearest hit found so
    // far is skipped, blocks before it are finished, so the answer is the nearest
    // hit, as a sequential scan gives it.
    std::atomic<std::int32_t> nextBlock{0};
    std::atomic<std::int32_t> best{total}; // nearest hit as a step count from AStart
    const std::int32_t blocks = (total + FindBlockRows - 1) / FindBlockRows;
    auto work = [&] {
        for (;;) {
            const std::int32_t block = nextBlock.fetch_add(1);
            if (block >= blocks)
                return;
            const std::int32_t from = block * FindBlockRows;
            if (from >= best.load(std::memory_order_relaxed))
                return;
            const std::int32_t to = std::min(total, from + FindBlockRows);
            for (std::int32_t k = from; k < to; ++k) {
                if (!matches(rowAt(k)))
                    continue;
                std::int32_t seen = best.load();
                while (k < seen && !best.compare_exchange_weak(seen, k)) {
                }
                return;
            }
        }
    };
    RunParallel(threads, [&](int) { work(); });
    const std::int32_t k = best.load();
    return k < total ? RowIndex(rowAt(k)) : NoRow;
}

void TUpdateStepBudget::Measured(std::int32_t ARecords, std::chrono::nanoseconds AElapsed)
{
    const bool slow = AElapsed > FTarget;
    // A step that ran out of records tells little about the rate, unless it was too slow.
    if (ARecords <= 0 || (ARecords < FNext / 2 && !slow))
        return;
    const double nanos = std::max<double>(static_cast<double>(AElapsed.count()), 1.0);
    const double fit = static_cast<double>(ARecords) * static_cast<double>(FTarget.count()) / nanos;
    const double grown = std::min(fit, 4.0 * static_cast<double>(FNext));
    FNext = static_cast<std::int32_t>(std::clamp(grown, static_cast<double>(MinStep), static_cast<double>(MaxStep)));
}

TFormatType TDisplayLogLineList::FormatTypeForFileName(const QString &FileName)
{
    if (FileName.contains(QChar(u'\0')))
        return TFormatType::ftOriginal;
    qsizetype dirEnd = FileName.lastIndexOf(u'/');
#if defined(Q_OS_WIN)
    dirEnd = std::max({dirEnd, FileName.lastIndexOf(u'\\'), FileName.lastIndexOf(u':')});
#endif
    const qsizetype dot = FileName.lastIndexOf(u'.');
    if (dot < 0 || dot < dirEnd)
        return TFormatType::ftOriginal;
    const QString ext = AsciiUpperCased(QStringView(FileName).mid(dot));
    if (ext == u".CSV")
        return TFormatType::ftComma;
    if (ext == u".TSV")
        return TFormatType::ftTab;
    if (ext == u".TXT")
        return TFormatType::ftSpace;
    return TFormatType::ftOriginal;
}

bool TDisplayLogLineList::SaveToFile(const QString &FileName, QString *AError) const
{
    const TFormatType format = FormatTypeForFileName(FileName);
    // The writer puts a temporary file in place only when every byte reached it, so a
    // full disk leaves the old file as it was.
    TCheckedFileWriter file(FileName);
    auto fail = [&] {
        if (AError)
            *AError = file.ErrorString();
        return false;
    };
    if (!file.Open())
        return fail();
    std::string buffer;
    buffer.reserve(SaveBufferBytes + 4096);
    auto flush = [&] {
        const bool ok = buffer.empty() || file.Write(buffer.data(), static_cast<qint64>(buffer.size()));
        buffer.clear();
        return ok;
    };
    const std::int32_t rows = DisplayLogCount();
    for (std::int32_t r = 0; r < rows; ++r) {
        const RecordIndex index(FDisplayLogLineNumberList[static_cast<std::size_t>(r)]);
        FList.AppendFormatted(buffer, index, format);
        buffer.append(LineEnd);
        if (buffer.size() >= SaveBufferBytes && !flush())
            return fail();
    }
    if (!flush() || !file.Commit())
        return fail();
    return true;
}
