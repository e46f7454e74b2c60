#include "uUserFolders.h"

#include <QCoreApplication>
#include <QDir>

QString GetUserDataFolder()
{
    return QDir::toNativeSeparators(
        QDir(qEnvironmentVariable("APPDATA")).filePath(QStringLiteral("Brindlecott/androidQuillon")));
}

QString ExecutablePath()
{
    // Without the application object there is no portable way here yet.
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
    return {};
}
