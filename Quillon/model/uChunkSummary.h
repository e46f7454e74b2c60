#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Which runs of three bytes a chunk of text holds, ASCII letters folded to upper case,
// hashed into 4096 bits. A text of three bytes or more whose runs are not all marked
// does not occur in the chunk, so a search passes the chunk by without unpacking it;
// a false "maybe" only costs the unpacking.
class TChunkSummary {
public:
    static constexpr std::size_t Bits = 4096;

    // Marks every run of AData (a whole chunk).
    void Add(const char *AData, std::size_t ASize);
    // False when a text with the runs ARunBits (RunBitsOf) cannot occur in the chunk.
    [[nodiscard]] bool MayContain(const std::vector<std::uint16_t> &ARunBits) const
    {
        for (std::uint16_t bit : ARunBits)
            if ((FWords[bit >> 6] & (std::uint64_t{1} << (bit & 63))) == 0)
                return false;
        return true;
    }

private:
    std::array<std::uint64_t, Bits / 64> FWords{};
};

// The bits of the runs of three bytes of AText, ASCII letters folded, each once; empty
// for a text shorter than three bytes (it is never ruled out). At most a few dozen: a
// long text is ruled out by some of its runs as well as by all.
[[nodiscard]] std::vector<std::uint16_t> RunBitsOf(std::string_view AText);
