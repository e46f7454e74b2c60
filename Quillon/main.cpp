#include "uApplicationShell.h"
#include "uMain.h"

int main(int argc, char* argv[])
{
    TApplicationShell Shell(argc, argv, QStringLiteral("android quillon"));
    return Shell.Run([] { return std::make_unique<TfrmMain>(); });
}
