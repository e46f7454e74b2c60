// The version window: caption, title shown with its "&", four-part version, tool icons,
// and the style it wears.
#include "uCommonStyleModule.h"
#include "uIniManager.h"
#include "uVersionForm.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The application name is global to the program and the window takes its title from it, so it is
// put back after each test.
class VersionWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Settings = std::make_unique<TIniManagerScope>(Dir.path(), QSize(1280, 1024));
        SavedName = QCoreApplication::applicationName();
    }
    void TearDown() override { QCoreApplication::setApplicationName(SavedName); }

    // Declared before Settings so that the folder outlives it: members are destroyed in reverse
    // order.
    QTemporaryDir Dir;
    std::unique_ptr<TIniManagerScope> Settings;
    QString SavedName;
};

// Columns of the label's picture that hold ink.
int InkWidth(QLabel &ALabel)
{
    // Sized to its text first, so that nothing is clipped. The top left pixel then serves as the
    // background and must hold no ink.
    ALabel.adjustSize();
    const QImage Image = ALabel.grab().toImage();
    const QRgb Background = Image.pixel(0, 0);
    int Left = Image.width();
    int Right = -1;
    for (int x = 0; x < Image.width(); ++x)
        for (int y = 0; y < Image.height(); ++y)
            if (Image.pixel(x, y) != Background) {
                Left = std::min(Left, x);
                Right = std::max(Right, x);
            }
    // Ink in columns 3 to 12 gives 10; a blank picture leaves Right at -1 and gives 0.
    return Right < Left ? 0 : Right - Left + 1;
}

TEST_F(VersionWindow, ShowsCaptionTitleVersionAndClose)
{
    QCoreApplication::setApplicationName(QStringLiteral("android quillon"));
    TfrmVersion Window;
    EXPECT_EQ(Window.windowTitle(), QStringLiteral("Version information"));
    EXPECT_EQ(Window.size(), QSize(493, 115));
    EXPECT_EQ(Window.lblTitle->text(), QStringLiteral("android quillon"));
    EXPECT_EQ(Window.lblVersion->text(), QStringLiteral(SUITE_VERSION_TEXT));
    // Three dots mean four parts.
    EXPECT_EQ(Window.lblVersion->text().count(u'.'), 3);
    EXPECT_EQ(Window.btnClose->text(), QStringLiteral("&Close"));
    Window.show();
    Window.btnClose->click();
    EXPECT_FALSE(Window.isVisible());
}

TEST_F(VersionWindow, AnAmpersandOfTheTitleIsShownNotTakenAsAnAccessKey)
{
    QCoreApplication::setApplicationName(QStringLiteral("R&D"));
    TfrmVersion Window;
    EXPECT_EQ(Window.lblTitle->text(), QStringLiteral("R&D"));
    QLabel Without(QStringLiteral("RD"));
    // Widths compare only in the same font, so both reference labels borrow the title's.
    Without.setFont(Window.lblTitle->font());
    QLabel Doubled(QStringLiteral("R&&D"));
    Doubled.setFont(Window.lblTitle->font());
    const int Title = InkWidth(*Window.lblTitle);
    const QFontMetrics Metrics(Window.lblTitle->font());
    // Taken as an access key, the & would vanish and leave the width of "RD". Half its advance is
    // asked for, which leaves slack for the spacing around the glyphs.
    EXPECT_GE(Title, InkWidth(Without) + Metrics.horizontalAdvance(u'&') / 2) << "the & is drawn";
    EXPECT_LT(Title, InkWidth(Doubled)) << "and drawn once";
}

TEST_F(VersionWindow, EachToolHasItsIconButPelloraNone)
{
    for (int i = 0; i <= static_cast<int>(TApplicationType::Pellora); ++i) {
        // A new window each round, so an icon from the previous index cannot linger.
        TfrmVersion Window;
        Window.SetGlyphImageIndex(i);
        const bool HasIcon = !Window.GlyphIcon->pixmap().isNull();
        EXPECT_EQ(HasIcon, i != static_cast<int>(TApplicationType::Pellora)) << i;
    }
    TfrmVersion Window;
    // Compares all 10 pairs of the five images, so two tools cannot share one picture.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(Window.ImageListIcon[i].pixmap(51).toImage(), Window.ImageListIcon[j].pixmap(51).toImage())
                << i << " " << j;
}

TEST_F(VersionWindow, WearsTheStoredStyleAndFollowsChanges)
{
    // Stored before the window is built, since a new window picks up the stored style.
    IniManager()->SetStyleName(QStringLiteral("Dark"));
    QMainWindow Main;
    TfrmVersion Window;
    EXPECT_EQ(FormStyleIndex(&Window), 5);
    // The style is applied to Main alone, yet Window, which is not its child, must change as well.
    ASSERT_TRUE(ApplyStyleIndex(&Main, 7));
    EXPECT_EQ(FormStyleIndex(&Window), 7);
    // Style names match by exact case: "dark" is unknown, so a new window gets index 0 and not the
    // 7 applied last.
    IniManager()->SetStyleName(QStringLiteral("dark"));
    TfrmVersion Default;
    EXPECT_EQ(FormStyleIndex(&Default), 0);
}

TEST_F(VersionWindow, ShowVersionWindowIsModalOverTheMainWindow)
{
    QMainWindow Main;
    Main.show();
    QString Caption;
    QWidget *Owner = nullptr;
    bool Modal = false;
    // ShowVersionWindow returns only after the window closes, so this timer, queued beforehand,
    // fires inside the modal loop, copies out what is checked later and closes the window.
    QTimer::singleShot(0, [&] {
        auto *Window = qobject_cast<TfrmVersion *>(QApplication::activeModalWidget());
        if (Window == nullptr)
            return;
        Caption = Window->windowTitle();
        Owner = Window->parentWidget();
        Modal = Window->isModal();
        Window->btnClose->click();
    });
    ShowVersionWindow(TApplicationType::Skiffway);
    EXPECT_EQ(Caption, QStringLiteral("Version information"));
    EXPECT_EQ(Owner, &Main);
    EXPECT_TRUE(Modal);
    EXPECT_EQ(Main.findChild<TfrmVersion *>(), nullptr) << "closing frees the window";
}

} // namespace
