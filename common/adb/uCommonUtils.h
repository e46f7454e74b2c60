#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// Running programs with captured output, starting programs, documents, consoles and
// batch files, listing top-level windows, and the suite's folders and version.
// Nothing here raises or shows a message: failures end quietly.

// The process-wide cancel flag of captured runs; raised by CancelCapturedRuns.
extern std::atomic<bool> CaptureCancelled;
// Stops every captured run in progress (each returns at its next check, within ~100 ms).
// A run started after the call is not affected. Safe from any thread.
void CancelCapturedRuns();

// Runs ProgramPath with Parameters (command-line text, split into arguments by the Windows
// rules: blanks separate, double quotes group, "" inside quotes is one quote; no shell), with
// standard output and error merged, and blocks until it ends or the runs are cancelled.
// Output gets everything read, decoded as UTF-8 (invalid bytes -> U+FFFD); when OnOutput is
// given the text goes to it instead, chunk by chunk as it arrives, and Output stays empty.
// A program that cannot be started leaves Output empty. A cancelled program keeps running;
// its further output is read and discarded until it ends. ProcessMessages: run the Qt event
// loop of the calling thread while waiting (main-thread callers only). ShowWindow has no
// meaning off Windows.
void RunCaptured(const QString &ProgramPath, const QString &Parameters, bool ShowWindow, QString &Output,
                 const std::function<void(const QString &)> &OnOutput = {}, bool ProcessMessages = false);
// RunCaptured with the arguments joined by single blanks (unquoted: wrap paths in QuoteText).
void RunProgramCaptured(const QString &ProgramPath, const QStringList &Arguments, QString &Output);

// Splits command-line text into arguments by the Windows rules: blanks and tabs separate,
// double quotes group, "" inside quotes is one quote; backslashes are ordinary characters.
QStringList SplitCommandLine(const QString &CommandLine);
// Text in double quotes, inner double quotes doubled: one argument for SplitCommandLine.
QString QuoteText(const QString &Text);
// One argument for a command line joined by blanks: as it is when it would come back
// whole from SplitCommandLine, QuoteText of it otherwise (empty, blanks or quotes inside).
// For text from outside, such as a device serial that adb printed.
QString ArgumentText(const QString &Argument);

// $XDG_CONFIG_HOME (else ~/.config) + "Brindlecott/androidQuillon" (Windows: %APPDATA%\...).
// Not created here.
QString GetUserDataFolder();
// Folder of the running executable, without trailing separator.
QString GetApplicationFolder();
// The desktop identity under which the suite's windows group (Linux: the desktop file name).
void SetApplicationUserModelId();
// The application user-model id / desktop file name used by SetApplicationUserModelId.
QString ApplicationUserModelId();
// "major.minor" or, Detailed, "major.minor.release.build". The programs carry the project's
// version compiled in: FileName naming the running executable gives it; any other file gives "".
QString GetVersionText(const QString &FileName, bool Detailed);

// Splits Text at Separator. MaxCount -1 = no limit; otherwise the last element holds the rest.
void SplitToList(QStringList &List, const QString &Text, QChar Separator, int MaxCount, bool SkipEmpty);

// Starting programs and documents: none waits, none reports failure.
// Opens a document, folder or URL with the desktop's opener (xdg-open off Windows).
void ShellOpen(const QString &Document);
// Starts ProgramPath with Arguments joined by blanks as command-line text (see RunCaptured).
void ShellOpenProgram(const QString &ProgramPath, const QStringList &Arguments);
// The program registered for Extension (".html"); "" when none can be found.
QString GetAssociatedProgram(const QString &Extension);
// Opens an existing FileName with the program registered for Extension (empty: the file's own).
void OpenWithAssociatedProgram(const QString &FileName, const QString &Extension);
// Starts command-line text (split by the Windows rules, no shell) without waiting.
// ShowCommand is the Windows show command; ignored elsewhere.
void RunCommandLine(const QString &CommandLine, int ShowCommand);
// Windows: %windir%\Sysnative\cmd.exe. Elsewhere: the terminal emulator (see FindTerminalEmulator).
QString GetNativeCmdPath();
// The terminal emulator: $TERMINAL, then x-terminal-emulator, then common ones; "" if none.
QString FindTerminalEmulator();
// Arguments for Terminal (a path or name) that open a window titled Title running Command
// (empty: the user's shell).
QStringList TerminalCommand(const QString &Terminal, const QString &Title, const QStringList &Command);
// Opens a command prompt (a terminal off Windows) whose working folder is Folder.
void OpenCommandPrompt(const QString &Folder);

