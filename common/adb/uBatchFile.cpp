#include "uBatchFile.h"

#include <QDir>
#include <QFileInfo>

QString ResolveBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile)
{
    QString Folder = QFileInfo(ReferenceFile).path();
    QString Relative = RelativePath;
#ifndef Q_OS_WIN
    Relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    Folder = QDir::fromNativeSeparators(Folder);
    if (!Folder.endsWith(QLatin1Char('/')))
        Folder += QLatin1Char('/');
    return QDir::toNativeSeparators(QDir::cleanPath(Folder + QDir::fromNativeSeparators(Relative))).trimmed();
}

void StartBatchFileRelative(const QString &RelativePath, const QString &ReferenceFile, int TimeoutMs)
{
    StartBatchFile(ResolveBatchFileRelative(RelativePath, ReferenceFile), TimeoutMs);
}
