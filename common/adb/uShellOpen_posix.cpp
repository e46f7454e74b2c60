#include "uShellOpen.h"

#include "uCapturedRun.h"
#include "uCommandLine.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

void ShellOpen(const QString &Document)
{
    if (Document.isEmpty())
        return;
#ifdef Q_OS_MACOS
    StartDetachedQuietly(QStringLiteral("open"), {Document});
#else
    StartDetachedQuietly(QStringLiteral("xdg-open"), {Document});
#endif
}

QString GetAssociatedProgram(const QString &Extension)
{
    if (Extension.isEmpty())
        return {};
    const QString Suffix = Extension.startsWith(QLatin1Char('.')) ? Extension : QLatin1Char('.') + Extension;
    const QMimeType Mime = QMimeDatabase().mimeTypeForFile(QStringLiteral("x") + Suffix, QMimeDatabase::MatchExtension);
    if (!Mime.isValid() || Mime.isDefault())
        return {};
    const QString XdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (XdgMime.isEmpty())
        return {};
    QString DesktopId;
    RunProgramCaptured(XdgMime, {QStringLiteral("query"), QStringLiteral("default"), Mime.name()}, DesktopId);
    DesktopId = DesktopId.trimmed();
    if (DesktopId.isEmpty() || DesktopId.contains(QLatin1Char('/')))
        return {};
    const QString DesktopFile = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, DesktopId);
    QFile File(DesktopFile);
    if (DesktopFile.isEmpty() || !File.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream In(&File);
    bool InEntry = false;
    while (!In.atEnd()) {
        const QString Line = In.readLine().trimmed();
        if (Line.startsWith(QLatin1Char('[')))
            InEntry = Line == QStringLiteral("[Desktop Entry]");
        else if (InEntry && Line.startsWith(QStringLiteral("Exec="))) {
            QStringList Parts = SplitCommandLine(Line.mid(5));
            // "env NAME=value ... program %u" (common for packaged browsers): the program is
            // what env runs, not env itself, which would take the file for a command.
            if (!Parts.isEmpty() && QFileInfo(Parts.first()).fileName() == QStringLiteral("env")) {
                Parts.removeFirst();
                while (!Parts.isEmpty() && Parts.first().contains(QLatin1Char('=')) &&
                       !Parts.first().startsWith(QLatin1Char('-')))
                    Parts.removeFirst();
            }
            if (Parts.isEmpty() || Parts.first().startsWith(QLatin1Char('-')))
                return {};
            return QStandardPaths::findExecutable(Parts.first()).trimmed();
        }
    }
    return {};
}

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
    const QString Ext = DocumentExtension(FileName, Extension);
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
