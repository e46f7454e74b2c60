#pragma once

// Rows that start a crash among the shown rows, and the rows that belong to it.
// Pure functions over the display list; nothing runs per arriving line, only when
// the user asks for the next or previous crash (and for the count while it is shown).

#include "uDisplayLogLineList.h"
#include "uLogIndex.h"

#include <cstdint>
#include <string_view>

enum class TCrashKind : std::uint8_t {
    None,
    Java,   // "FATAL EXCEPTION" of the runtime
    Anr,    // "ANR in" of the activity manager
    Native, // the "*** *** ***" banner of debuggerd
    Death   // the activity manager's "Process … has died" / "Process … died"
};

// The kind of crash a record with this tag and message starts, or None.
[[nodiscard]] TCrashKind CrashKindOf(std::string_view AApp, std::string_view ABody);
[[nodiscard]] TCrashKind CrashKindAt(const TDisplayLogLineList &AList, RowIndex ARow);

// The nearest crash start among rows AStart, AStart+1, ... (Down) or AStart, AStart-1, ...
// (Up), or NoRow. AStart itself is tested: pass the current row +1 / -1 to step on.
[[nodiscard]] RowIndex FindCrash(const TDisplayLogLineList &AList, RowIndex AStart, TSearchDirection ADirection);

// Crash starts among rows [AFrom, ATo).
[[nodiscard]] std::int32_t CountCrashes(const TDisplayLogLineList &AList, RowIndex AFrom, RowIndex ATo);

struct TRowRange {
    RowIndex First;
    RowIndex Last; // inclusive
};

// The rows of the crash that starts at AStartRow: it and the following rows of the same
// process, thread, level and tag (the crash's continuation lines), passing over at most
// a few rows of others written in between; a further crash start ends it. A death is
// one line. Outside the rows: {NoRow, NoRow}; a row that starts no crash: that row alone.
[[nodiscard]] TRowRange CrashBlock(const TDisplayLogLineList &AList, RowIndex AStartRow);

// The count of crash starts in the rows, kept up to date by counting only rows that are
// new since the last call; starts again when the rows were cleared or re-filtered.
class TCrashCounter {
public:
    [[nodiscard]] std::int32_t Count(const TDisplayLogLineList &AList);
    void Reset()
    {
        FCounted = 0;
        FCount = 0;
        FGeneration = ~std::uint64_t{0};
    }

private:
    std::int32_t FCounted = 0;
    std::int32_t FCount = 0;
    std::uint64_t FGeneration = ~std::uint64_t{0};
};
