#pragma once

#include "uAAPTUtils.h"

#include <QString>
#include <QStringList>

// The aapt and adb command lines of Skiffway's tasks, as the argument lists that
// RunProgramCaptured joins and splits again: paths and outside text come back whole.

// One word for the device's shell. adb joins the words after "shell" into one command line
// that the device's shell parses again, so a name from a downloaded APK could otherwise run
// commands there. Text of only A-Z a-z 0-9 _ @ % + = : , . / - stays as it is; anything else
// is put in single quotes, an embedded single quote written as '\''.
QString QuoteForDeviceShell(const QString &AText);

// "package/activity", the component of the activity manager's -n.
QString LaunchComponent(const TLunchParam &AParam);

// aapt d xmltree <apk> AndroidManifest.xml
QStringList AaptDumpManifestArguments(const QString &AApk);
// aapt l -a -v <apk>
QStringList AaptListArguments(const QString &AApk);

// adb -s <serial> followed by AArguments: every adb call of a task.
QStringList AdbDeviceArguments(const QString &ADeviceId, const QStringList &AArguments);
// install -r <apk>
QStringList AdbInstallArguments(const QString &AApk);
// shell am start -a android.intent.action.MAIN -n <package/activity, quoted for the device>
QStringList AdbLaunchArguments(const TLunchParam &AParam);
