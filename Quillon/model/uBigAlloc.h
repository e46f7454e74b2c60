#pragma once

#include <cstddef>
#include <memory>

// Memory for the big blocks of log storage (text chunks, record blocks), taken
// from and given back to the system directly: freed blocks leave the process at
// once instead of staying in the heap of the thread that made them, and on Linux
// they are aligned for huge pages and marked for them.
void *BigAlloc(std::size_t ABytes);
void BigFree(void *APointer, std::size_t ABytes) noexcept;

// Gives the pages of freed heap memory back to the system where the heap keeps them
// (glibc keeps holes below its top); for after many small blocks were replaced.
void ReleaseFreedHeap() noexcept;

template <class T>
class TBigBlockDeleter {
public:
    TBigBlockDeleter() = default;
    explicit TBigBlockDeleter(std::size_t ABytes) : FBytes(ABytes) {}
    void operator()(T *APointer) const noexcept { BigFree(APointer, FBytes); }

private:
    std::size_t FBytes = 0;
};

template <class T>
using TBigBlock = std::unique_ptr<T[], TBigBlockDeleter<T>>;

// Uninitialised storage for ACount trivially copyable elements.
template <class T>
TBigBlock<T> MakeBigBlock(std::size_t ACount)
{
    const std::size_t bytes = ACount * sizeof(T);
    return TBigBlock<T>(static_cast<T *>(BigAlloc(bytes)), TBigBlockDeleter<T>(bytes));
}
