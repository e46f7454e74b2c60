#pragma once

#include <compare>
#include <cstdint>

// Grid rows (positions in the filtered view) and record indices (positions in
// all records) are different spaces; distinct types make mixing them a
// compile error. -1 is the "none" value of both, as the display list answers it.
template <class Tag>
struct TIndex {
    std::int32_t Value = -1;

    constexpr TIndex() = default;
    constexpr explicit TIndex(std::int32_t AValue) : Value(AValue) {}
    constexpr explicit TIndex(std::int64_t AValue) : Value(static_cast<std::int32_t>(AValue)) {}

    [[nodiscard]] constexpr bool IsValid() const { return Value >= 0; }
    constexpr auto operator<=>(const TIndex &) const = default;
    constexpr TIndex &operator++()
    {
        ++Value;
        return *this;
    }
    constexpr TIndex &operator--()
    {
        --Value;
        return *this;
    }
    [[nodiscard]] constexpr TIndex operator+(std::int32_t ADelta) const { return TIndex(Value + ADelta); }
    [[nodiscard]] constexpr TIndex operator-(std::int32_t ADelta) const { return TIndex(Value - ADelta); }
};

using RowIndex = TIndex<struct TRowIndexTag>;
using RecordIndex = TIndex<struct TRecordIndexTag>;

inline constexpr RowIndex NoRow{};
inline constexpr RecordIndex NoRecord{};
