// Every character of a log line is kept as received: a U+FEFF at the start of a line, of a
// field or of a copied row is text, not a byte-order mark; and a lone UTF-16 surrogate
// becomes U+FFFD on every road into a record, short line or long.

#include "uDisplayLogLineList.h"
#include "uLogLineList.h"
#include "uLogRowText.h"

#include <gtest/gtest.h>

namespace {

const QString Bom = QString(QChar(0xFEFF));

TEST(TextAsReceived, LeadingFeffStaysInTheLineItsFieldsAndCopiedRows)
{
    const QString line = Bom + QStringLiteral("12-31 10:00:00.000  100  200 I ") + Bom + QStringLiteral("Tag: ") + Bom +
                         QStringLiteral("body");
    struct TCase {
        const char *Road;
        TLogLine Record;
    };
    TLogLineList list;
    list.AddLine(line);
    const TCase cases[] = {
        {"Create", TLogLine::Create(line)},
        {"CreateFromUtf8", TLogLine::CreateFromUtf8(line.toStdString())},
        {"list", list.At(RecordIndex(0))},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Road);
        EXPECT_EQ(c.Record.Line(), line);
        EXPECT_EQ(c.Record.ToString(TFormatType::ftOriginal), line);
        EXPECT_EQ(c.Record.App(), Bom + QStringLiteral("Tag"));
        EXPECT_EQ(c.Record.Body(), Bom + QStringLiteral("body"));
        EXPECT_TRUE(
            c.Record.ToString(TFormatType::ftTab).endsWith(QStringLiteral("\t") + Bom + QStringLiteral("body")));
    }
    // A fallback record: the whole line is the body.
    const TLogLine plain = TLogLine::Create(Bom + QStringLiteral("no fields"));
    EXPECT_EQ(plain.Body(), Bom + QStringLiteral("no fields"));

    TDisplayLogLineList rows(nullptr);
    rows.AddLine(Bom + QStringLiteral("first"));
    rows.AddLine(Bom + QStringLiteral("second"));
    rows.UpdateDisplayLog();
    EXPECT_EQ(rows.FieldText(RowIndex(0), TLogField::Line), Bom + QStringLiteral("first"));
    EXPECT_EQ(JoinRowsText(rows, {0, 1}, TFormatType::ftOriginal),
              Bom + QStringLiteral("first\r\n") + Bom + QStringLiteral("second"));
}

TEST(TextAsReceived, LoneSurrogateIsReplacementCharacterOnEveryRoad)
{
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00);
    const QString expected = QStringLiteral("a\uFFFDb\uFFFD");
    EXPECT_EQ(TLogLine::Create(lone).Line(), expected);
    TLogLineList list;
    EXPECT_EQ(list.At(list.AddLine(lone)).Line(), expected);

    // Lines over 65,536 code units take another road into the list.
    const QString longLine = lone.repeated(20000);
    EXPECT_EQ(list.At(list.AddLine(longLine)).Line(), expected.repeated(20000));
    EXPECT_EQ(TLogLine::Create(longLine).Line(), expected.repeated(20000));

    // A pair split over two lines does not join.
    list.AddLines({QStringLiteral("x") + QChar(0xD83D), QChar(0xDE00) + QStringLiteral("y")});
    EXPECT_EQ(list.At(RecordIndex(list.Count() - 2)).Line(), QStringLiteral("x\uFFFD"));
    EXPECT_EQ(list.At(RecordIndex(list.Count() - 1)).Line(), QStringLiteral("\uFFFDy"));
}

} // namespace
