#include "uShellOpen.h"

#include "uCommandLine.h"

#include <QFileInfo>
#include <QProcess>

// Windows starts all of these through the Windows core (uShellOpen_win.cpp).
#ifndef Q_OS_WIN

bool StartDetachedQuietly(const QString &Program, const QStringList &Arguments, const QString &WorkingFolder,
                          qint64 *Pid)
{
    if (Program.isEmpty())
        return false;
    QProcess Process;
    Process.setProgram(Program);
    Process.setArguments(Arguments);
    if (!WorkingFolder.isEmpty())
        Process.setWorkingDirectory(WorkingFolder);
    Process.setStandardInputFile(QProcess::nullDevice());
    Process.setStandardOutputFile(QProcess::nullDevice());
    Process.setStandardErrorFile(QProcess::nullDevice());
    return Process.startDetached(Pid);
}

void ShellOpenProgram(const QString &ProgramPath, const QStringList &Arguments)
{
    StartDetachedQuietly(ProgramPath, Arguments);
}

void OpenWithAssociatedProgram(const QString &FileName, const QString &Extension)
{
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return;
    QString Ext = Extension;
    if (Ext.isEmpty() && !Info.suffix().isEmpty())
        Ext = QLatin1Char('.') + Info.suffix();
    if (Ext.isEmpty())
        return;
    const QString Program = GetAssociatedProgram(Ext);
    // Without a registered program the desktop's opener still finds one.
    if (Program.isEmpty())
        ShellOpen(FileName);
    else
        StartDetachedQuietly(Program, {FileName});
}

void RunCommandLine(const QString &CommandLine, int ShowCommand)
{
    (void)ShowCommand;
    QStringList Parts = SplitCommandLine(CommandLine);
    if (Parts.isEmpty())
        return;
    const QString Program = Parts.takeFirst();
    StartDetachedQuietly(Program, Parts);
}
#endif
