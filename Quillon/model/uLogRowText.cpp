#include "uLogRowText.h"

#include "uDisplayLogLineList.h"
#include "uIniFile.h"

#include <QStringView>

int ParseGotoLine(const QString& AValue)
{
    // The settings file's integer rule, except that only blanks may lead and nothing may trail.
    QStringView text(AValue);
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return -1;
    return ParseIniInteger(text.toString()).value_or(-1);
}

QString JoinRowsText(const TDisplayLogLineList& AList, const std::vector<int>& ARows, TFormatType AFormat)
{
    QString text;
    bool first = true;
    for (const int row : ARows) {
        if (!first)
            text += QStringLiteral("\r\n");
        first = false;
        text += AList.GetLogLineByRowIndex(RowIndex(row)).ToString(AFormat);
    }
    return text;
}

