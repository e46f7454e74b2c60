// Background work under status bars that stack at the bottom of the window.
#include "ToolsFixture.h"

#include <QImage>

#include <future>
#include <stdexcept>

namespace {

using StatusBars = ToolsFixture;

TEST_F(StatusBars, EachRunHasItsBarUntilItsOwnWorkEnds)
{
    std::promise<void> EndFirst;
    std::promise<void> EndSecond;
    Module->DoProcWithStatusBar(QStringLiteral("first"), [F = EndFirst.get_future().share()] { F.wait(); });
    Module->DoProcWithStatusBar(QStringLiteral("second"), [F = EndSecond.get_future().share()] { F.wait(); });
    // Newer bars go below the older ones, at the very bottom.
    EXPECT_EQ(BarTexts(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    ASSERT_TRUE(WaitUntil([&] { return Bars().size() == 2 && Bars().at(1)->isVisible(); }));
    EXPECT_LT(Bars().at(0)->geometry().bottom(), Bars().at(1)->geometry().top() + 1);
    EXPECT_EQ(Area->geometry().bottom(), Window->centralWidget()->height() - 1);

    EndSecond.set_value();
    ASSERT_TRUE(WaitUntil([&] { return Bars().size() == 1; }));
    EXPECT_EQ(BarTexts(), QStringList{QStringLiteral("first")});
    EndFirst.set_value();
    ASSERT_TRUE(WaitUntil([&] { return Bars().isEmpty(); }));
}

TEST_F(StatusBars, BarGoesAlsoWhenTheWorkThrows)
{
    std::promise<void> Go;
    Module->DoProcWithStatusBar(QStringLiteral("failing"), [F = Go.get_future().share()] {
        F.wait();
        throw std::runtime_error("adb went away");
    });
    QPointer<QWidget> Bar = Bars().value(0);
    ASSERT_TRUE(Bar);
    Go.set_value();
    EXPECT_TRUE(WaitUntil([&] { return Bar.isNull(); }));
    EXPECT_TRUE(Bars().isEmpty());
}

TEST_F(StatusBars, WithoutTheHookTheWorkRunsWithoutABar)
{
    Module->OnAddStatusBar = nullptr;
    std::atomic<bool> Ran{false};
    Module->DoProcWithStatusBar(QStringLiteral("quiet"), [&] { Ran = true; });
    EXPECT_TRUE(WaitUntil([&] { return Ran.load(); }));
    EXPECT_TRUE(Bars().isEmpty());
}

TEST_F(StatusBars, AWindowClosedMeanwhileTakesItsBarWithIt)
{
    std::promise<void> Go;
    std::atomic<bool> Ended{false};
    Module->DoProcWithStatusBar(QStringLiteral("late"), [F = Go.get_future().share(), &Ended] {
        F.wait();
        Ended = true;
    });
    QPointer<QWidget> Bar = Bars().value(0);
    Window.reset();
    EXPECT_TRUE(Bar.isNull());
    Go.set_value();
    EXPECT_TRUE(WaitUntil([&] { return Ended.load(); }));
    WaitUntil([] { return false; }, 100); // the removal finds nothing left to remove
}

TEST_F(StatusBars, BarLooksLikeTheWindowsOwn)
{
    QWidget *Bar = CreateStatusBar(Window.get(), QStringLiteral("detecting all attached device instances."));
    ASSERT_NE(Bar, nullptr);
    EXPECT_EQ(Bar->objectName(), QStringLiteral("StatusBar"));
    EXPECT_EQ(Bar->parentWidget(), Area);
    EXPECT_TRUE(Bar->isVisible());
    CreateStatusBar(Window.get(), QStringLiteral("Reboot the device"));
    ASSERT_TRUE(WaitUntil([&] { return Bars().size() == 2 && Bars().at(1)->isVisible(); }));
    // A picture for a person to look at, when asked for.
    if (const QString Dir = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR"); !Dir.isEmpty()) {
        EXPECT_TRUE(Window->grab().save(QDir(Dir).filePath(QStringLiteral("tools-status-bars.png"))));
    }
}

TEST(CreateStatusBar, AWindowWithoutAnAreaGetsOneAtTheBottom)
{
    QMainWindow Window;
    auto *Central = new QWidget(&Window);
    auto *Layout = new QVBoxLayout(Central);
    auto *Content = new QPlainTextEdit(Central);
    Layout->addWidget(Content, 1);
    Window.setCentralWidget(Central);
    Window.resize(300, 200);
    Window.show();
    QWidget *First = CreateStatusBar(&Window, QStringLiteral("one"));
    QWidget *Second = CreateStatusBar(&Window, QStringLiteral("two"));
    auto *Area = Window.findChild<QWidget *>(QStringLiteral("StatusBarArea"));
    ASSERT_NE(Area, nullptr);
    EXPECT_EQ(First->parentWidget(), Area);
    EXPECT_EQ(Second->parentWidget(), Area);
    EXPECT_EQ(Layout->indexOf(Area), Layout->count() - 1);
    EXPECT_EQ(Window.findChildren<QWidget *>(QStringLiteral("StatusBarArea")).size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return Second->isVisible() && Second->geometry().top() > 0; }));
    EXPECT_GT(Area->geometry().top(), Content->geometry().bottom());

    // A plain widget without a layout gets one, the area below a stretch.
    QWidget Bare;
    Bare.resize(200, 100);
    QWidget *Bar = CreateStatusBar(&Bare, QStringLiteral("bare"));
    ASSERT_NE(Bar, nullptr);
    EXPECT_NE(Bare.layout(), nullptr);
    EXPECT_EQ(CreateStatusBar(nullptr, QStringLiteral("none")), nullptr);
}

} // namespace
