/*
 * Finds the row for a record by binary search, keeps a list of names with the latest first, and
 * tests typed text for non-digits.
 */
#include "uFilterRules.h"

#include "uAsciiSearch.h"
#include "uDisplayLogLineList.h"

#include <algorithm>

RowIndex RowOfRecord(const TDisplayLogLineList &AList, RecordIndex ARecord)
{
    // The shown record indices rise with the rows, so a binary search finds the row.
    std::int32_t Low = 0;
    std::int32_t High = AList.DisplayLogCount();
    while (Low < High) {
        const std::int32_t Mid = Low + (High - Low) / 2;
        if (AList.GetIndexByRowIndex(RowIndex(Mid)).Value < ARecord.Value)
            Low = Mid + 1;
        else
            High = Mid;
    }
    if (AList.DisplayLogCount() == 0)
        return RowIndex();
    // With records 2, 5 and 9 shown, record 6 ends with Low at 2, the row of 9; record 12 ends
    // with Low at 3, past the last row, and is clamped to 2.
    return RowIndex(std::min(Low, AList.DisplayLogCount() - 1));
}

void AddAppNameHistory(QStringList &AHistory, const QString &AText, int AMaxCount)
{
    if (AText.isEmpty())
        return;
    for (qsizetype i = 0; i < AHistory.size(); ++i) {
        if (SameTextAscii(AHistory[i], AText)) {
            AHistory.removeAt(i);
            break;
        }
    }
    AHistory.prepend(AText);
    // Trimming comes after the removal, so moving a known name up in a full list drops no other
    // entry.
    while (AHistory.size() > AMaxCount)
        AHistory.removeLast();
}

bool TypesNonDigit(const QString &ATyped)
{
    const QList<uint> CodePoints = ATyped.toUcs4();
    return std::any_of(CodePoints.begin(), CodePoints.end(),
                       [](uint C) { return QChar::isPrint(C) && !(C >= u'0' && C <= u'9'); });
}
