/*
 * Runs aapt and adb one after the other on the calling thread. RunSkiffwayTask reads the manifest
 * first, because the launch command is built from both names in it, and logs its progress through
 * the callback. ListApkContents returns its text instead.
 */
#include "uSkiffwayTask.h"

#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uFiles.h"
#include "uUserFolders.h"
#include "uSkiffwayCommands.h"

#include <QFileInfo>

namespace {

// Both tests are needed: on Unix a folder can count as executable as well.
bool CanStart(const QString &AProgram)
{
    const QFileInfo info(AProgram);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString SkiffwayText::PathNotFound(const QString &APath)
{
    return QStringLiteral("\"%1\" was not found.").arg(APath);
}

QString SkiffwayText::CannotStart(const QString &AProgram)
{
    return QStringLiteral("\"%1\" could not be started.").arg(AProgram);
}

void RunAdb(const QString &AADBPath, const QString &ADeviceId, const QStringList &AArguments, const TAddLog &AAddLog)
{
    if (!CanStart(AADBPath)) {
        AAddLog(SkiffwayText::CannotStart(AADBPath));
        return;
    }
    QString output;
    RunProgramCaptured(AADBPath, AdbDeviceArguments(ADeviceId, AArguments), output);
    AAddLog(output);
}

TLunchParam RunSkiffwayTask(const TSkiffwayTask &ATask, const TAddLog &AAddLog)
{
    QString dump;
    // The run's result is not looked at; output without the two names, whatever the cause, ends at
    // NotFound below.
    RunProgramCaptured(ATask.Aapt, AaptDumpManifestArguments(ATask.Apk), dump);
    const TLunchParam param = GetLaunchParam(dump);
    AAddLog(SkiffwayText::PackageName + param.PackageName);
    AAddLog(SkiffwayText::ActivityName + param.ActivityName);
    AAddLog(QString());
    if (param.PackageName.isEmpty() || param.ActivityName.isEmpty()) {
        AAddLog(SkiffwayText::NotFound);
        return param;
    }
    // The type is a bit mask: 3 takes both branches, install before launch. RunAdb reports to the
    // log only, so the launch is tried whatever the install printed.
    if (ATask.AType & SkiffwayInstall)
        RunAdb(ATask.ADBPath, ATask.DeviceId, AdbInstallArguments(ATask.Apk), AAddLog);
    if (ATask.AType & SkiffwayLaunch)
        RunAdb(ATask.ADBPath, ATask.DeviceId, AdbLaunchArguments(param), AAddLog);
    AAddLog(SkiffwayText::Done);
    return param;
}

QString ListApkContents(const QString &AAapt, const QString &AApk)
{
    QString output;
    RunProgramCaptured(AAapt, AaptListArguments(AApk), output);
    return output;
}
