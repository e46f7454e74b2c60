#include "uSweepwellMain.h"

#include <QApplication>

#include <cstdio>

// Without a display Qt aborts with a long plug-in message; say what is missing instead.
static bool HasDisplay(int argc, char *argv[])
{
#if defined(Q_OS_LINUX)
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0)
            return true;
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

int main(int argc, char *argv[])
{
    if (!HasDisplay(argc, argv)) {
        std::fputs("Sweepwell: no display to show its window on (DISPLAY and WAYLAND_DISPLAY are not set).\n",
                   stderr);
        return 1;
    }
    QApplication App(argc, argv);
    sweepwell::TfrmMain frmMain;
    frmMain.show();
    return QApplication::exec();
}
