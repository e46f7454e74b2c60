#include "uCapturedRun.h"

#include "uCapturedRunParts.h"

std::atomic<bool> CaptureCancelled{false};
std::atomic<unsigned> CaptureCancelGeneration{0};

void CancelCapturedRuns()
{
    CaptureCancelGeneration.fetch_add(1);
    CancelPlatformCapturedRuns();
    CaptureCancelled = true;
}

void RunProgramCaptured(const QString &ProgramPath, const QStringList &Arguments, QString &Output)
{
    RunCaptured(ProgramPath, Arguments.join(QLatin1Char(' ')), false, Output);
}
