#pragma once

#include "uLogLineList.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Reads a saved log into a new list, for a load that runs off the main thread: the
// same records as TLogLineList::LoadFromLogFile (UTF-8 unless a byte-order mark names
// another Unicode encoding, lines ending at CR, LF or CR LF), plus a progress figure
// and a way to stop. Large files are read in parts on several threads.
// AProgress gets the share read so far (0..100), on the calling thread, often.
// ACancel stops the read: the result is null and AError untouched.
// Null with AError set (it names the file) when the file cannot be opened or read.
[[nodiscard]] std::unique_ptr<TLogLineList> ReadLogFile(const QString &AFileName,
                                                        const std::function<void(int APercent)> &AProgress,
                                                        const std::atomic<bool> *ACancel, QString *AError);
