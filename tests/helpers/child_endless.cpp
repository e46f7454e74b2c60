// Writes numbered lines to standard output until it is killed or the pipe closes.
// Optional argument: milliseconds to sleep after each line (default: none).
#include "child_io.h"

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char **argv)
{
    const long Pause = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    char Line[64];
    for (unsigned long long N = 0;; ++N) {
        const int Len = std::snprintf(Line, sizeof Line, "endless %llu\n", N);
        child::WriteAll(1, Line, static_cast<std::size_t>(Len));
        if (Pause > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(Pause));
    }
}
