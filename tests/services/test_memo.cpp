#include "uMemo.h"

#include <QFont>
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
    memo.ChangeFontSize(3);  // relative to the designed size, not to the current one
    EXPECT_EQ(memo.font().pointSizeF(), 15.0);
    memo.SetFontSize(9.5f);
    EXPECT_EQ(memo.font().pointSizeF(), 9.5);
    memo.ChangeFontSize(0);
    EXPECT_EQ(memo.font().pointSizeF(), 12.0);
    memo.ChangeFontSize(-12);  // no size of 0 or less
    EXPECT_EQ(memo.font().pointSizeF(), 12.0);
    EXPECT_EQ(memo.DefaultFontSize(), 12.0f);
}

TEST(Memo, PixelSizedFontGivesTwelve)
{
    QWidget form;
    QFont font = form.font();
    font.setPixelSize(20);
    form.setFont(font);
    TMemo memo(&form);
    EXPECT_EQ(memo.DefaultFontSize(), 12.0f);
    memo.ChangeFontSize(1);
    EXPECT_EQ(memo.font().pointSizeF(), 13.0);
}

}  // namespace
