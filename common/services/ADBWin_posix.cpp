#include "ADBWin.h"

#include "ADBWinPlatform.h"

#include <QDir>
#include <QFileInfo>

Qt::CaseSensitivity ADBPathCase()
{
    return Qt::CaseSensitive;
}

QList<TProcessInfo> ReadProcessList()
{
    QList<TProcessInfo> result;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const quint32 pid = entry.toUInt(&ok);
        if (!ok)
            continue;
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (exe.isEmpty())
            continue; // gone meanwhile, a kernel thread, or not ours to read
        result.append({exe, pid});
    }
    return result;
}

QString ADBExecutableName()
{
    return QStringLiteral("adb");
}

// There are no process privileges to enable here.
bool EnableProcessPrivilege(const QString &AName, bool AEnable)
{
    Q_UNUSED(AName);
    Q_UNUSED(AEnable);
    return false;
}
