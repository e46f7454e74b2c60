/*
 * Turns each run of three folded bytes into one of 4096 bits, for a chunk in Add and for a
 * searched text in RunBitsOf. Both must use the same folding and hash, or a chunk that holds the
 * text would be ruled out.
 */
#include "uChunkSummary.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxRunBits = 32;

constexpr std::array<std::uint8_t, 256> FoldTable()
{
    std::array<std::uint8_t, 256> t{};
    for (unsigned c = 0; c < 256; ++c)
        t[c] = static_cast<std::uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return t;
}
constexpr std::array<std::uint8_t, 256> Fold = FoldTable();

// AThree holds the last three folded bytes in its low 24 bits.
constexpr std::uint16_t RunBit(std::uint32_t AThree)
{
    // The mask drops the older fourth byte, so a run gives the same bit whatever precedes it. The
    // product wraps at 32 bits, and its top 12 bits give 0 to 4095.
    return static_cast<std::uint16_t>(((AThree & 0xFFFFFFu) * 2654435761u) >> (32 - 12));
}
static_assert(TChunkSummary::Bits == 1u << 12);

} // namespace

void TChunkSummary::Add(const char *AData, std::size_t ASize)
{
    if (ASize < 3)
        return;
    const auto *p = reinterpret_cast<const unsigned char *>(AData);
    // Two bytes are loaded ahead, so the first pass of the loop completes the first run.
    std::uint32_t three = (std::uint32_t{Fold[p[0]]} << 8) | Fold[p[1]];
    for (std::size_t i = 2; i < ASize; ++i) {
        three = (three << 8) | Fold[p[i]];
        const std::uint16_t bit = RunBit(three);
        // Bit 130 lands in word 2 at position 2.
        FWords[bit >> 6] |= std::uint64_t{1} << (bit & 63);
    }
}

std::vector<std::uint16_t> RunBitsOf(std::string_view AText)
{
    std::vector<std::uint16_t> bits;
    std::uint32_t three = 0;
    for (std::size_t i = 0; i < AText.size(); ++i) {
        three = (three << 8) | Fold[static_cast<unsigned char>(AText[i])];
        if (i >= 2)
            bits.push_back(RunBit(three));
    }
    std::sort(bits.begin(), bits.end());
    bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
    if (bits.size() > MaxRunBits) {
        // Spread over the text rather than its start.
        std::vector<std::uint16_t> some;
        // Of 100 bits this takes positions 0, 3, 6 and so on up to 96. Leaving bits out can only
        // add a false "maybe", never hide a match.
        for (std::size_t k = 0; k < MaxRunBits; ++k)
            some.push_back(bits[k * bits.size() / MaxRunBits]);
        bits.swap(some);
    }
    return bits;
}
