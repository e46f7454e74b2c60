#include "TestSupport.h"
#include "uUserFolders.h"
#include "uNotifier.h"
#include "uTextFontSize.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Notifier : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(400, 300);
        File = Window.menuBar()->addMenu(u"&File"_qs);
        Tools = Window.menuBar()->addMenu(u"&Tools"_qs);
        Window.setCentralWidget(new QLabel(u"contents"_qs));
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }
    bool MenuEnabled() const { return File->menuAction()->isEnabled() && Tools->menuAction()->isEnabled(); }
    bool MenuDisabled() const { return !File->menuAction()->isEnabled() && !Tools->menuAction()->isEnabled(); }
    QWidget *FindOverlay() const { return Window.findChild<QWidget *>(u"NotifierOverlay"_qs); }

    QMainWindow Window;
    QMenu *File = nullptr;
    QMenu *Tools = nullptr;
};

} // namespace

TEST_F(Notifier, CoversTheContentsWithIndicatorAndTextsWhileHeld)
{
    auto N = CreateNotifier(&Window, u"Please wait !"_qs, u"Executing adb ..."_qs);
    QWidget *Overlay = N->Overlay();
    ASSERT_NE(Overlay, nullptr);
    EXPECT_EQ(Overlay, FindOverlay());
    EXPECT_TRUE(Overlay->isVisible());
    EXPECT_EQ(Overlay->geometry(), QRect(0, Window.menuBar()->height(), 400, 300 - Window.menuBar()->height()));
    EXPECT_TRUE(MenuDisabled());

    auto *Indicator = Overlay->findChild<QProgressBar *>();
    ASSERT_NE(Indicator, nullptr);
    EXPECT_EQ(Indicator->minimum(), 0);
    EXPECT_EQ(Indicator->maximum(), 0); // busy, no progress value
    auto *Caption = Overlay->findChild<QLabel *>(u"NotifierCaption"_qs);
    auto *Message = Overlay->findChild<QLabel *>(u"NotifierMessage"_qs);
    ASSERT_TRUE(Caption && Message);
    EXPECT_EQ(Caption->text(), u"Please wait !"_qs);
    EXPECT_EQ(Message->text(), u"Executing adb ..."_qs);
    EXPECT_EQ(Caption->width(), Overlay->width());
    EXPECT_EQ(Caption->y(), Indicator->geometry().bottom() + 1);
    EXPECT_EQ(Message->y(), Caption->y() + 2 * Caption->height());
    EXPECT_EQ(Overlay->findChild<QPushButton *>(), nullptr);

    Window.resize(500, 350);
    QApplication::processEvents();
    EXPECT_EQ(Overlay->width(), 500);

    N.reset();
    EXPECT_EQ(FindOverlay(), nullptr);
    EXPECT_TRUE(MenuEnabled());
}

TEST_F(Notifier, WithoutTextsOnlyTheIndicator)
{
    auto N = CreateNotifier(&Window, QString(), QString());
    EXPECT_TRUE(N->Overlay()->findChildren<QLabel *>().isEmpty());
    EXPECT_NE(N->Overlay()->findChild<QProgressBar *>(), nullptr);
}

TEST_F(Notifier, CancelButtonAndEscapeRunTheHandler)
{
    int Cancels = 0;
    auto N = CreateNotifier(&Window, u"Please wait !"_qs, QString(), [&] { ++Cancels; });
    auto *Button = N->Overlay()->findChild<QPushButton *>();
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->text(), u"キャンセル"_qs);
    EXPECT_GE(Button->geometry().top(), N->Overlay()->height() - 50);
    QTest::mouseClick(Button, Qt::LeftButton);
    EXPECT_EQ(Cancels, 1);
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    QTest::keyClick(&Window, Qt::Key_Escape);
    EXPECT_EQ(Cancels, 2);
}

TEST_F(Notifier, MenuComesBackOnlyWhenTheLastOverlayGoes)
{
    auto First = CreateNotifier(&Window, u"a"_qs, QString());
    auto Second = CreateNotifier(&Window, u"b"_qs, QString());
    auto Shared = First; // the overlay stays while any reference is held
    First.reset();
    EXPECT_TRUE(MenuDisabled());
    Shared.reset();
    EXPECT_TRUE(MenuDisabled());
    Second.reset();
    EXPECT_TRUE(MenuEnabled());
}

