#pragma once

#include <QString>

// Whether Path names an existing regular file (a folder, a missing path or "" do not).
// Symbolic links count by what they point to.
bool IsExistingFile(const QString &Path);
