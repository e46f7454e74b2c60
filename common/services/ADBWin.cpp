#include "ADBWin.h"

#include "ADBWinPlatform.h"
#include "uFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QList<TProcessInfo> GetProcessList()
{
    // Lets processes of other users and elevated ones be opened; the result does not matter.
    EnableProcessPrivilege(QStringLiteral("SeDebugPrivilege"), true);
    return ReadProcessList();
}

QStringList FilterADBPaths(const QList<TProcessInfo> &AProcesses)
{
    const QString adbName = ADBExecutableName();
    QStringList paths;
    for (const TProcessInfo &p : AProcesses) {
        const QString fileName = QFileInfo(p.Path).fileName();
        if (fileName.compare(adbName, ADBPathCase()) == 0 && !paths.contains(p.Path, ADBPathCase()))
            paths.append(p.Path);
    }
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return paths;
}

QStringList GetRunningADBPaths()
{
    return FilterADBPaths(GetProcessList());
}

QStringList FindInstalledADBPaths(const QProcessEnvironment &AEnvironment, const QStringList &AKnown)
{
    const QString adbName = ADBExecutableName();
    QStringList found;
    // One program reached by two names (/usr/bin/adb links to the SDK's) is listed once,
    // by the first name: the file each name resolves to is compared too.
    QStringList resolved;
    for (const QString &known : AKnown)
        resolved.append(QFileInfo(known).canonicalFilePath());
    auto add = [&](const QString &APath) {
        if (APath.isEmpty() || !IsExistingFile(APath))
            return;
        const QString path = QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
        const QString real = QFileInfo(path).canonicalFilePath();
        if (AKnown.contains(path, ADBPathCase()) || found.contains(path, ADBPathCase()) ||
            (!real.isEmpty() && resolved.contains(real, ADBPathCase())))
            return;
        found.append(path);
        resolved.append(real);
    };
    for (const QString &dir :
         AEnvironment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        const QString candidate = QDir(dir).filePath(adbName);
        if (const QFileInfo info(candidate); info.isFile() && info.isExecutable()) {
            add(candidate);
            break; // the one a shell would run
        }
    }
    for (const QString &var : {QStringLiteral("ANDROID_HOME"), QStringLiteral("ANDROID_SDK_ROOT")}) {
        const QString root = AEnvironment.value(var);
        if (!root.isEmpty())
            add(QDir(root).filePath(QStringLiteral("platform-tools/") + adbName));
    }
    return found;
}

QStringList GetADBPathCandidates()
{
    QStringList candidates = GetRunningADBPaths();
    candidates += FindInstalledADBPaths(QProcessEnvironment::systemEnvironment(), candidates);
    return candidates;
}