// What a console process is started with. Windows fills the startup block from it.
struct TConsoleStartup {
    QString Title;          // set by CreateConsoleProcess
    QString WorkingFolder;  // empty: the current one
};
struct TConsoleProcessInfo {
    qint64 ProcessId = 0;
};
// Starts CommandLine (command-line text, Windows rules) in a new console window titled
// "adb shell" (off Windows: a new terminal window running it). Failure is silent.
void StartInNewConsole(const QString &CommandLine);
// Copies the template, sets the title "adb shell" and starts CommandLine in a new console.
// False without starting anything when CommandLine is empty; else whether the start succeeded.
bool CreateConsoleProcess(const TConsoleStartup &StartupTemplate, const QString &CommandLine,
                          TConsoleProcessInfo &ProcessInfo);
// Starts a batch file hidden (off Windows: the shell script at the same path without ".bat")
// and returns once a program it launches shows a window, the script ends, or 10 s pass.
// A missing file does nothing. Blocks: call it on a worker thread.
void StartBatchFile(const QString &BatchPath);
// StartBatchFile of the folder of ReferenceFile joined with RelativePath ("..\tools\x.bat"),
// canonicalised.
void StartBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile);
// The path StartBatchFileRelative would start (exposed for callers that check existence).
QString ResolveBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile);

// Native window handle (HWND on Windows, X11 Window id on Linux).
using TWindowHandle = quintptr;

// Snapshot of one top-level window. Setters of Caption, Rect, Style and ExStyle change the
// live window (Style/ExStyle are stored only off Windows).
class TEnumWindow {
public:
    TEnumWindow() = default;
    TWindowHandle Handle() const { return FHandle; }
    QString Name() const { return FName; }
    bool Visible() const { return FVisible; }
    bool NoWindow() const { return FNoWindow; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &Value);
    QRect Rect() const { return FRect; }
    void SetRect(const QRect &Value);
    quint32 Style() const { return FStyle; }
    void SetStyle(quint32 Value);
    quint32 ExStyle() const { return FExStyle; }
    void SetExStyle(quint32 Value);
    // Process that owns the window (_NET_WM_PID on X11); 0 when unknown.
    qint64 ProcessId() const { return FProcessId; }

private:
    friend void EnumerateWindows(std::vector<std::unique_ptr<TEnumWindow>> &List);
    TWindowHandle FHandle = 0;
    QString FCaption;
    QString FName;
    QRect FRect;
    bool FVisible = false;
    quint32 FStyle = 0;
    quint32 FExStyle = 0;
    bool FNoWindow = true;
    qint64 FProcessId = 0;
};

using TEnumWindowList = std::vector<std::unique_ptr<TEnumWindow>>;
// Empties List and adds one entry per top-level window in the system's order. Off Windows:
// the X11 client list when the session is X11 (libX11 loaded at run time), else nothing.
void EnumerateWindows(TEnumWindowList &List);
void ClearWindowList(TEnumWindowList &List);
// Class name and caption of a window, trimmed, optionally upper-cased.
void GetWindowNames(TWindowHandle Handle, QString &ClassName, QString &Caption, bool UpperClassName,
                    bool UpperCaption);