TEST_F(Notifier, PaintsTranslucentLightGreyOverTheWindow)
{
    const QPoint Probe(5, Window.height() - 5);
    const QColor Before = Window.grab().toImage().pixelColor(Probe);
    auto N = CreateNotifier(&Window, QString(), QString());
    const QColor After = Window.grab().toImage().pixelColor(Probe);
    const double Alpha = 0xA0 / 255.0;
    auto Blend = [&](int Under) { return 0xDD * Alpha + Under * (1 - Alpha); };
    EXPECT_NEAR(After.red(), Blend(Before.red()), 3);
    EXPECT_NEAR(After.green(), Blend(Before.green()), 3);
    EXPECT_NEAR(After.blue(), Blend(Before.blue()), 3);
}

TEST_F(Notifier, OutlivingItsWindowIsHarmless)
{
    auto Form = std::make_unique<QWidget>();
    auto N = CreateNotifier(Form.get(), u"x"_qs, u"y"_qs);
    Form.reset();
    EXPECT_EQ(N->Overlay(), nullptr);
    N.reset();
}

TEST(TextFontSize, ReadsAndSetsTheControlsFontSize)
{
    QLabel Label(u"text"_qs);
    SetTextFontSize(&Label, 17.5f);
    EXPECT_FLOAT_EQ(GetTextFontSize(&Label, 12), 17.5f);
    EXPECT_FLOAT_EQ(GetTextFontSize(nullptr, 12), 12.0f);
}

TEST(ApplicationUserModelId, BecomesTheDesktopFileName)
{
    SetApplicationUserModelId();
    EXPECT_EQ(QGuiApplication::desktopFileName(), u"Brindlecott.android.devtool.1"_qs);
    EXPECT_EQ(ApplicationUserModelId(), QGuiApplication::desktopFileName());
}

TEST_F(Notifier, SetMessageAndCaptionChangeTheTextsAndAddMissingLines)
{
    auto N = CreateNotifier(&Window, u"Please wait !"_qs, u"Loading ... 0 %"_qs);
    auto Label = [&](const char *AName) { return N->Overlay()->findChild<QLabel *>(QLatin1StringView(AName)); };
    N->SetMessage(u"Loading ... 40 %"_qs);
    N->SetCaption(u"big.log"_qs);
    ASSERT_NE(Label("NotifierMessage"), nullptr);
    EXPECT_EQ(Label("NotifierMessage")->text(), u"Loading ... 40 %"_qs);
    EXPECT_EQ(Label("NotifierCaption")->text(), u"big.log"_qs);
    EXPECT_LT(Label("NotifierCaption")->geometry().bottom(), Label("NotifierMessage")->geometry().top());

    // A line left empty at creation gets its label when a text arrives.
    auto Bare = CreateNotifier(&Window, u"Please wait !"_qs, QString());
    EXPECT_EQ(Bare->Overlay()->findChild<QLabel *>(u"NotifierMessage"_qs), nullptr);
    Bare->SetMessage(u"Resetting adb ..."_qs);
    QLabel *Added = Bare->Overlay()->findChild<QLabel *>(u"NotifierMessage"_qs);
    ASSERT_NE(Added, nullptr);
    EXPECT_TRUE(Added->isVisible());
    EXPECT_EQ(Added->text(), u"Resetting adb ..."_qs);
}

TEST(NotifierFocus, KeyboardFocusGoesBackWhereItWasWhenTheOverlayGoes)
{
    QMainWindow Window;
    auto *Edit = new QLineEdit(&Window);
    Window.setCentralWidget(Edit);
    Window.resize(400, 300);
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Edit->setFocus();
    ASSERT_TRUE(Edit->hasFocus());

    auto Overlay = CreateNotifier(&Window, u"Please wait !"_qs, u"Executing adb ..."_qs);
    EXPECT_FALSE(Edit->hasFocus());
    Overlay.reset();
    EXPECT_TRUE(Edit->hasFocus());
}
