#include "uBatchFile.h"

#include "uConsole.h"
#include "uShellOpen.h"

#include <QFileInfo>

// A stub for now: started, not waited for.
void StartBatchFile(const QString &BatchPath, int TimeoutMs)
{
    (void)TimeoutMs;
    const QString Script = BatchPath.trimmed();
    if (QFileInfo::exists(Script))
        StartDetachedQuietly(GetNativeCmdPath(), {QStringLiteral("/k"), Script});
}
