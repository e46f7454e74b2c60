// A U+FEFF at the start of a line that adb printed is text like any other: the reader's cut
// keeps it whether it starts the stream, a line or a chunk.

#include "uReadADB.h"
#include "uUtf8Text.h"

#include <gtest/gtest.h>

namespace {

TEST(LinesAsReceived, LeadingFeffIsKeptWhereverTheChunksBreak)
{
    const QByteArray stream = QByteArray("\xEF\xBB\xBF"
                                         "first\n\xEF\xBB\xBF\xEF\xBB\xBF"
                                         "second\r\n\xEF\xBB\xBF");
    const QString bom(QChar(0xFEFF));
    const QStringList expected{bom + QStringLiteral("first"), bom + bom + QStringLiteral("second")};
    for (qsizetype split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        QByteArray carry;
        QStringList lines;
        CutLines(carry, stream.constData(), split, TLineEndRule::Posix, lines);
        CutLines(carry, stream.constData() + split, stream.size() - split, TLineEndRule::Posix, lines);
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(carry, QByteArray("\xEF\xBB\xBF"));
    }
}

TEST(LinesAsReceived, PieceDecoderKeepsEveryCharacter)
{
    const struct {
        QByteArray Bytes;
        QString Text;
    } cases[] = {
        {QByteArray(), QString()},
        {QByteArray("\xEF\xBB"), QString::fromUtf8("\xEF\xBB")}, // no whole mark: Qt's own rule
        {QByteArray("\xEF\xBB\xBF"), QString(QChar(0xFEFF))},
        {QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx"), QString(QChar(0xFEFF)) + QChar(0xFEFF) + u'x'},
        {QByteArray("a\xEF\xBB\xBF"), QStringLiteral("a") + QChar(0xFEFF)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8PieceToText(c.Bytes.constData(), c.Bytes.size()), c.Text) << c.Bytes.toHex().toStdString();
}

} // namespace
