#include "uConsole.h"

#include "uShellOpen.h"

#include <QDir>
#include <QFileInfo>

// Declared here only: the per-platform half of CreateConsoleProcess and StartInNewConsole.
bool StartConsole(const TConsoleStartup &Startup, const QString &Program, const QStringList &Arguments,
                  TConsoleProcessInfo &ProcessInfo);

QString GetNativeCmdPath()
{
    const QString Windir = qEnvironmentVariable("windir");
    return QDir::toNativeSeparators(Windir + QStringLiteral("\\Sysnative\\cmd.exe")).trimmed();
}

QString FindTerminalEmulator() { return GetNativeCmdPath(); }

// cmd runs the program itself; the title is set by the console's startup block, still to come.
QStringList TerminalCommand(const QString &Terminal, const QString &Title, const QStringList &Command)
{
    (void)Terminal;
    (void)Title;
    return Command.isEmpty() ? QStringList{} : QStringList{QStringLiteral("/K")} + Command;
}

void OpenCommandPrompt(const QString &Folder)
{
    if (QFileInfo(Folder).isDir())
        StartDetachedQuietly(GetNativeCmdPath(), {}, Folder);
}

// A stub for now: the program starts without a console of its own.
bool StartConsole(const TConsoleStartup &Startup, const QString &Program, const QStringList &Arguments,
                  TConsoleProcessInfo &ProcessInfo)
{
    ProcessInfo.ProcessId = 0;
    if (Program.isEmpty())
        return false;
    qint64 Pid = 0;
    const bool Started = StartDetachedQuietly(Program, Arguments, Startup.WorkingFolder, &Pid);
    ProcessInfo.ProcessId = Started ? Pid : 0;
    return Started;
}
