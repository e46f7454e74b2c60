#include <QCoreApplication>

#include <benchmark/benchmark.h>

// The main() of benchmarks whose work needs Qt's event loop or queued hand-offs.
int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
