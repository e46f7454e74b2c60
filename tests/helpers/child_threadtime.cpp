// Writes logcat threadtime lines as fast as it can: argument 1 = megabytes (MiB) to write.
// Every line carries its zero-based sequence number (10 digits) after "seq ", so a reader
// can check order and completeness. All lines have the same length (ThreadtimeLineLength).
#include "child_io.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const Levels = "VDIWEF";
constexpr std::size_t LinesPerBlock = 8192;

} // namespace

int main(int argc, char **argv)
{
    const double Megabytes = argc > 1 ? std::strtod(argv[1], nullptr) : 1.0;
    // 100 bytes with the line feed.
    char Sample[128];
    std::snprintf(Sample, sizeof Sample,
                  "12-31 05:01:22.123  1234  5678 %c ActivityManager: seq %010u filler text for a fixed line width\n",
                  'I', 0u);
    const std::size_t LineLength = std::strlen(Sample);
    const std::size_t SeqAt = std::strstr(Sample, "seq ") - Sample + 4;
    const auto TotalLines = static_cast<unsigned long long>(Megabytes * 1048576.0 / static_cast<double>(LineLength));

    std::vector<char> Block(LineLength * LinesPerBlock);
    for (std::size_t L = 0; L < LinesPerBlock; ++L) {
        std::memcpy(Block.data() + L * LineLength, Sample, LineLength);
        Block[L * LineLength + 31] = Levels[L % 6];
    }
    unsigned long long Seq = 0;
    while (Seq < TotalLines) {
        const std::size_t Count =
            static_cast<std::size_t>(std::min<unsigned long long>(LinesPerBlock, TotalLines - Seq));
        for (std::size_t L = 0; L < Count; ++L) {
            char *Digits = Block.data() + L * LineLength + SeqAt;
            unsigned long long V = Seq + L;
            for (int D = 9; D >= 0; --D) {
                Digits[D] = static_cast<char>('0' + V % 10);
                V /= 10;
            }
        }
        child::WriteAll(1, Block.data(), Count * LineLength);
        Seq += Count;
    }
    return 0;
}
