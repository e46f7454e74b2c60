/*
 * Checks the conversion between a window's geometry and a stored placement, which holds flags and
 * the left, top, right and bottom edges.
 */
#include "WindowPlacement.h"

#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, ApplyMovesAndSizesAndMaximizesOnlyForFlagsThree)
{
    struct TCase {
        std::int32_t Flags;
        bool Maximized;
    };
    for (const TCase c : {TCase{5, false}, TCase{0, false}, TCase{2, false}, TCase{3, true}}) {
        QMainWindow form;
        ApplyWindowPlacement(form, {c.Flags, {10, 20, 760, 788}});
        EXPECT_EQ(form.isMaximized(), c.Maximized) << c.Flags;
        // A maximized window keeps the rectangle as its normal geometry. Edges 10, 20, 760, 788
        // give 750 x 768.
        EXPECT_EQ(c.Maximized ? form.normalGeometry() : form.geometry(), QRect(10, 20, 750, 768)) << c.Flags;
    }
}

TEST(WindowPlacement, CaptureGivesTheRestoredRectangleAndFlags)
{
    QMainWindow form;
    form.setGeometry(30, 40, 640, 480);
    // Right and bottom are sums: 30 + 640 = 670 and 40 + 480 = 520.
    EXPECT_EQ(CaptureWindowPlacement(form), (TWindowPlacement{5, {30, 40, 670, 520}}));
    form.setWindowState(Qt::WindowMaximized);
    const TWindowPlacement maximized = CaptureWindowPlacement(form);
    // Maximizing changes the flags from 5 to 3, but the rectangle is still the restored one.
    EXPECT_EQ(maximized.Flags, 3);
    EXPECT_EQ(maximized.RcNormalPosition, (TPlacementRect{30, 40, 670, 520}));
}

TEST(WindowPlacement, CaptureOfAnAppliedPlacementGivesItBack)
{
    QMainWindow form;
    form.show();
    const TWindowPlacement stored{5, {100, 120, 900, 720}};
    ApplyWindowPlacement(form, stored);
    EXPECT_EQ(CaptureWindowPlacement(form), stored);
}

TEST(WindowPlacement, HostileRectangleDoesNotOverflow)
{
    QMainWindow form;
    // The width would be 4294967295, which does not fit in 32 bits.
    ApplyWindowPlacement(form, {5, {INT32_MIN, 0, INT32_MAX, 100}});
    EXPECT_GT(form.width(), 0);
}

TEST(WindowPlacement, PrimaryWorkAreaSizeIsKnownHeadless)
{
    EXPECT_TRUE(PrimaryWorkAreaSize().isValid());
    EXPECT_GT(PrimaryWorkAreaSize().width(), 0);
}

} // namespace
