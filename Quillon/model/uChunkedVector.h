#pragma once

#include "uBigAlloc.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

// A growable array in fixed blocks of 2^BlockBits elements: growing never copies
// or over-allocates more than one block, which keeps memory per element exact for
// logs of tens of millions of records. Trivially copyable elements only.
template <class T, unsigned BlockBits>
class TChunkedVector {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;
    static constexpr std::size_t BlockMask = BlockSize - 1;

    [[nodiscard]] std::size_t size() const { return FSize; }
    [[nodiscard]] bool empty() const { return FSize == 0; }

    T &operator[](std::size_t i) { return FBlocks[i >> BlockBits][i & BlockMask]; }
    const T &operator[](std::size_t i) const { return FBlocks[i >> BlockBits][i & BlockMask]; }
    const T &back() const { return (*this)[FSize - 1]; }

    void push_back(const T &AValue)
    {
        if ((FSize & BlockMask) == 0 && (FSize >> BlockBits) == FBlocks.size())
            FBlocks.push_back(MakeBigBlock<T>(BlockSize));
        (*this)[FSize] = AValue;
        ++FSize;
    }

    template <class It>
    void append(It AFirst, It ALast)
    {
        for (; AFirst != ALast; ++AFirst)
            push_back(*AFirst);
    }

    // Appends AOther's elements through ATransform, freeing AOther's blocks as it goes.
    template <class Fn>
    void MoveAppend(TChunkedVector &&AOther, Fn &&ATransform)
    {
        for (std::size_t b = 0; b < AOther.FBlocks.size(); ++b) {
            const std::size_t start = b << BlockBits;
            const std::size_t count = AOther.FSize - start < BlockSize ? AOther.FSize - start : BlockSize;
            for (std::size_t i = 0; i < count; ++i)
                push_back(ATransform(AOther.FBlocks[b][i]));
            AOther.FBlocks[b].reset();
        }
        AOther.clear();
    }

    // Keeps the first ASize elements (and the blocks, for the elements that follow).
    void truncate(std::size_t ASize)
    {
        if (ASize < FSize)
            FSize = ASize;
    }

    void clear()
    {
        FBlocks.clear();
        FBlocks.shrink_to_fit();
        FSize = 0;
    }

    // Calls AFn(const T*, count) for each contiguous run of [AFirst, ALast).
    template <class Fn>
    void ForEachRun(std::size_t AFirst, std::size_t ALast, Fn &&AFn) const
    {
        while (AFirst < ALast) {
            std::size_t blockEnd = (AFirst | BlockMask) + 1;
            std::size_t end = blockEnd < ALast ? blockEnd : ALast;
            AFn(&(*this)[AFirst], end - AFirst);
            AFirst = end;
        }
    }

    [[nodiscard]] std::size_t CapacityBytes() const
    {
        return FBlocks.size() * BlockSize * sizeof(T) + FBlocks.capacity() * sizeof(void *);
    }

private:
    std::vector<TBigBlock<T>> FBlocks;
    std::size_t FSize = 0;
};
