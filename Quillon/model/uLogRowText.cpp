/*
 * Reads a typed line number and builds the plain text of records, either many rows joined or one
 * record for the detail memo. An empty row list gives an empty string.
 */
#include "uLogRowText.h"

#include "uDisplayLogLineList.h"
#include "uIniFile.h"

#include <QStringView>

int ParseGotoLine(const QString &AValue)
{
    // The settings file's integer rule, except that only blanks may lead and nothing may trail.
    QStringView text(AValue);
    // Only the space itself is skipped, so a leading tab reaches the isSpace test below and gives
    // -1.
    while (!text.isEmpty() && text.front() == u' ')
        text = text.mid(1);
    if (text.isEmpty() || text.front().isSpace() || text.back().isSpace())
        return -1;
    return ParseIniInteger(text.toString()).value_or(-1);
}

QString JoinRowsText(const TDisplayLogLineList &AList, const std::vector<int> &ARows, TFormatType AFormat)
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

namespace {

constexpr std::size_t MemoBodyLimit = 64 * 1024;

QString MemoBodyText(std::string_view ABody)
{
    if (ABody.size() <= MemoBodyLimit)
        return TLogLine::Utf8ToQString(ABody);
    // The body is longer than the limit here, so ABody[Cut] exists. A three-byte character at
    // 65535 to 65537 moves Cut from 65536 back to 65535 and is left out whole.
    std::size_t Cut = MemoBodyLimit;
    // Never cut inside a UTF-8 sequence.
    while (Cut > 0 && (static_cast<unsigned char>(ABody[Cut]) & 0xC0) == 0x80)
        --Cut;
    return TLogLine::Utf8ToQString(ABody.substr(0, Cut)) +
           QStringLiteral(" \u2026 (%1 more bytes)").arg(ABody.size() - Cut);
}

} // namespace

QString DetailMemoText(const TLogLine &ALine)
{
    return ALine.App() + QStringLiteral("\r\n") + MemoBodyText(ALine.FieldView(TLogField::Body));
}
