#include "uShellOpen.h"

void ShellOpen(const QString &Document)
{
    if (!Document.isEmpty())
        StartDetachedQuietly(QStringLiteral("explorer"), {Document});
}

// The registry lookup is still to come; the caller falls back to ShellOpen.
QString GetAssociatedProgram(const QString &Extension)
{
    (void)Extension;
    return {};
}
