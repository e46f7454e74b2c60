#pragma once

#include "uLogIndex.h"

#include <QString>
#include <QStringList>

class TDisplayLogLineList;

// The filter bar's rules that need no widgets.

// At most this many application-name history entries are kept.
inline constexpr int AppNameHistoryMax = 20;

// The row that shows ARecord, or the row of the next shown record after it (the last row
// when none follows); none without rows.
RowIndex RowOfRecord(const TDisplayLogLineList &AList, RecordIndex ARecord);

// The application-name history rule: Text (when not empty) moves to the top, replacing
// the first entry equal to it with ASCII letter case ignored; at most MaxCount entries.
void AddAppNameHistory(QStringList &AHistory, const QString &AText, int AMaxCount = AppNameHistoryMax);

// Whether a key's text types a character other than a decimal digit (what the id edits
// drop). Compared by code point: a character outside the basic plane comes as two UTF-16
// units, neither printable alone.
[[nodiscard]] bool TypesNonDigit(const QString &ATyped);
