#pragma once

#include "uLogIndex.h"

#include <cstdint>
#include <map>
#include <vector>

// Set of grid rows that never holds a row twice or a negative row.
// Rows are kept as disjoint, non-adjacent closed ranges, so selecting every one of
// millions of rows costs one entry instead of one per row.
class TSelectedRowList {
public:
    struct TRange {
        RowIndex First;
        RowIndex Last;
        bool operator==(const TRange &) const = default;
    };

    // Position the value is appended at, or -1 when it is negative or already present.
    int Add(RowIndex Value);
    // Adds every row of [AFirst, ALast]; rows below 0 are skipped. Returns the number added.
    std::int64_t AddRange(RowIndex AFirst, RowIndex ALast);
    bool Remove(RowIndex Value);
    // Drops every row >= Value.
    void RemoveFrom(std::int32_t Value);
    void Clear();

    bool Contains(RowIndex Value) const;
    std::int64_t Count() const { return FCount; }
    bool IsEmpty() const { return FCount == 0; }
    // Number of stored ranges: what the list costs in memory.
    std::size_t RangeCount() const { return FRanges.size(); }
    std::vector<TRange> Ranges() const;
    // Every row in ascending order.
    std::vector<RowIndex> ToVector() const;

    template <typename F>
    void ForEachRange(F &&AFunc) const
    {
        for (const auto &[first, last] : FRanges)
            AFunc(RowIndex(first), RowIndex(last));
    }

private:
    // First row -> last row of each range, ranges disjoint and separated by a gap.
    std::map<std::int32_t, std::int32_t> FRanges;
    std::int64_t FCount = 0;
};

// The selected rows of a grid and the anchor row of range selection.
class TRowSelection {
public:
    TRowSelection() = default;
    virtual ~TRowSelection() = default;
    TRowSelection(const TRowSelection &) = default;
    TRowSelection &operator=(const TRowSelection &) = default;

    bool IsSelected(RowIndex Row) const { return FSelectedRows.Contains(Row); }
    // The set becomes {Row} (empty when Row < 0); Row becomes the anchor.
    void Select(RowIndex Row);
    // Toggles Row; Row becomes the anchor either way.
    void ReverseSelection(RowIndex Row);
    // The set becomes every row between the anchor (0 when there is none) and Row.
    void SelectRange(RowIndex Row);
    // Adds Row; Row becomes the anchor.
    void AddRow(RowIndex Row);
    // Adds each row; the anchor stays.
    void SetRows(const std::vector<RowIndex> &Rows);
    // Adds every row of [AFirst, ALast]; the anchor stays. Select all goes through here.
    void SetRowRange(RowIndex AFirst, RowIndex ALast);
    // A smaller count drops the rows beyond it and pulls the anchor inside.
    void SetRowCount(std::int32_t Value);
    void Clear();

    std::int32_t RowCount() const { return FRowCount; }
    RowIndex BeginRow() const { return FBeginRow; }
    bool HasSelectedRows() const { return !FSelectedRows.IsEmpty(); }
    std::int64_t SelectedCount() const { return FSelectedRows.Count(); }
    // Ascending order.
    std::vector<RowIndex> SelectedRows() const { return FSelectedRows.ToVector(); }
    const TSelectedRowList &List() const { return FSelectedRows; }

private:
    std::int32_t FRowCount = 0;
    RowIndex FBeginRow = NoRow;
    TSelectedRowList FSelectedRows;
};
