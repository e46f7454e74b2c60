/*
 * Keeps a set of rows as a map from the first to the last row of each range, and on top of it a
 * grid selection with its anchor. Lookups step back from upper_bound to the one range that could
 * hold the row. Changes to the ranges adjust FCount along with them, so counting needs no walk
 * over the map. TRowSelection changes rows only through the list and keeps the anchor beside it.
 */
#include "uRowSelection.h"

#include <algorithm>
#include <iterator>

int TSelectedRowList::Add(RowIndex Value)
{
    if (Value.Value < 0 || Contains(Value))
        return -1;
    const auto index = static_cast<int>(FCount);
    AddRange(Value, Value);
    return index;
}

std::int64_t TSelectedRowList::AddRange(RowIndex AFirst, RowIndex ALast)
{
    // 64 bits, so that last + 1 and the row counts cannot overflow when last is 2147483647.
    std::int64_t first = std::max<std::int32_t>(AFirst.Value, 0);
    std::int64_t last = ALast.Value;
    if (last < first)
        return 0;
    const std::int64_t before = FCount;

    // Swallow every range that overlaps or touches [first, last].
    auto it = FRanges.upper_bound(static_cast<std::int32_t>(first));
    if (it != FRanges.begin()) {
        auto prev = std::prev(it);
        if (static_cast<std::int64_t>(prev->second) + 1 >= first)
            it = prev;
    }
    // With 2-4 and 8-9 stored, adding 5-7 starts at 2-4, grows to 2-7 and then, as 8 <= 7 + 1, to
    // 2-9; FCount goes from 5 to 2 to 0, ends at 8, and 3 is returned.
    while (it != FRanges.end() && static_cast<std::int64_t>(it->first) <= last + 1) {
        first = std::min<std::int64_t>(first, it->first);
        last = std::max<std::int64_t>(last, it->second);
        FCount -= static_cast<std::int64_t>(it->second) - it->first + 1;
        it = FRanges.erase(it);
    }
    FRanges.emplace_hint(it, static_cast<std::int32_t>(first), static_cast<std::int32_t>(last));
    FCount += last - first + 1;
    return FCount - before;
}

bool TSelectedRowList::Remove(RowIndex Value)
{
    const std::int32_t v = Value.Value;
    auto it = FRanges.upper_bound(v);
    if (it == FRanges.begin())
        return false;
    --it;
    const std::int32_t first = it->first;
    const std::int32_t last = it->second;
    if (v > last)
        return false;
    // Erased first, as emplace would leave an entry that already has the key unchanged. Removing 5
    // from 2-9 leaves 2-4 and 6-9.
    FRanges.erase(it);
    if (first < v)
        FRanges.emplace(first, v - 1);
    if (v < last)
        FRanges.emplace(v + 1, last);
    --FCount;
    return true;
}

void TSelectedRowList::RemoveFrom(std::int32_t Value)
{
    if (Value <= 0) {
        Clear();
        return;
    }
    // Of the ranges that start below Value, only the last can reach across it: with Value 5, 2-9
    // loses 5 rows and becomes 2-4.
    auto it = FRanges.lower_bound(Value);
    if (it != FRanges.begin()) {
        auto prev = std::prev(it);
        if (prev->second >= Value) {
            FCount -= static_cast<std::int64_t>(prev->second) - Value + 1;
            prev->second = Value - 1;
        }
    }
    while (it != FRanges.end()) {
        FCount -= static_cast<std::int64_t>(it->second) - it->first + 1;
        it = FRanges.erase(it);
    }
}

void TSelectedRowList::Clear()
{
    FRanges.clear();
    FCount = 0;
}

bool TSelectedRowList::Contains(RowIndex Value) const
{
    auto it = FRanges.upper_bound(Value.Value);
    if (it == FRanges.begin())
        return false;
    --it;
    return Value.Value <= it->second;
}

std::vector<TSelectedRowList::TRange> TSelectedRowList::Ranges() const
{
    std::vector<TRange> result;
    result.reserve(FRanges.size());
    for (const auto &[first, last] : FRanges)
        result.push_back({RowIndex(first), RowIndex(last)});
    return result;
}

// The inner loop counts in 64 bits because a 32-bit row could not step past 2147483647 to end it.
std::vector<RowIndex> TSelectedRowList::ToVector() const
{
    std::vector<RowIndex> result;
    result.reserve(static_cast<std::size_t>(FCount));
    for (const auto &[first, last] : FRanges)
        for (std::int64_t row = first; row <= last; ++row)
            result.emplace_back(static_cast<std::int32_t>(row));
    return result;
}

void TRowSelection::Select(RowIndex Row)
{
    FSelectedRows.Clear();
    FSelectedRows.Add(Row);
    FBeginRow = Row;
}

void TRowSelection::ReverseSelection(RowIndex Row)
{
    if (!FSelectedRows.Remove(Row))
        FSelectedRows.Add(Row);
    FBeginRow = Row;
}

void TRowSelection::SelectRange(RowIndex Row)
{
    FSelectedRows.Clear();
    if (FBeginRow.Value < 0)
        FBeginRow = RowIndex(0);
    // The anchor stays, so the range pivots on it: anchor 10 with Row 14 gives 10-14, then Row 7
    // gives 7-10.
    FSelectedRows.AddRange(std::min(FBeginRow, Row), std::max(FBeginRow, Row));
}

void TRowSelection::AddRow(RowIndex Row)
{
    FSelectedRows.Add(Row);
    FBeginRow = Row;
}

void TRowSelection::SetRows(const std::vector<RowIndex> &Rows)
{
    for (const RowIndex row : Rows)
        FSelectedRows.Add(row);
}

void TRowSelection::SetRowRange(RowIndex AFirst, RowIndex ALast)
{
    FSelectedRows.AddRange(AFirst, ALast);
}

void TRowSelection::SetRowCount(std::int32_t Value)
{
    Value = std::max<std::int32_t>(Value, 0);
    if (Value >= FRowCount) {
        FRowCount = Value;
        return;
    }
    FRowCount = Value;
    FSelectedRows.RemoveFrom(Value);
    // Anchor 60 with a new count of 40 becomes 39; with a count of 0 it becomes -1, which
    // SelectRange takes as no anchor.
    if (FBeginRow.Value >= Value)
        FBeginRow = RowIndex(Value - 1);
}

void TRowSelection::Clear()
{
    FSelectedRows.Clear();
    FBeginRow = NoRow;
}
