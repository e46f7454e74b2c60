// Runs a script of operations given as arguments, in order:
//   o:TEXT  write TEXT (escapes \r \n \t \0 \\ \xHH) to standard output
//   e:TEXT  the same to standard error
//   r:N:TEXT  write TEXT N times to standard output (in large writes)
//   s:MS    sleep MS milliseconds
//   t:PATH  create the file PATH
//   x:CODE  exit with CODE
#include "child_io.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    for (int I = 1; I < argc; ++I) {
        const std::string Op = argv[I];
        if (Op.size() < 2 || Op[1] != ':')
            return 2;
        const std::string Arg = Op.substr(2);
        switch (Op[0]) {
        case 'o': {
            const std::string B = child::Unescape(Arg);
            child::WriteAll(1, B.data(), B.size());
            break;
        }
        case 'e': {
            const std::string B = child::Unescape(Arg);
            child::WriteAll(2, B.data(), B.size());
            break;
        }
        case 'r': {
            const std::size_t Colon = Arg.find(':');
            if (Colon == std::string::npos)
                return 2;
            long long Count = std::stoll(Arg.substr(0, Colon));
            const std::string Unit = child::Unescape(Arg.substr(Colon + 1));
            if (Unit.empty())
                break;
            std::string Block;
            const long long PerBlock = std::max<long long>(1, (1 << 16) / static_cast<long long>(Unit.size()));
            for (long long K = 0; K < PerBlock; ++K)
                Block += Unit;
            while (Count >= PerBlock) {
                child::WriteAll(1, Block.data(), Block.size());
                Count -= PerBlock;
            }
            for (long long K = 0; K < Count; ++K)
                child::WriteAll(1, Unit.data(), Unit.size());
            break;
        }
        case 's':
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stol(Arg)));
            break;
        case 't':
            if (FILE *F = std::fopen(Arg.c_str(), "w"))
                std::fclose(F);
            break;
        case 'x':
            return std::stoi(Arg);
        default:
            return 2;
        }
    }
    return 0;
}
