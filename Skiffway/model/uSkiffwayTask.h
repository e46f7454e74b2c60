#pragma once

#include "uAAPTUtils.h"

#include <QString>

#include <functional>

// The steps of Skiffway's tasks that need no window: they run on the task's worker thread and
// report through the log callback only. The window shows the status bar, disables its inputs
// before and enables them after.

// The log texts of the tasks, as the user sees them.
namespace SkiffwayText {
inline const QString PackageName = QStringLiteral("Packge Name   : ");
inline const QString ActivityName = QStringLiteral("Activity Name : ");
inline const QString NotFound = QStringLiteral("Package or Activity not found.");
inline const QString DeviceNotFound = QStringLiteral("Device not found.");
inline const QString Done = QStringLiteral("done.");
inline const QString Processing = QStringLiteral("Please wait! Processing...");
inline const QString DetectingDevices = QStringLiteral("detecting all attached device instances.");
// "\"%s\" was not found." for an adb path that names no file.
QString PathNotFound(const QString &APath);
// One log line when adb cannot be started at all (the file vanished or is no program).
QString CannotStart(const QString &AProgram);
} // namespace SkiffwayText

// Bits of a task's type.
enum TSkiffwayTaskType : int {
    SkiffwayInstall = 1,
    SkiffwayLaunch = 2,
    SkiffwayInstallLaunch = SkiffwayInstall | SkiffwayLaunch,
};

// What a task carries from its start: the paths as the edits held them and the serial.
struct TSkiffwayTask {
    int AType = SkiffwayInstallLaunch;
    QString Apk;
    QString Aapt;
    QString ADBPath;
    QString DeviceId;
};

using TAddLog = std::function<void(const QString &ALog)>;

// The worker's part of an install/launch task: dump the manifest with aapt, log the names,
// stop with "Package or Activity not found." when one is missing (install only included),
// else install and/or launch, each adb output as one entry, and log "done.". Blocks; a
// cancel (CancelCapturedRuns) ends the program running then and the task goes on.
// Returns the launch target read from the APK.
TLunchParam RunSkiffwayTask(const TSkiffwayTask &ATask, const TAddLog &AAddLog);

// adb -s <serial> AArguments; its whole output as one log entry (or CannotStart).
void RunAdb(const QString &AADBPath, const QString &ADeviceId, const QStringList &AArguments, const TAddLog &AAddLog);

// The worker's part of List Contents: aapt's listing of the APK, which replaces the log.
QString ListApkContents(const QString &AAapt, const QString &AApk);
