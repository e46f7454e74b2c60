// The shared frame of the main windows: the missing-display check of the start-up, the
// status-bar area, the drop-down edit with its history, the icon pick and the style hook.
#include "uApplicationFrame.h"
#include "uApplicationShell.h"
#include "uDeviceRow.h"
#include "uDropDownEdit.h"
#include "uIniManager.h"
#include "uStatusBarArea.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(MissingDisplayMessage, NamesTheMissingSessionOnlyWhenThePluginNeedsOne)
{
    struct TCase {
        const char *Platform;
        const char *Display;
        const char *Wayland;
        bool Missing;
    };
    const TCase Cases[] = {
        {"", "", "", true},
        {"xcb", "", "", true},
        {"xcb", "", "wayland-0", true}, // xcb asked for explicitly needs X11
        {"wayland", ":0", "", true},
        {"wayland;xcb", "", "", true},
        {"", ":0", "", false},
        {"", "", "wayland-0", false},
        {"xcb", ":10.0", "", false},
        {"xcb:nograb", ":0", "", false},
        {"wayland-egl", "", "wayland-0", false},
        {"wayland;xcb", ":0", "", false},
        {"offscreen", "", "", false},
        {"minimal", "", "", false},
        {"vnc", "", "", false},
    };
    for (const TCase &Case : Cases) {
        const auto Message = MissingDisplayMessage(QStringLiteral("prog"), Case.Platform, Case.Display, Case.Wayland);
        EXPECT_EQ(Message.has_value(), Case.Missing)
            << Case.Platform << " DISPLAY=" << Case.Display << " WAYLAND_DISPLAY=" << Case.Wayland;
        if (Message) {
            EXPECT_TRUE(Message->startsWith(QStringLiteral("prog: a graphical session is needed")));
            EXPECT_TRUE(Message->contains(QStringLiteral("ssh -X")));
        }
    }
}

TEST(StatusBarArea, StaysAtTheVeryBottomAndStacksBars)
{
    // An adb path that names a file, so the first show asks nothing.
    QTemporaryDir Dir;
    TIniManagerScope Settings(Dir.path(), QSize(1280, 1024));
    Settings.Manager().SetADBPath(QCoreApplication::applicationFilePath());
    QMainWindow Window;
    TApplicationFrame Frame(Window);
    QVBoxLayout &Content = Frame.BuildCentral();
    // Content added after the frame was built still stands above the area.
    auto *Body = new QLabel(QStringLiteral("body"), Window.centralWidget());
    Content.addWidget(Body, 1);
    QWidget *Area = TStatusBarArea::Find(&Window);
    ASSERT_NE(Area, nullptr);
    EXPECT_EQ(Area->objectName(), QStringLiteral("StatusBarArea"));
    auto *Central = qobject_cast<QVBoxLayout *>(Window.centralWidget()->layout());
    ASSERT_NE(Central, nullptr);
    EXPECT_EQ(Central->itemAt(Central->count() - 1)->widget(), Area);

    Window.resize(400, 300);
    Window.show();
    QWidget *First = Frame.ShowStatusBar(QStringLiteral("first"));
    QWidget *Second = TStatusBarArea::AddBar(&Window, QStringLiteral("second"));
    ASSERT_NE(First, nullptr);
    ASSERT_NE(Second, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(First->objectName(), QStringLiteral("StatusBar"));
    EXPECT_EQ(First->findChild<QLabel *>(QStringLiteral("StatusBarLabel"))->text(), QStringLiteral("first"));
    EXPECT_EQ(Second->findChild<QLabel *>(QStringLiteral("StatusBarLabel"))->text(), QStringLiteral("second"));
    EXPECT_LT(First->mapTo(&Window, QPoint()).y(), Second->mapTo(&Window, QPoint()).y());
    EXPECT_LT(Body->mapTo(&Window, QPoint()).y(), First->mapTo(&Window, QPoint()).y());
    EXPECT_EQ(Second->mapTo(&Window, QPoint(0, Second->height())).y(), Window.height());

    // The hook that the tools module's CreateStatusBar takes over.
    QString Asked;
    Frame.SetStatusBarMaker([&](const QString &AMsg) {
        Asked = AMsg;
        return nullptr;
    });
    EXPECT_EQ(Frame.ShowStatusBar(QStringLiteral("x")), nullptr);
    EXPECT_EQ(Asked, QStringLiteral("x"));
    // A window without the area gets no bar rather than a stray one.
    QMainWindow Bare;
    EXPECT_EQ(TStatusBarArea::AddBar(&Bare, QStringLiteral("none")), nullptr);
}

TEST(ApplicationFrame, StyleHookAndIconPick)
{
    QMainWindow Window;
    TApplicationFrame Frame(Window);
    int Seen = -2;
    Frame.StyleChanged(3); // no handler yet: nothing happens
    Frame.SetOnStyleChanged([&](int AIndex) { Seen = AIndex; });
    Frame.StyleChanged(4);
    EXPECT_EQ(Seen, 4);
    EXPECT_TRUE(Frame.PickIcons(QColor(0xA3, 0xA3, 0xA3)));
    EXPECT_TRUE(Frame.DarkIcons());
    EXPECT_FALSE(Frame.PickIcons(QColor(0xA2, 0xA2, 0xA2)));
    EXPECT_FALSE(Frame.PickIcons(QColor(0xFF, 0xFF, 0xA2)));
    EXPECT_FALSE(Frame.DarkIcons());
}

TEST(DropDownEdit, ShowsHugeEntriesCutAndPicksThemWhole)
{
    QWidget Form;
    TDropDownEdit Edit(&Form, QStringLiteral("Path"));
    const QString Huge = QString(4 * 1024 * 1024, QLatin1Char('x'));
    // A character outside the basic plane right at the cut is not split.
    const QString AtCut = QString(TDropDownEdit::DisplayLimit - 1, QLatin1Char('a')) +
                          QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
    Edit.SetHistory({QStringLiteral("short"), Huge, AtCut});
    EXPECT_EQ(Edit.History(), (QStringList{QStringLiteral("short"), Huge, AtCut}));
    EXPECT_EQ(Edit.DropDownButton()->objectName(), QStringLiteral("DropDownEditButtonPath"));
    EXPECT_EQ(Edit.Popup()->objectName(), QStringLiteral("PopupPath"));
    EXPECT_EQ(Edit.List()->objectName(), QStringLiteral("ListBoxPath"));

    QListWidget *List = Edit.List();
    EXPECT_EQ(List->item(0)->text(), QStringLiteral("short"));
    EXPECT_TRUE(List->item(1)->text().startsWith(QString(TDropDownEdit::DisplayLimit, QLatin1Char('x'))));
    EXPECT_LT(List->item(1)->text().size(), TDropDownEdit::DisplayLimit + 40);
    EXPECT_TRUE(List->item(1)->text().contains(QString::number(Huge.size())));
    const QString CutShown = List->item(2)->text();
    EXPECT_TRUE(CutShown.startsWith(QString(TDropDownEdit::DisplayLimit - 1, QLatin1Char('a')) + QStringLiteral(" ")));
    EXPECT_FALSE(CutShown.contains(QStringLiteral("tail")));

    Form.resize(300, 60);
    Edit.resize(300, 24);
    Form.show();
    Edit.setText(Huge);
    Edit.DropDownButton()->trigger();
    ASSERT_TRUE(Edit.Popup()->isVisible());
    EXPECT_EQ(Edit.Popup()->width(), Edit.width());
    EXPECT_EQ(List->currentRow(), 1);

    Edit.setText(QString());
    List->setCurrentRow(2);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, List->visualItemRect(List->item(2)).center());
    EXPECT_FALSE(Edit.Popup()->isVisible());
    EXPECT_EQ(Edit.text(), AtCut);
}

