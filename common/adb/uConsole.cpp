#include "uConsole.h"

namespace {
const QString ConsoleTitle = QStringLiteral("adb shell");
} // namespace

bool StartConsole(const TConsoleStartup &Startup, const QString &Program, const QStringList &Arguments,
                  TConsoleProcessInfo &ProcessInfo);

bool CreateConsoleProcess(const TConsoleStartup &StartupTemplate, const QString &Program, const QStringList &Arguments,
                          TConsoleProcessInfo &ProcessInfo)
{
    TConsoleStartup Startup = StartupTemplate;
    Startup.Title = ConsoleTitle;
    return StartConsole(Startup, Program, Arguments, ProcessInfo);
}

void StartInNewConsole(const QString &Title, const QString &Program, const QStringList &Arguments)
{
    TConsoleStartup Startup;
    Startup.Title = Title;
    TConsoleProcessInfo Info;
    (void)StartConsole(Startup, Program, Arguments, Info);
}
