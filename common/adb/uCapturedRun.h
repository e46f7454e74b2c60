#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// Running a program with its output captured. Nothing here raises or shows a message:
// failures end quietly.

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
