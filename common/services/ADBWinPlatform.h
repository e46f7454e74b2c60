#pragma once

#include "ADBWin.h"

// The per-platform half of ADBWin.cpp (ADBWin_posix.cpp, ADBWin_win.cpp).

// Every running process whose executable path can be read, as the system lists them.
QList<TProcessInfo> ReadProcessList();
// How paths compare: without case only where the file system ignores case.
Qt::CaseSensitivity ADBPathCase();
