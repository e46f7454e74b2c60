#include "uApplicationShell.h"
#include "uSweepwellMain.h"

// The data-removal program shares the suite's start and end, without a settings file of
// its own: it lists and deletes the others' files.
int main(int argc, char *argv[])
{
    TApplicationShell Shell(argc, argv, QStringLiteral("Sweepwell"));
    Shell.SetUseSettings(false);
    return Shell.Run([] { return std::make_unique<sweepwell::TfrmMain>(); });
}
