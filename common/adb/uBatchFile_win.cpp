#include "uBatchFile.h"

#include "WinShell.h"
#include "uWinText.h"

void StartBatchFile(const QString &BatchPath, int TimeoutMs)
{
    const QString Script = BatchPath.trimmed();
    if (!Script.isEmpty())
        (void)WinPlatform::StartBatchFile(WidePath(Script), TimeoutMs);
}
