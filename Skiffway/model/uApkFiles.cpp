#include "uApkFiles.h"

#include <QFileInfo>

#include <algorithm>

bool IsApkFileName(const QString &AFileName)
{
    // The text after the last dot of the file's own name, not of a folder.
    return QFileInfo(AFileName).suffix().toUpper() == QStringLiteral("APK");
}

QString FirstApkFile(const QStringList &AFileNames)
{
    const auto found = std::find_if(AFileNames.cbegin(), AFileNames.cend(), IsApkFileName);
    return found == AFileNames.cend() ? QString() : *found;
}
