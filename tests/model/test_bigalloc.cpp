#include "uBigAlloc.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdint>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool PageMapped(std::uintptr_t AAddress)
{
    unsigned char state = 0;
    return mincore(reinterpret_cast<void *>(AAddress), 1, &state) == 0;
}

} // namespace

// Big blocks are cut out of a larger mapping; what is not used of it must go back,
// also when the size is no whole number of pages (a dedicated chunk for one long line).
TEST(BigAlloc, OddSizedBlockLeavesNoMappingBehind)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (const std::size_t bytes : {(std::size_t{1} << 20) + 1, (std::size_t{3} << 20) + 12345, std::size_t{2} << 20}) {
        SCOPED_TRACE(bytes);
        auto *block = static_cast<char *>(BigAlloc(bytes));
        const auto begin = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t pagesEnd = (begin + bytes + page - 1) & ~(page - 1);
        std::memset(block, 'x', bytes);
        EXPECT_TRUE(PageMapped(pagesEnd - page));
        EXPECT_FALSE(PageMapped(pagesEnd)) << "the unused tail of the mapping stays mapped";
        BigFree(block, bytes);
        EXPECT_FALSE(PageMapped(begin));
        EXPECT_FALSE(PageMapped(pagesEnd - page));
    }
}
#endif
