/*
 * Checks how TMemo sizes its font and which fonts MemoGothicFont() offers. Steps given to
 * ChangeFontSize count from DefaultFontSize(), while SetFontSize sets a size directly and leaves
 * that base alone.
 */
#include "uMemo.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(Memo, FontSizeStepsAreTakenFromTheDesignedSize)
{
    QWidget form;
    QFont font = form.font();
    font.setPointSizeF(12);
    form.setFont(font);
    TMemo memo(&form);
    EXPECT_EQ(memo.DefaultFontSize(), 12.0f);
    memo.ChangeFontSize(2);
    EXPECT_EQ(memo.font().pointSizeF(), 14.0);
    // 12 + 3 gives 15; counting from the current 14 would give 17.
    memo.ChangeFontSize(3); // relative to the designed size, not to the current one
    EXPECT_EQ(memo.font().pointSizeF(), 15.0);
    memo.SetFontSize(9.5f);
    EXPECT_EQ(memo.font().pointSizeF(), 9.5);
    memo.ChangeFontSize(0);
    EXPECT_EQ(memo.font().pointSizeF(), 12.0);
    // 12 - 12 would be 0, so the call is ignored and the size stays at 12.
    memo.ChangeFontSize(-12); // no size of 0 or less
    EXPECT_EQ(memo.font().pointSizeF(), 12.0);
    EXPECT_EQ(memo.DefaultFontSize(), 12.0f);
}

TEST(Memo, PixelSizedFontGivesTwelve)
{
    QWidget form;
    QFont font = form.font();
    // A font sized in pixels reports a point size of -1 in Qt, so the memo has no usable size to
    // take and starts from 12.
    font.setPixelSize(20);
    form.setFont(font);
    TMemo memo(&form);
    EXPECT_EQ(memo.DefaultFontSize(), 12.0f);
    memo.ChangeFontSize(1);
    EXPECT_EQ(memo.font().pointSizeF(), 13.0);
}

// The memo's "ＭＳ ゴシック" falls back to fixed-pitch fonts, so columns of text line up.
TEST(Memo, GothicFontFallsBackToFixedPitchFonts)
{
    const QFont font = MemoGothicFont();
    ASSERT_FALSE(font.families().isEmpty());
    EXPECT_EQ(font.families().constFirst(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_GE(font.families().size(), 2);
    // Ten narrow and ten wide letters have equal advances only in a fixed-pitch font; the second
    // pair does the same with seven characters.
    const QFontMetrics metrics(font);
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
              metrics.horizontalAdvance(QStringLiteral("MMMMMMMMMM")))
        << QFontInfo(font).family().toStdString();
    EXPECT_EQ(metrics.horizontalAdvance(QStringLiteral("1234 .:")),
              metrics.horizontalAdvance(QStringLiteral("WWWWWWW")));
}

} // namespace
