#pragma once

#include <QString>
#include <QStringList>

// The suite's data files as Sweepwell lists and removes them; no widgets here.
namespace sweepwell {

// Whether AFolder names an existing folder (a link to one counts).
bool DataFolderExists(const QString &AFolder);

// Every entry directly in AFolder except subfolders, each as its full path with native
// separators, in the order the file system returns them. Hidden files count; a symbolic
// link counts as a file whatever it points to (a folder, nothing). Subfolders and their
// contents are left out. A folder that cannot be read gives an empty list.
QStringList ListDataFiles(const QString &AFolder);

// Removes each path in order; one that cannot be removed stays and the next is tried.
// A symbolic link is removed as a link: what it points to is never followed. Returns the
// paths that could not be removed.
QStringList DeleteDataFiles(const QStringList &APaths);

// APath as one display line: control characters and line separators, which would break
// the path over lines or hide part of it, become U+FFFD.
QString DisplayPath(const QString &APath);

} // namespace sweepwell
