#include "uConsole.h"

#include "uCommandLine.h"
#include "uShellOpen.h"

#include <QFileInfo>
#include <QStandardPaths>

// Declared here only: the per-platform half of CreateConsoleProcess and StartInNewConsole.
bool StartConsole(const TConsoleStartup &Startup, const QString &Program, const QStringList &Arguments,
                  TConsoleProcessInfo &ProcessInfo);

QString FindTerminalEmulator()
{
    const QStringList FromEnv = SplitCommandLine(qEnvironmentVariable("TERMINAL"));
    if (!FromEnv.isEmpty()) {
        const QString Found = QStandardPaths::findExecutable(FromEnv.first());
        if (!Found.isEmpty())
            return Found;
    }
    static const char *const Known[] = {"x-terminal-emulator",
                                        "gnome-terminal",
                                        "konsole",
                                        "xfce4-terminal",
                                        "mate-terminal",
                                        "kitty",
                                        "alacritty",
                                        "foot",
                                        "terminator",
                                        "tilix",
                                        "lxterminal",
                                        "urxvt",
                                        "rxvt",
                                        "xterm"};
    for (const char *Name : Known) {
        const QString Found = QStandardPaths::findExecutable(QLatin1StringView(Name));
        if (!Found.isEmpty())
            return Found;
    }
    return {};
}

QStringList TerminalCommand(const QString &Terminal, const QString &Title, const QStringList &Command)
{
    const QString Name = QFileInfo(Terminal).fileName();
    QStringList Args;
    if (Name == QStringLiteral("gnome-terminal")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title=") + Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("--") << Command;
    } else if (Name == QStringLiteral("xfce4-terminal") || Name == QStringLiteral("mate-terminal") ||
               Name == QStringLiteral("terminator")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title=") + Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("-x") << Command;
    } else if (Name == QStringLiteral("konsole")) {
        if (!Command.isEmpty())
            Args << QStringLiteral("-e") << Command;
    } else if (Name == QStringLiteral("kitty") || Name == QStringLiteral("foot")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title") << Title;
        Args << Command;
    } else if (Name == QStringLiteral("alacritty")) {
        if (!Title.isEmpty())
            Args << QStringLiteral("--title") << Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("-e") << Command;
    } else if (Name == QStringLiteral("tilix") || Name == QStringLiteral("lxterminal")) {
        // These take the command as one text; quoting follows their shell-like parser.
        if (!Title.isEmpty())
            Args << QStringLiteral("-t") << Title;
        if (!Command.isEmpty()) {
            QStringList Quoted;
            for (const QString &A : Command)
                Quoted << QLatin1Char('\'') + QString(A).replace(QStringLiteral("'"), QStringLiteral("'\\''")) +
                              QLatin1Char('\'');
            Args << QStringLiteral("-e") << Quoted.join(QLatin1Char(' '));
        }
    } else {
        // x-terminal-emulator and the xterm family: -T title, -e program args...
        if (!Title.isEmpty())
            Args << QStringLiteral("-T") << Title;
        if (!Command.isEmpty())
            Args << QStringLiteral("-e") << Command;
    }
    return Args;
}

QString GetNativeCmdPath()
{
    return FindTerminalEmulator();
}

void OpenCommandPrompt(const QString &Folder)
{
    if (!QFileInfo(Folder).isDir())
        return;
    const QString Terminal = FindTerminalEmulator();
    if (!Terminal.isEmpty())
        StartDetachedQuietly(Terminal, TerminalCommand(Terminal, {}, {}), Folder);
}

bool StartConsole(const TConsoleStartup &Startup, const QString &Program, const QStringList &Arguments,
                  TConsoleProcessInfo &ProcessInfo)
{
    ProcessInfo.ProcessId = 0;
    if (Program.isEmpty())
        return false;
    const QString Terminal = FindTerminalEmulator();
    if (Terminal.isEmpty())
        return false;
    qint64 Pid = 0;
    const QStringList Command = QStringList{Program} + Arguments;
    const bool Started =
        StartDetachedQuietly(Terminal, TerminalCommand(Terminal, Startup.Title, Command), Startup.WorkingFolder, &Pid);
    ProcessInfo.ProcessId = Started ? Pid : 0;
    return Started;
}
