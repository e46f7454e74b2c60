#pragma once

#include "uLogLine.h"
#include "uLogIndex.h"

#include <QString>

#include <vector>

class TDisplayLogLineList;

// A go-to value read with the settings file's integer rules (optional leading blanks
// and sign, decimal, "$" or "0x" hexadecimal, 32-bit); anything else gives -1.
[[nodiscard]] int ParseGotoLine(const QString& AValue);

// The records of the grid rows ARows in AFormat, joined by CR LF, none after the last.
[[nodiscard]] QString JoinRowsText(const TDisplayLogLineList& AList, const std::vector<int>& ARows, TFormatType AFormat);
