#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// One running process whose executable path could be read.
struct TProcessInfo {
    QString Path;
    quint32 ProcID = 0;
};

// Every running process whose executable path can be read (Linux: /proc/<pid>/exe;
// processes of other users are usually unreadable and left out).
QList<TProcessInfo> GetProcessList();

// Full paths of the running adb executables ("adb" off Windows, "adb.exe" in any case on
// Windows), ascending in case-insensitive order, each path once.
QStringList GetRunningADBPaths();

// The adb paths among AProcesses, ordered and without repeats as GetRunningADBPaths gives
// them. Paths are compared case-insensitively only where the file system ignores case.
QStringList FilterADBPaths(const QList<TProcessInfo> &AProcesses);

// Windows: enables the named privilege in the process token; true when that succeeded.
// Elsewhere there is no such thing: returns false and changes nothing.
bool EnableProcessPrivilege(const QString &AName, bool AEnable);

// Where an adb may be found besides the running ones: the adb on PATH, then
// $ANDROID_HOME/platform-tools and $ANDROID_SDK_ROOT/platform-tools. Existing files only,
// each program once (also when two names lead to the same file), none that is already in
// AKnown.
QStringList FindInstalledADBPaths(const QProcessEnvironment &AEnvironment, const QStringList &AKnown = {});

// The candidates the adb location dialog offers: the running ones, then the installed ones.
QStringList GetADBPathCandidates();

// The file name of adb on this platform.
QString ADBExecutableName();
