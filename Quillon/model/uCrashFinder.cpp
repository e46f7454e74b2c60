/*
 * Finds the log rows where a crash starts, counts them and works out which rows belong to one
 * crash. Every scan asks CrashKindAt, which looks at one row alone, so rows can be tested in any
 * order and by several threads. FindCrash and CountCrashes split the work only from two blocks of
 * 65536 rows on and give the same answer as a plain loop. TCrashCounter builds on CountCrashes to
 * count only the rows added since its last call.
 */
#include "uCrashFinder.h"

#include "uParallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Rows per block of a scan shared by several threads.
constexpr std::int32_t ScanBlockRows = 1 << 16;
// Rows of other processes a crash's lines may have between them and still be one block.
constexpr std::int32_t MaxForeignRows = 8;

constexpr std::string_view JavaStart = "FATAL EXCEPTION";
constexpr std::string_view AnrStart = "ANR in ";
constexpr std::string_view NativeStart = "*** *** ***";
constexpr std::string_view DeathStart = "Process ";
constexpr std::string_view ActivityManager = "ActivityManager";

std::string_view TrimLeft(std::string_view AText)
{
    while (!AText.empty() && (AText.front() == ' ' || AText.front() == '\t'))
        AText.remove_prefix(1);
    return AText;
}

std::string_view TrimRight(std::string_view AText)
{
    while (!AText.empty() && (AText.back() == ' ' || AText.back() == '\t'))
        AText.remove_suffix(1);
    return AText;
}

bool IsDeath(std::string_view AApp, std::string_view ABody)
{
    // The app field may carry padding, so it is trimmed before the exact comparison.
    if (TrimRight(AApp) != ActivityManager || !ABody.starts_with(DeathStart))
        return false;
    // "Process com.example (pid 123) has died: fg TOP", older "Process com.example (pid 123) died".
    const std::string_view rest = ABody.substr(DeathStart.size());
    const std::size_t died = rest.find(" died");
    // A position of 0 means that no process name stands between the two words.
    return died != std::string_view::npos && died > 0;
}

int DefaultThreads()
{
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

} // namespace

TCrashKind CrashKindOf(std::string_view AApp, std::string_view ABody)
{
    const std::string_view body = TrimLeft(ABody);
    if (body.empty())
        return TCrashKind::None;
    // One character decides for nearly every line, so the scan stays a read of the first byte.
    switch (body.front()) {
    case 'F':
        return body.starts_with(JavaStart) ? TCrashKind::Java : TCrashKind::None;
    case 'A':
        return body.starts_with(AnrStart) ? TCrashKind::Anr : TCrashKind::None;
    case '*':
        return body.starts_with(NativeStart) ? TCrashKind::Native : TCrashKind::None;
    case 'P':
        return IsDeath(AApp, body) ? TCrashKind::Death : TCrashKind::None;
    default:
        return TCrashKind::None;
    }
}

TCrashKind CrashKindAt(const TDisplayLogLineList &AList, RowIndex ARow)
{
    if (ARow.Value < 0 || ARow.Value >= AList.DisplayLogCount())
        return TCrashKind::None;
    const std::string_view body = AList.FieldView(ARow, TLogField::Body);
    const std::string_view lead = TrimLeft(body);
    // Tests the first character before the App field is fetched, which spares most rows the second
    // lookup. These characters must match the cases of CrashKindOf: a kind added only there would
    // never be found in a list.
    if (lead.empty() || (lead.front() != 'F' && lead.front() != 'A' && lead.front() != '*' && lead.front() != 'P'))
        return TCrashKind::None;
    return CrashKindOf(AList.FieldView(ARow, TLogField::App), body);
}

RowIndex FindCrash(const TDisplayLogLineList &AList, RowIndex AStart, TSearchDirection ADirection)
{
    const std::int32_t rows = AList.DisplayLogCount();
    if (AStart.Value < 0 || AStart.Value >= rows)
        return NoRow;
    const bool down = ADirection == TSearchDirection::Down;
    // Counts the start row itself. From row 40 upwards total is 41, and k runs from 0 (row 40) to
    // 40 (row 0), so a smaller k is nearer in either direction.
    const std::int32_t total = down ? rows - AStart.Value : AStart.Value + 1;
    auto rowAt = [&](std::int32_t k) { return down ? AStart.Value + k : AStart.Value - k; };
    auto isStart = [&](std::int32_t k) { return CrashKindAt(AList, RowIndex(rowAt(k))) != TCrashKind::None; };

    // The division keeps short scans on this thread: 131071 rows give 1, while 200000 rows give at
    // most 3 threads, sharing 4 blocks of which the last has 3392 rows.
    const int threads = std::min<int>(DefaultThreads(), total / ScanBlockRows);
    if (threads <= 1) {
        for (std::int32_t k = 0; k < total; ++k)
            if (isStart(k))
                return RowIndex(rowAt(k));
        return NoRow;
    }
    // Blocks in search order; a block beyond the nearest start found so far is skipped, so
    // the answer is the one a sequential scan gives. The list is only read.
    std::atomic<std::int32_t> nextBlock{0};
    // Holds the smallest k found so far; total means none.
    std::atomic<std::int32_t> best{total};
    const std::int32_t blocks = (total + ScanBlockRows - 1) / ScanBlockRows;
    // The workers use the locals above by reference, so this call must not return before they have
    // all ended.
    RunParallel(threads, [&](int) {
        for (;;) {
            const std::int32_t block = nextBlock.fetch_add(1);
            if (block >= blocks)
                return;
            const std::int32_t from = block * ScanBlockRows;
            // Blocks are handed out in rising order, so every later one lies beyond the best as
            // well and the thread can stop. An outdated value only costs a needless scan, because
            // best never grows.
            if (from >= best.load(std::memory_order_relaxed))
                return;
            const std::int32_t to = std::min(total, from + ScanBlockRows);
            for (std::int32_t k = from; k < to; ++k) {
                if (!isStart(k))
                    continue;
                std::int32_t seen = best.load();
                // Lowers best to k unless another thread has found a nearer start; a failed
                // exchange loads the current value into seen and the test runs again.
                while (k < seen && !best.compare_exchange_weak(seen, k)) {
                }
                // The rest of this block and all blocks still to be handed out are farther away.
                // Nearer blocks are already with other threads, which finish them.
                return;
            }
        }
    });
    const std::int32_t k = best.load();
    return k < total ? RowIndex(rowAt(k)) : NoRow;
}

