#include "ADBWin.h"

#include "ADBWinPlatform.h"
#include "WinSystem.h"
#include "uWinText.h"

Qt::CaseSensitivity ADBPathCase()
{
    return Qt::CaseInsensitive;
}

QList<TProcessInfo> ReadProcessList()
{
    QList<TProcessInfo> result;
    for (const WinPlatform::TProcessEntry &entry : WinPlatform::GetProcessList())
        result.append({FromWide(entry.Path), entry.ProcessId});
    return result;
}

QString ADBExecutableName()
{
    return QStringLiteral("adb.exe");
}

// Only enabling is ever asked for.
bool EnableProcessPrivilege(const QString &AName, bool AEnable)
{
    return AEnable && WinPlatform::EnableProcessPrivilege(WideText(AName));
}
