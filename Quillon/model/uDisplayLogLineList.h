#pragma once

#include "uChunkedVector.h"
#include "uLogFilter.h"
#include "uLogIndex.h"
#include "uLogLineList.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

enum class TSearchDirection : std::uint8_t { Down, Up };

// Sees the records an update is about to test before the filter does, for filters that
// learn from the records themselves (the app filter learns its process ids).
class TTestWatcher {
public:
    virtual ~TTestWatcher() = default;
    // Records AFrom .. ATo - 1 are about to be tested; the earlier ones were tested already.
    // Returns the first earlier record whose verdict may have changed, or NoRecord.
    virtual RecordIndex BeforeTest(const TLogLineList &AList, RecordIndex AFrom, RecordIndex ATo) = 0;
    // All records were dropped.
    virtual void RecordsCleared() = 0;
};

// All records of a session plus the indices of those that passed the filter
// (the grid rows). Records are appended untested; UpdateDisplayLog tests only
// the ones added since the last update. Main thread only; the filter is owned
// by the caller and must outlive this list (a null filter lets every record pass).
class TDisplayLogLineList {
public:
    using TChangeEvent = std::function<void(TDisplayLogLineList &ASender)>;

    explicit TDisplayLogLineList(TLogFilter *ALogFilter);
    virtual ~TDisplayLogLineList();
    TDisplayLogLineList(const TDisplayLogLineList &) = delete;
    TDisplayLogLineList &operator=(const TDisplayLogLineList &) = delete;

    // Appends a copy; no test, no notification.
    RecordIndex Add(const TLogLine &Line);
    // Parse-and-append fast paths for batches of lines from the reader.
    RecordIndex AddLine(QStringView ALine);
    void AddLines(const QStringList &ALines);
    RecordIndex AddUtf8(std::string_view ALine);
    // Appends copies of all records of Lines; the caller keeps Lines.
    void AddRange(const TLogLineList &Lines);
    // Same, moving the records' bytes instead of copying (Lines is left empty).
    void AddRange(TLogLineList &&Lines);

    // Empties the rows, restarts testing at record 0, and always notifies.
    void ClearDisplayLog();
    // ClearDisplayLog, then drops all records.
    void ClearLog();
    // Drops the rows of records AFirst and later so that the next update tests them again
    // (counts as a clear of the rows); nothing when they were not tested yet.
    void RetestFrom(RecordIndex AFirst);
    // The watcher (not owned; none by default) sees each update's records first.
    void SetTestWatcher(TTestWatcher *AWatcher) { FTestWatcher = AWatcher; }
    [[nodiscard]] TTestWatcher *TestWatcher() const { return FTestWatcher; }
    // Tests the untested records; notifies when there were any. Large batches
    // are split over several threads; the result is exactly the sequential one.
    void UpdateDisplayLog();
    // Tests at most AMaxRecords (at least one) of the untested records, oldest first,
    // and notifies when it tested any; returns whether untested records remain. Steps
    // until it returns false give exactly the rows of one UpdateDisplayLog, and between
    // steps the rows are those of the tested prefix, so the idle handler can spread a
    // re-filter of millions of records over several passes.
    bool UpdateDisplayLogStep(std::int32_t AMaxRecords);
    [[nodiscard]] std::int32_t UntestedCount() const { return LogCount() - FNextDisplayLogLineNumber; }
    // Lets the records' store pack what a load left packed fast again, smaller
    // (TLogLineList::Settle); for the idle handler, each call queues a little more.
    void SettleStore(bool AWaitAll = false) { FList.Settle(AWaitAll); }
    // The lines added from now on also go to AFile (TLogLineList::FollowSourceFile).
    void FollowSourceFile(std::shared_ptr<const TSourceFile> AFile, std::uint64_t AOffset, std::size_t ALineEndBytes)
    {
        FList.FollowSourceFile(std::move(AFile), AOffset, ALineEndBytes);
    }
    // Counts the clears of the rows (ClearDisplayLog, ClearLog): a caller that waits for
    // a re-filter sees from it whether the rows were cleared again meanwhile.
    [[nodiscard]] std::uint64_t ClearGeneration() const { return FClearGeneration; }

    [[nodiscard]] std::int32_t LogCount() const { return FList.Count(); }
    [[nodiscard]] std::int32_t DisplayLogCount() const
    {
        return static_cast<std::int32_t>(FDisplayLogLineNumberList.size());
    }

