#include "uUserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const QString UserModelId = QStringLiteral("Brindlecott.android.devtool.1");
} // namespace

QString GetApplicationFolder()
{
    const QString Path = ExecutablePath();
    if (Path.isEmpty())
        return {};
    return QDir::toNativeSeparators(QFileInfo(Path).absolutePath());
}

QString ApplicationUserModelId()
{
    return UserModelId;
}

// Windows sets the taskbar identity and reads version resources itself (uUserFolders_win.cpp).
#ifndef Q_OS_WIN
void SetApplicationUserModelId()
{
    // QGuiApplication's desktopFileName, reached by its property so this unit stays Core only.
    if (QCoreApplication *App = QCoreApplication::instance())
        App->setProperty("desktopFileName", UserModelId);
}

QString GetVersionText(const QString &FileName, bool Detailed)
{
    const QString Own = ExecutablePath();
    const QFileInfo Asked(FileName);
    if (Own.isEmpty() || !Asked.exists() || Asked.canonicalFilePath() != QFileInfo(Own).canonicalFilePath())
        return {};
    QString Text = QString::number(SUITE_VERSION_MAJOR) + QLatin1Char('.') + QString::number(SUITE_VERSION_MINOR);
    if (Detailed)
        Text += QLatin1Char('.') + QString::number(SUITE_VERSION_PATCH) + QLatin1Char('.') +
                QString::number(SUITE_VERSION_TWEAK);
    return Text;
}
#endif