TEST(DropDownEdit, TheSameTextRuleChoosesTheSelectedEntry)
{
    QWidget Form;
    TDropDownEdit Edit(&Form, QStringLiteral("AppName"));
    Edit.SetHistory({QStringLiteral("one"), QStringLiteral("Two")});
    Form.show();
    Edit.setText(QStringLiteral("two"));
    Edit.ShowDropDown();
    EXPECT_NE(Edit.List()->currentRow(), 1); // exact by default
    Edit.Popup()->hide();
    Edit.SetSameText([](const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) == 0; });
    Edit.ShowDropDown();
    EXPECT_EQ(Edit.List()->currentRow(), 1);
    Edit.Popup()->hide();
}

} // namespace

namespace {

// What a second program's window writes to stand in the same frame as Quillon's: the
// central layout with the status-bar area, the device row with its reload and status bar,
// the adb check at the first show, "Set ADB path" and the Preference entries, the icons.
class TfrmSecond : public QMainWindow {
public:
    TfrmSecond() : FFrame(new TApplicationFrame(*this))
    {
        QVBoxLayout &Content = FFrame->BuildCentral();
        auto *Row = new QHBoxLayout;
        FFrame
            ->CreateDeviceRow(centralWidget(), QStringLiteral("Target Device (&D)"), "LabelTargetDevice",
                              "ComboBoxTargetDevice")
            .AddTo(*Row);
        Content.addLayout(Row);
        Content.addStretch(1);
        TPreferenceMenu Pref = FFrame->BuildPreferenceMenu(*menuBar(), QStringLiteral("Re-detect Devices(&R)"));
        Pref.Menu->addMenu(Pref.Style);
        FFrame->DeviceRow().StartGetDevice();
    }
    TApplicationFrame *FFrame;
};

TEST(ApplicationFrame, ASecondProgramsWindowReachesTheFrameInAFewLines)
{
    QTemporaryDir Dir;
    TIniManagerScope Settings(Dir.path(), QSize(1280, 1024));
    // A stand-in "adb" that lists nothing: the row shows its status bar, then empties.
    Settings.Manager().SetADBPath(QStringLiteral("/bin/true"));
    TfrmSecond Window;
    EXPECT_NE(Window.findChild<QComboBox *>(QStringLiteral("ComboBoxTargetDevice")), nullptr);
    EXPECT_NE(Window.findChild<QWidget *>(QStringLiteral("btnReload")), nullptr);
    EXPECT_NE(Window.findChild<QWidget *>(QStringLiteral("AniIndicatorReload")), nullptr);
    EXPECT_NE(Window.findChild<QAction *>(QStringLiteral("ActionPreferenceRefresh")), nullptr);
    EXPECT_NE(Window.findChild<QAction *>(QStringLiteral("menuPrefAdb")), nullptr);
    EXPECT_NE(Window.findChild<QMenu *>(QStringLiteral("menuPrefStyle")), nullptr);
    EXPECT_NE(TStatusBarArea::Find(&Window), nullptr);
    auto Bar = [&] { return Window.findChild<QLabel *>(QStringLiteral("StatusBarLabel")); };
    ASSERT_NE(Bar(), nullptr);
    EXPECT_EQ(Bar()->text(), QStringLiteral("detecting all attached device instances."));
    QElapsedTimer Timer;
    Timer.start();
    while (Bar() != nullptr && Timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Bar(), nullptr);
    EXPECT_TRUE(Window.FFrame->DeviceRow().Reload->isEnabled());
    EXPECT_TRUE(Window.FFrame->DeviceRow().CurrentDeviceId().isEmpty());
}

} // namespace
