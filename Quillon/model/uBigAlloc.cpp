/*
 * Gives out memory by two paths chosen by size alone: on Linux a request of 1 MiB or more gets its
 * own mapping, and the rest comes from malloc. Nothing in a block tells which path it took, so
 * BigFree repeats the size test and must get the same ABytes as BigAlloc did. Both paths throw
 * std::bad_alloc on failure.
 */
#include "uBigAlloc.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// Below this the ordinary heap serves well.
constexpr std::size_t DirectFrom = std::size_t{1} << 20;
constexpr std::size_t HugePage = std::size_t{2} << 20;
} // namespace

void *BigAlloc(std::size_t ABytes)
{
#if defined(Q_OS_LINUX)
    if (ABytes >= DirectFrom) {
        // Map a huge page more and cut away the unaligned ends.
        const std::size_t span = ABytes + HugePage;
        void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto base = reinterpret_cast<std::uintptr_t>(raw);
        // Rounds up to a multiple of 2 MiB. With 1 MiB asked and a base 1 MiB past such a
        // multiple, the 3 MiB span loses 1 MiB at its head and 1 MiB at its tail.
        const std::uintptr_t aligned = (base + HugePage - 1) & ~(HugePage - 1);
        if (aligned > base)
            munmap(raw, aligned - base);
        const std::uintptr_t end = base + span;
        // munmap takes page-aligned addresses only: cut the tail from the page after the block.
        const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const std::uintptr_t used = (aligned + ABytes + page - 1) & ~(page - 1);
        if (end > used)
            munmap(reinterpret_cast<void *>(used), end - used);
        void *p = reinterpret_cast<void *>(aligned);
        // Only a hint, so its result is ignored: without huge pages the block works on ordinary
        // ones.
        if (ABytes >= HugePage)
            madvise(p, ABytes, MADV_HUGEPAGE);
        return p;
    }
#endif
    // malloc(0) may return null, which would look like a failure here.
    void *p = std::malloc(ABytes == 0 ? 1 : ABytes);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void BigFree(void *APointer, std::size_t ABytes) noexcept
{
    if (APointer == nullptr)
        return;
#if defined(Q_OS_LINUX)
    if (ABytes >= DirectFrom) {
        munmap(APointer, ABytes);
        return;
    }
#endif
    (void)ABytes;
    std::free(APointer);
}

void ReleaseFreedHeap() noexcept
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
