#include "uDataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sweepwell {

bool DataFolderExists(const QString &AFolder)
{
    return !AFolder.isEmpty() && QFileInfo(AFolder).isDir();
}

QStringList ListDataFiles(const QString &AFolder)
{
    if (!DataFolderExists(AFolder))
        return {};
    // Unsorted keeps the file system's order; System adds dangling links, sockets and fifos.
    const QDir Folder(AFolder);
    const QFileInfoList Entries =
        Folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList Paths;
    for (const QFileInfo &Entry : Entries) {
        // isDir() follows links; a link to a folder is still an entry of this folder.
        if (Entry.isDir() && !Entry.isSymLink())
            continue;
        Paths.append(QDir::toNativeSeparators(Folder.filePath(Entry.fileName())));
    }
    return Paths;
}

static bool RemoveEntry(const QString &APath)
{
    // unlink(): removes a link itself, never its target, and refuses folders.
    if (QFile::remove(APath))
        return true;
#if defined(Q_OS_WIN)
    // A link to a folder is a directory entry there; removing it leaves the target alone.
    if (QFileInfo(APath).isSymLink())
        return QDir().rmdir(APath);
#endif
    return false;
}

QStringList DeleteDataFiles(const QStringList &APaths)
{
    QStringList Left;
    for (const QString &Path : APaths)
        if (!RemoveEntry(Path))
            Left.append(Path);
    return Left;
}

QString DisplayPath(const QString &APath)
{
    QString Text = APath;
    for (QChar &Char : Text) {
        const auto Category = Char.category();
        if (Category == QChar::Other_Control || Category == QChar::Separator_Line ||
            Category == QChar::Separator_Paragraph)
            Char = QChar::ReplacementCharacter;
    }
    return Text;
}

} // namespace sweepwell
