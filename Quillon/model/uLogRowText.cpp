#include "uLogRowText.h"

#include "uDisplayLogLineList.h"

#include <QStringView>

#include <cstdint>
#include <limits>

int ParseGotoLine(const QString& AValue)
{
    QStringView text(AValue);
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return -1;
    // Hexadecimal may spell any 32-bit pattern ($FFFFFFFF is -1); decimal must fit.
    const qint64 limit = base == 16 ? qint64{0xFFFFFFFF} : qint64{std::numeric_limits<std::int32_t>::max()} + (negative ? 1 : 0);
    qint64 value = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return -1;
        value = value * base + digit;
        if (value > limit)
            return -1;
    }
    if (base == 16 && value > std::numeric_limits<std::int32_t>::max())
        value -= qint64{1} << 32;
    return static_cast<int>(negative ? -value : value);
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

