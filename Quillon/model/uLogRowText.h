#pragma once

#include "uLogLine.h"
#include "uLogIndex.h"

#include <QString>

#include <vector>

class TDisplayLogLineList;

// A go-to value read with the settings file's integer rules (optional leading blanks
// and sign, decimal, "$" or "0x" hexadecimal, 32-bit); anything else gives -1.
[[nodiscard]] int ParseGotoLine(const QString &AValue);

// The records of the grid rows ARows in AFormat, joined by CR LF, none after the last.
[[nodiscard]] QString JoinRowsText(const TDisplayLogLineList &AList, const std::vector<int> &ARows,
                                   TFormatType AFormat);

// The detail memo's text of a record: its tag, CR LF, its message. A message of more than
// 64 KiB shows its start and the number of bytes left out (laying out one huge wrapped
// line would freeze the window); copy and save still take the whole record.
[[nodiscard]] QString DetailMemoText(const TLogLine &ALine);
