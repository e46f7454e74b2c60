#pragma once

#include <QString>

// The SDK's batch files (off Windows: its shell scripts at the same place without ".bat").

// How long StartBatchFile waits at most for the started program's window.
inline constexpr int DefaultBatchWaitMs = 10000;

// Starts a batch file hidden (off Windows: the shell script at the same path without ".bat")
// and returns once a program it launched shows a window, the script and every program it
// launched have ended, or TimeoutMs pass. A missing file does nothing. Blocks: call it on
// a worker thread.
void StartBatchFile(const QString &BatchPath, int TimeoutMs = DefaultBatchWaitMs);
// StartBatchFile of the folder of ReferenceFile joined with RelativePath ("..\tools\x.bat"),
// canonicalised.
void StartBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile,
                            int TimeoutMs = DefaultBatchWaitMs);
// The path StartBatchFileRelative would start (exposed for callers that check existence).
QString ResolveBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile);
