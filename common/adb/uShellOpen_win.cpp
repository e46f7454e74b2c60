#include "uShellOpen.h"

#include "WinChildProcess.h"
#include "WinShell.h"
#include "uCommandLine.h"
#include "uWinText.h"

namespace {
constexpr int ShowNormal = 1; // SW_SHOWNORMAL
} // namespace

bool StartDetachedQuietly(const QString &Program, const QStringList &Arguments, const QString &WorkingFolder,
                          qint64 *Pid)
{
    if (Pid != nullptr)
        *Pid = 0;
    if (Program.isEmpty())
        return false;
    // Quiet: the null device for the standard handles and no console window for a console
    // program; a GUI program shows its window as usual.
    WinPlatform::TDetachedOptions Options;
    Options.ShowCommand = ShowNormal;
    Options.NoWindow = true;
    if (!WorkingFolder.isEmpty())
        Options.WorkingFolder = WidePath(WorkingFolder);
    std::uint32_t Id = 0;
    const bool Started = WinPlatform::StartDetached(WidePath(Program), WideList(Arguments), Options, &Id);
    if (Pid != nullptr)
        *Pid = static_cast<qint64>(Id);
    return Started;
}

void ShellOpen(const QString &Document)
{
    if (!Document.isEmpty())
        (void)WinPlatform::ShellOpen(WideText(Document));
}

void ShellOpenProgram(const QString &ProgramPath, const QStringList &Arguments)
{
    (void)WinPlatform::ShellOpenProgram(WidePath(ProgramPath), WideList(Arguments));
}

QString GetAssociatedProgram(const QString &Extension)
{
    return FromWide(WinPlatform::GetAssociatedProgram(WideText(Extension)));
}

void OpenWithAssociatedProgram(const QString &FileName, const QString &Extension)
{
    const QString Ext = DocumentExtension(FileName, Extension);
    if (Ext.isEmpty())
        return;
    const std::wstring Program = WinPlatform::ExpandEnvironment(WinPlatform::GetAssociatedProgram(WideText(Ext)));
    // Without a registered program the shell's own "open" still finds one.
    if (Program.empty())
        ShellOpen(FileName);
    else
        (void)WinPlatform::ShellOpenProgram(Program, {WidePath(FileName)});
}

void RunCommandLine(const QString &CommandLine, int ShowCommand)
{
    QStringList Parts = SplitCommandLine(CommandLine);
    if (Parts.isEmpty())
        return;
    const QString Program = Parts.takeFirst();
    WinPlatform::TDetachedOptions Options;
    Options.ShowCommand = ShowCommand;
    (void)WinPlatform::StartDetached(WidePath(Program), WideList(Parts), Options);
}
