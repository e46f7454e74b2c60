#include "uUserFolders.h"

#include "WinSystem.h"
#include "uWinText.h"

#include <QDir>

QString GetUserDataFolder()
{
    QString Roaming = FromWide(WinPlatform::RoamingAppDataFolder());
    // Only if the system cannot name the folder: the variable that normally names it.
    if (Roaming.isEmpty())
        Roaming = qEnvironmentVariable("APPDATA");
    return QDir::toNativeSeparators(QDir(Roaming).filePath(QStringLiteral("Brindlecott/androidQuillon")));
}

QString ExecutablePath()
{
    return FromWide(WinPlatform::ExecutablePath());
}

void SetApplicationUserModelId()
{
    (void)WinPlatform::SetApplicationUserModelId(WideText(ApplicationUserModelId()));
}

QString GetVersionText(const QString &FileName, bool Detailed)
{
    return FromWide(WinPlatform::GetVersionText(WidePath(FileName), Detailed));
}
