// Prints each of its arguments on a line of its own, in brackets.
#include "child_io.h"

#include <string>

int main(int argc, char **argv)
{
    for (int I = 1; I < argc; ++I) {
        const std::string Line = std::string("[") + argv[I] + "]\n";
        child::WriteAll(1, Line.data(), Line.size());
    }
    return 0;
}
