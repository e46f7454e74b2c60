#pragma once

#include <QString>
#include <QStringList>

// Command prompts and console windows (terminal emulators off Windows). Programs are
// always given as a path and a list of whole arguments, never as one text that a shell or
// the terminal would split again, so a serial or a path cannot change what runs.

// Windows: the 64-bit cmd.exe (%windir%\Sysnative\cmd.exe for a 32-bit build on 64-bit Windows,
// else System32's). Elsewhere: the terminal emulator (see FindTerminalEmulator).
QString GetNativeCmdPath();
// The terminal emulator: $TERMINAL, then x-terminal-emulator, then common ones; "" if none.
QString FindTerminalEmulator();
// Arguments for Terminal (a path or name) that open a window titled Title running Command
// (program and its arguments; empty: the user's shell).
QStringList TerminalCommand(const QString &Terminal, const QString &Title, const QStringList &Command);
// Opens a command prompt (a terminal off Windows) whose working folder is Folder; nothing
// when Folder is not an existing folder.
void OpenCommandPrompt(const QString &Folder);

// What a console process is started with. Windows fills the startup block from it.
struct TConsoleStartup {
    QString Title;         // set by CreateConsoleProcess
    QString WorkingFolder; // empty: the current one
};
struct TConsoleProcessInfo {
    qint64 ProcessId = 0;
};
// Starts Program with Arguments (each whole) in a new console window titled Title (off
// Windows: a new terminal window). Failure is silent.
void StartInNewConsole(const QString &Title, const QString &Program, const QStringList &Arguments);
// Copies the template, sets the title "adb shell" and starts Program with Arguments in a new
// console. False without starting anything when Program is empty; else whether the start
// succeeded (the terminal's process id in ProcessInfo).
bool CreateConsoleProcess(const TConsoleStartup &StartupTemplate, const QString &Program, const QStringList &Arguments,
                          TConsoleProcessInfo &ProcessInfo);
