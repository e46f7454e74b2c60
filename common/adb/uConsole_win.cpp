#include "uConsole.h"

#include "WinShell.h"
#include "uWinText.h"

#include <QFileInfo>

// Declared here only: the per-platform half of CreateConsoleProcess and StartInNewConsole.
bool StartConsole(const TConsoleStartup &Startup, const QString &Program, const QStringList &Arguments,
                  TConsoleProcessInfo &ProcessInfo);

QString GetNativeCmdPath()
{
    return FromWide(WinPlatform::GetNativeCmdPath());
}

QString FindTerminalEmulator()
{
    return GetNativeCmdPath();
}

// The console window is the program's own (its title comes from the startup block), so
// the command is the program itself; cmd only runs it for the /K forms.
QStringList TerminalCommand(const QString &Terminal, const QString &Title, const QStringList &Command)
{
    (void)Terminal;
    (void)Title;
    return Command.isEmpty() ? QStringList{} : QStringList{QStringLiteral("/K")} + Command;
}

void OpenCommandPrompt(const QString &Folder)
{
    if (QFileInfo(Folder).isDir())
        (void)WinPlatform::OpenCommandPrompt(WidePath(Folder));
}

bool StartConsole(const TConsoleStartup &Startup, const QString &Program, const QStringList &Arguments,
                  TConsoleProcessInfo &ProcessInfo)
{
    ProcessInfo.ProcessId = 0;
    if (Program.isEmpty())
        return false;
    std::uint32_t Pid = 0;
    const bool Started = WinPlatform::StartInNewConsole(
        WideText(Startup.Title), WidePath(Program), WideList(Arguments), &Pid,
        Startup.WorkingFolder.isEmpty() ? std::wstring() : WidePath(Startup.WorkingFolder));
    ProcessInfo.ProcessId = Started ? static_cast<qint64>(Pid) : 0;
    return Started;
}
