#include "WinLineCutter.h"

namespace WinPlatform {

void TLineCutter::Take(const char *Data, std::size_t Size, std::vector<std::string> &Lines)
{
    // Scanning resumes one byte back, for a CR LF split between two reads.
    std::size_t Scan = FCarry.empty() ? 0 : FCarry.size() - 1;
    FCarry.append(Data, Size);
    std::size_t LineStart = 0;
    for (;;) {
        const std::size_t Lf = FCarry.find('\n', Scan);
        if (Lf == std::string::npos)
            break;
        Scan = Lf + 1;
        if (Lf == LineStart || FCarry[Lf - 1] != '\r')
            continue; // a bare LF
        std::size_t End = Lf - 1;
        if (End > LineStart && FCarry[End - 1] == '\r')
            --End;
        Lines.emplace_back(FCarry, LineStart, End - LineStart);
        LineStart = Scan;
    }
    FCarry.erase(0, LineStart);
}

} // namespace WinPlatform
