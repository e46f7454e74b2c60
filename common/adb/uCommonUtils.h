#pragma once

// Transitional: the units that were one file here. New code includes the one it needs.
#include "uBatchFile.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uConsole.h"
#include "uEnumWindow.h"
#include "uShellOpen.h"
#include "uUserFolders.h"
