#pragma once

#include <QString>
#include <QStringList>

// Starting programs and documents: none waits for the program, none reports failure
// except StartDetachedQuietly.

// Starts Program with Arguments, each reaching it whole (no shell, no splitting), detached,
// standard input, output and error on the null device. WorkingFolder empty: the current
// one. Pid gets the process id. False when it could not be started.
bool StartDetachedQuietly(const QString &Program, const QStringList &Arguments, const QString &WorkingFolder = {},
                          qint64 *Pid = nullptr);

// Opens a document, folder or URL with the desktop's opener (xdg-open off Windows).
void ShellOpen(const QString &Document);
// Starts ProgramPath with Arguments, each one a whole argument of the program (a device
// serial with blanks or quotes in it stays one).
void ShellOpenProgram(const QString &ProgramPath, const QStringList &Arguments);
// The program registered for Extension (".html"); "" when none can be found.
QString GetAssociatedProgram(const QString &Extension);
// The extension OpenWithAssociatedProgram opens FileName by: Extension, else the file's
// own suffix with its dot; empty when the file does not exist or has neither.
QString DocumentExtension(const QString &FileName, const QString &Extension);
// Opens an existing FileName with the program registered for Extension (empty: the file's own).
void OpenWithAssociatedProgram(const QString &FileName, const QString &Extension);
// Starts command-line text (split by the Windows rules, no shell) without waiting.
// ShowCommand is the Windows show command; ignored elsewhere.
void RunCommandLine(const QString &CommandLine, int ShowCommand);
