#include "uUserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString DataTail = QStringLiteral("Brindlecott/androidQuillon");
} // namespace

QString GetUserDataFolder()
{
#ifdef Q_OS_MACOS
    return QDir(QDir::homePath()).filePath(QStringLiteral("Library/Application Support/") + DataTail);
#else
    QString Base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (Base.isEmpty() || QDir::isRelativePath(Base))
        Base = QDir(QDir::homePath()).filePath(QStringLiteral(".config"));
    return QDir(Base).filePath(DataTail);
#endif
}

QString ExecutablePath()
{
    if (QCoreApplication::instance() != nullptr)
        return QCoreApplication::applicationFilePath();
#ifdef Q_OS_LINUX
    // Before the application object exists (or in a tool without one).
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#else
    return {};
#endif
}