    // Record at grid row ARow; the empty-line placeholder outside 0..DisplayLogCount-1.
    [[nodiscard]] TLogLine GetLogLineByRowIndex(RowIndex Row) const;
    // Record index at row ARow, or NoRecord (-1).
    [[nodiscard]] RecordIndex GetIndexByRowIndex(RowIndex Row) const;
    // Record at AIndex; CreateNoMatch() when out of range.
    [[nodiscard]] TLogLine GetLogLineByIndex(RecordIndex Index) const;

    // Cheap cell access for drawing: a UTF-8 view of one field of the row's record (valid
    // as TLogLineList::FieldView says: for a while, not for good; copy what is kept),
    // empty-line placeholder texts outside the rows.
    [[nodiscard]] std::string_view FieldView(RowIndex Row, TLogField AField) const;
    [[nodiscard]] QString FieldText(RowIndex Row, TLogField AField) const
    {
        return TLogLine::Utf8ToQString(FieldView(Row, AField));
    }
    [[nodiscard]] TLogLevel LevelAt(RowIndex Row) const { return GetLogLevel(FieldView(Row, TLogField::Level)); }

    // The find command's scan: tests rows AStart, AStart+1, ... (Down) or
    // AStart, AStart-1, ... (Up) while inside the rows, and returns the first row
    // whose Time, PId, TId, Level, App or Body contains S (ASCII case folding
    // unless AMatchCase), or NoRow. An empty S matches nothing. AStart itself is
    // tested: pass the current row +1 / -1 to step on from it. Long scans are
    // shared by several threads; the answer is always the nearest matching row.
    [[nodiscard]] RowIndex FindText(QStringView S, bool AMatchCase, RowIndex AStart, TSearchDirection ADirection) const;

    // Writes the rows in the form the extension selects (.csv ftComma, .tsv ftTab,
    // .txt ftSpace, anything else ftOriginal), UTF-8 without BOM, CR LF after every
    // line. Writes a temporary file in the same folder and renames it over
    // FileName when complete, so a failed save leaves an existing file intact.
    // Returns false with the reason in AError on failure.
    [[nodiscard]] bool SaveToFile(const QString &FileName, QString *AError = nullptr) const;
    [[nodiscard]] static TFormatType FormatTypeForFileName(const QString &FileName);

    [[nodiscard]] const TChangeEvent &OnChangeDisplayLog() const { return FOnChangeDisplayLog; }
    void SetOnChangeDisplayLog(TChangeEvent AHandler) { FOnChangeDisplayLog = std::move(AHandler); }

    [[nodiscard]] const TLogLineList &Lines() const { return FList; }
    [[nodiscard]] TLogFilter *LogFilter() const { return FLogFilter; }
    [[nodiscard]] std::int32_t NextDisplayLogLineNumber() const { return FNextDisplayLogLineNumber; }
    // Heap bytes of the index list (for memory figures).
    [[nodiscard]] std::size_t IndexBytes() const { return FDisplayLogLineNumberList.CapacityBytes(); }

    // Threads used for large updates and searches (default: hardware threads, at most 8).
    void SetMaxThreads(int AThreads) { FMaxThreads = AThreads < 1 ? 1 : AThreads; }

private:
    void Notify();
    // Tests records FNextDisplayLogLineNumber .. AEnd - 1, then notifies when any were tested.
    void TestUpTo(std::int32_t AEnd);

    TLogLineList FList;
    TChunkedVector<std::int32_t, 16> FDisplayLogLineNumberList;
    TLogFilter *FLogFilter;
    std::int32_t FNextDisplayLogLineNumber = 0;
    std::uint64_t FClearGeneration = 0;
    TChangeEvent FOnChangeDisplayLog;
    int FMaxThreads;
    TTestWatcher *FTestWatcher = nullptr;
};

// Sizes the idle handler's update steps so that each takes about the target time on
// whatever machine runs it: the next step's record count follows the rate measured in
// the last step that used its whole budget, growing at most fourfold per step. Restart
// goes back to the small first step, for a re-filter whose filter may test at another rate.
class TUpdateStepBudget {
public:
    static constexpr std::int32_t FirstStep = 1 << 16;
    static constexpr std::int32_t MinStep = 1 << 13;
    static constexpr std::int32_t MaxStep = 1 << 26;

    explicit TUpdateStepBudget(std::chrono::nanoseconds ATarget = std::chrono::milliseconds(20)) : FTarget(ATarget) {}

    [[nodiscard]] std::int32_t Next() const { return FNext; }
    [[nodiscard]] std::chrono::nanoseconds Target() const { return FTarget; }
    // ARecords were tested in AElapsed by a step that was given Next().
    void Measured(std::int32_t ARecords, std::chrono::nanoseconds AElapsed);
    void Restart() { FNext = FirstStep; }

private:
    std::chrono::nanoseconds FTarget;
    std::int32_t FNext = FirstStep;
};
