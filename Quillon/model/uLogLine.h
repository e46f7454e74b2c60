#pragma once

#include "uBigAlloc.h"
#include "uUtf8Text.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

enum class TLogLevel : std::uint8_t { Verbose, Debug, Info, Warn, Error, Fatal, None };

// Bit n stands for the level of ordinal n.
class TLogLevelSet {
public:
    constexpr TLogLevelSet() = default;
    constexpr TLogLevelSet(std::initializer_list<TLogLevel> ALevels)
    {
        for (TLogLevel l : ALevels)
            FBits |= Bit(l);
    }
    static constexpr TLogLevelSet FromBits(std::uint8_t ABits)
    {
        TLogLevelSet s;
        s.FBits = ABits & 0x7F;
        return s;
    }
    static constexpr TLogLevelSet All() { return FromBits(0x7F); }

    [[nodiscard]] constexpr bool Contains(TLogLevel ALevel) const { return (FBits & Bit(ALevel)) != 0; }
    constexpr void Include(TLogLevel ALevel) { FBits |= Bit(ALevel); }
    constexpr void Exclude(TLogLevel ALevel) { FBits &= static_cast<std::uint8_t>(~Bit(ALevel)); }
    [[nodiscard]] constexpr bool IsEmpty() const { return FBits == 0; }
    [[nodiscard]] constexpr std::uint8_t Bits() const { return FBits; }
    constexpr bool operator==(const TLogLevelSet &) const = default;

private:
    static constexpr std::uint8_t Bit(TLogLevel ALevel)
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(ALevel));
    }
    std::uint8_t FBits = 0;
};

// The six fields the grid shows, in column order, plus the raw line.
enum class TLogField : std::uint8_t { Time, PId, TId, Level, App, Body, Line };
inline constexpr std::array<TLogField, 6> LogGridFields{TLogField::Time,  TLogField::PId, TLogField::TId,
                                                        TLogField::Level, TLogField::App, TLogField::Body};

// Texts of records that did not parse and of out-of-range rows.
inline constexpr std::string_view FallbackTime = "----- --:--:--.---";
inline constexpr std::string_view FallbackMark = "?";
inline constexpr char16_t FieldSeparatorChar = u'\x1D';

namespace logline_detail {
// How a stored record's field positions are kept.
enum class TRecordKind : std::uint8_t {
    Fallback, // did not parse: fixed texts, Body = the whole line
    Compact,  // threadtime line below 64 KiB: ten 16-bit positions
    Wide,     // anything else: 32-bit positions in a side table
    NoMatch   // Level " ", everything else empty
};
// Field spans relative to the start of the record's bytes. Time may point past the
// line, to "date time" stored after it, when the line has several blanks between the two.
struct TFieldSpans {
    std::array<std::uint32_t, 12> Pos{}; // begin/end of Time, PId, TId, Level, App, Body
};
// Bytes of records: capacity fixed at creation, append-only, never moved.
class TChunk {
public:
    explicit TChunk(std::size_t ACapacity);
    TBigBlock<char> Data;
    std::size_t Capacity;
    std::size_t Used = 0;
};
} // namespace logline_detail

// One log line: its UTF-8 bytes plus the positions of its fields.
// A value: copying shares the immutable bytes (one reference count), so a copy
// taken from a list stays valid after the list is cleared (it keeps the list's
// storage block of its bytes alive). Lists do not hold TLogLine objects: a heap
// string per record would cost more than 40 bytes in headers alone, so they keep
// the bytes in shared chunks (TLogLineList).
class TLogLine {
public:
    enum class TFormatType : std::uint8_t { ftOriginal, ftTab, ftComma, ftSpace, ftCancel };

    // The placeholder of an empty line (fallback texts, empty Line and Body).
    TLogLine();

    // Parses one line (without its line end).
    static TLogLine Create(QStringView ALine);
    static TLogLine Create(const QString &ALine) { return Create(QStringView(ALine)); }
    // Same from UTF-8 bytes; invalid sequences become U+FFFD.
    static TLogLine CreateFromUtf8(std::string_view ALine);
    // Level " ", all other fields empty.
    static TLogLine CreateNoMatch();

    // The fields as UTF-8 views into the shared bytes; valid while this value lives.
    [[nodiscard]] std::string_view FieldView(TLogField AField) const;
    [[nodiscard]] QString FieldText(TLogField AField) const { return Utf8ToQString(FieldView(AField)); }

    [[nodiscard]] QString Line() const { return FieldText(TLogField::Line); }
    [[nodiscard]] QString Time() const { return FieldText(TLogField::Time); }
    [[nodiscard]] QString PId() const { return FieldText(TLogField::PId); }
    [[nodiscard]] QString TId() const { return FieldText(TLogField::TId); }
    [[nodiscard]] QString Level() const { return FieldText(TLogField::Level); }
    [[nodiscard]] QString App() const { return FieldText(TLogField::App); }
    [[nodiscard]] QString Body() const { return FieldText(TLogField::Body); }

    // ftOriginal: Line; ftTab/ftSpace: the six fields joined; ftComma: CSV.
    // ftCancel gives an empty text.
    [[nodiscard]] QString ToString(TFormatType AFormatType) const;
    // Appends the same text as UTF-8 (no line end).
    void AppendTo(std::string &AOut, TFormatType AFormatType) const;

    // Whether S occurs inside one of the six fields (not Line); case folding ASCII only.
    [[nodiscard]] bool FindText(QStringView S, bool AMatchCase) const;

    // Every character as stored, a leading U+FEFF too.
    static QString Utf8ToQString(std::string_view AText)
    {
        return Utf8PieceToText(AText.data(), static_cast<qsizetype>(AText.size()));
    }

private:
    friend class TLogLineList;
    std::shared_ptr<const logline_detail::TChunk> FChunk;
    const char *FData = nullptr;
    std::uint32_t FLength = 0;
    logline_detail::TRecordKind FKind = logline_detail::TRecordKind::Fallback;
    logline_detail::TFieldSpans FSpans;
};

using TFormatType = TLogLine::TFormatType;

[[nodiscard]] TLogLevel GetLogLevel(const TLogLine &ALogLine);
// The level of a Level field's text: its first character, ASCII upper-cased.
[[nodiscard]] TLogLevel GetLogLevel(std::string_view ALevelText);