std::int32_t CountCrashes(const TDisplayLogLineList &AList, RowIndex AFrom, RowIndex ATo)
{
    // The range is half-open, ATo not included, and is cut to the rows that exist; an empty or
    // reversed one counts 0.
    const std::int32_t from = std::max(AFrom.Value, 0);
    const std::int32_t to = std::min(ATo.Value, AList.DisplayLogCount());
    if (to <= from)
        return 0;
    auto countRange = [&](std::int32_t b, std::int32_t e) {
        std::int32_t n = 0;
        for (std::int32_t r = b; r < e; ++r)
            n += CrashKindAt(AList, RowIndex(r)) != TCrashKind::None ? 1 : 0;
        return n;
    };
    const std::int32_t total = to - from;
    const int threads = std::min<int>(DefaultThreads(), total / ScanBlockRows);
    if (threads <= 1)
        return countRange(from, to);
    std::vector<std::int32_t> counts(static_cast<std::size_t>(threads), 0);
    RunParallel(threads, [&](int t) {
        // The product needs 64 bits: 500 million rows times 7 overflow 32. Each part ends where
        // the next begins, so no row is missed or counted twice: 200000 rows on 3 threads split at
        // 66666 and 133333.
        const std::int32_t b = from + static_cast<std::int32_t>(std::int64_t{total} * t / threads);
        const std::int32_t e = from + static_cast<std::int32_t>(std::int64_t{total} * (t + 1) / threads);
        // Each thread writes only its own element, so no lock is needed.
        counts[static_cast<std::size_t>(t)] = countRange(b, e);
    });
    std::int32_t sum = 0;
    for (std::int32_t c : counts)
        sum += c;
    return sum;
}

TRowRange CrashBlock(const TDisplayLogLineList &AList, RowIndex AStartRow)
{
    const std::int32_t rows = AList.DisplayLogCount();
    if (AStartRow.Value < 0 || AStartRow.Value >= rows)
        return {NoRow, NoRow};
    const TCrashKind kind = CrashKindAt(AList, AStartRow);
    // A death is a single line, and a row that starts no crash is returned alone as well.
    if (kind == TCrashKind::None || kind == TCrashKind::Death)
        return {AStartRow, AStartRow};
    auto same = [&](RowIndex ARow, TLogField AField) {
        return AList.FieldView(ARow, AField) == AList.FieldView(AStartRow, AField);
    };
    RowIndex last = AStartRow;
    std::int32_t foreign = 0;
    // Follows the rows with the start row's process, thread, level and app. Only foreign rows in
    // succession count, since each match sets the counter back: with matches at 11, 12 and 15
    // after a start at 10, then nine foreign rows, the block is 10 to 15.
    for (RowIndex r = AStartRow + 1; r.Value < rows && foreign <= MaxForeignRows; ++r) {
        if (same(r, TLogField::PId) && same(r, TLogField::TId) && same(r, TLogField::Level) &&
            same(r, TLogField::App)) {
            if (CrashKindAt(AList, r) != TCrashKind::None)
                break; // the next crash of the same thread starts its own block
            last = r;
            foreign = 0;
        } else {
            ++foreign;
        }
    }
    // Foreign rows between two matches are inside the range; those after the last match are not.
    return {AStartRow, last};
}

std::int32_t TCrashCounter::Count(const TDisplayLogLineList &AList)
{
    const std::int32_t rows = AList.DisplayLogCount();
    // Counted rows are taken as unchanged until the list's clear generation differs or it has
    // become shorter; then the count starts again from row 0.
    if (AList.ClearGeneration() != FGeneration || rows < FCounted) {
        FGeneration = AList.ClearGeneration();
        FCounted = 0;
        FCount = 0;
    }
    // After 1000 counted rows, a list of 1200 has only rows 1000 to 1199 scanned. Without new rows
    // the range is empty and adds 0.
    FCount += CountCrashes(AList, RowIndex(FCounted), RowIndex(rows));
    FCounted = rows;
    return FCount;
}
