#pragma once
// Small shared pieces of the test child programs (plain C++, no Qt: they start fast).
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace child {

// Writes all bytes or ends the program (the reader went away).
inline void WriteAll(int Fd, const char *Data, std::size_t Size)
{
    while (Size > 0) {
        const ssize_t N = ::write(Fd, Data, Size);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            std::_Exit(3);
        Data += N;
        Size -= static_cast<std::size_t>(N);
    }
}

// C-like escapes: \r \n \t \0 \\ \xHH.
inline std::string Unescape(const std::string &Text)
{
    std::string Out;
    for (std::size_t I = 0; I < Text.size(); ++I) {
        if (Text[I] != '\\' || I + 1 >= Text.size()) {
            Out += Text[I];
            continue;
        }
        const char C = Text[++I];
        switch (C) {
        case 'r':
            Out += '\r';
            break;
        case 'n':
            Out += '\n';
            break;
        case 't':
            Out += '\t';
            break;
        case '0':
            Out += '\0';
            break;
        case 'x':
            if (I + 2 < Text.size()) {
                Out += static_cast<char>(std::strtol(Text.substr(I + 1, 2).c_str(), nullptr, 16));
                I += 2;
            }
            break;
        default:
            Out += C;
            break;
        }
    }
    return Out;
}

} // namespace child
