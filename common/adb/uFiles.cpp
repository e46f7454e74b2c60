#include "uFiles.h"

#include <QFileInfo>

bool IsExistingFile(const QString &Path)
{
    if (Path.isEmpty())
        return false;
    const QFileInfo Info(Path);
    return Info.exists() && Info.isFile();
}
