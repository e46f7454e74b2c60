#include "uShellOpen.h"

#include <QFileInfo>

QString DocumentExtension(const QString &FileName, const QString &Extension)
{
    const QFileInfo Info(FileName);
    if (!Info.exists())
        return {};
    if (!Extension.isEmpty())
        return Extension;
    return Info.suffix().isEmpty() ? QString() : QLatin1Char('.') + Info.suffix();
}
