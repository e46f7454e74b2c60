// Prints each of its arguments on a line of its own, in brackets. With CHILD_ARGS_FILE set
// it writes them to that file instead (whole, by a rename), for programs started detached.
#include "child_io.h"

#include <cstdio>
#include <fcntl.h>
#include <string>

int main(int argc, char **argv)
{
    std::string Lines;
    for (int I = 1; I < argc; ++I)
        Lines += std::string("[") + argv[I] + "]\n";
    const char *File = std::getenv("CHILD_ARGS_FILE");
    if (File == nullptr || *File == '\0') {
        child::WriteAll(1, Lines.data(), Lines.size());
        return 0;
    }
    const std::string Temporary = std::string(File) + ".tmp";
    const int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (Fd < 0)
        return 2;
    child::WriteAll(Fd, Lines.data(), Lines.size());
    ::close(Fd);
    return std::rename(Temporary.c_str(), File) == 0 ? 0 : 2;
}
