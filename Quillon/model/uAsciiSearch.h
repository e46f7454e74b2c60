#pragma once

#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Substring search over UTF-8 bytes in place, with letter-case folding of the
// ASCII letters only (as filter, find and highlight require). On valid UTF-8
// a byte match is a character match, so no decoding is needed.
class TAsciiNeedle {
public:
    TAsciiNeedle() = default;
    // AMatchCase false: ASCII letters of the needle match either case.
    TAsciiNeedle(std::string_view ANeedle, bool AMatchCase);
    TAsciiNeedle(QStringView ANeedle, bool AMatchCase);

    [[nodiscard]] bool IsEmpty() const { return FNeedle.empty(); }
    [[nodiscard]] std::size_t Size() const { return FNeedle.size(); }
    [[nodiscard]] const std::string &Bytes() const { return FNeedle; }
    // Its runs of three bytes, for passing by chunks that cannot hold it (TChunkSummary).
    [[nodiscard]] const std::vector<std::uint16_t> &RunBits() const { return FRunBits; }
    // Names this needle's text among all made in the process (copies share it).
    [[nodiscard]] std::uint64_t Serial() const { return FSerial; }

    // Position of the first occurrence in AHay at or after AFrom, or npos.
    // An empty needle is found nowhere.
    [[nodiscard]] std::size_t FindIn(std::string_view AHay, std::size_t AFrom = 0) const;
    [[nodiscard]] bool IsIn(std::string_view AHay) const { return FindIn(AHay) != std::string_view::npos; }
    // Sets bit i % 64 of AStarts[i / 64] for every i where an occurrence starts in AHay,
    // and clears the others: AStarts holds (AHay.size() + 63) / 64 words. Overlapping
    // occurrences all count. An empty needle is found nowhere.
    void MarkStartsIn(std::string_view AHay, std::uint64_t *AStarts) const;

private:
    bool EqualAt(const char *AHay) const;

    std::string FNeedle; // upper-cased ASCII when not matching case
    bool FMatchCase = true;
    std::vector<std::uint16_t> FRunBits;
    std::uint64_t FSerial = 0;
};

// ASCII-only case folding helpers.
[[nodiscard]] constexpr char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
[[nodiscard]] constexpr char16_t AsciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}
[[nodiscard]] QString AsciiUpperCased(QStringView AText);
// Equal texts with the case of the ASCII letters ignored (other letters compare exactly).
[[nodiscard]] bool SameTextAscii(QStringView A, QStringView B);
