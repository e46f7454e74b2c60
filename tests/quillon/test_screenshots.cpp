// Pictures of the window for a person to look at; written only when QUILLON_SCREENSHOT_DIR is set.
#include "quillon_fixture.h"
#include "ShotFiles.h"

#include "uProcessForm.h"
#include "uProcessGrid.h"
#include "uStyleTable.h"

#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QGroupBox>
#include <QFrame>

using namespace quillon_test;

namespace {

// Takes pictures of the main window when idle, in a session, with a dark palette and at its
// smallest size, then of the main and process windows in each style. The checks on the way mostly
// make sure that the data has arrived; whether the result looks right is left to the viewer. Save
// grabs at once without handling events, so callers pump the event loop after a change and before
// a picture.
void Save(QWidget &AWidget, const QString &AName)
{
    const QString Path = QDir(ShotDir()).filePath(AName);
    EXPECT_TRUE(AWidget.grab().save(Path)) << Path.toStdString();
}

// Each setColor without a group sets the active, inactive and disabled colours together. The
// disabled ones therefore have to come last, or the general calls would overwrite them.
QPalette DarkPalette()
{
    QPalette P;
    P.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    P.setColor(QPalette::WindowText, QColor(0xe0, 0xe0, 0xe0));
    P.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    P.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    P.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    P.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    P.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    P.setColor(QPalette::Highlight, QColor(0x3d, 0x5a, 0x80));
    P.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0xff));
    for (auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        P.setColor(QPalette::Disabled, Role, QColor(0x80, 0x80, 0x80));
    // The same grey as the window, so a disabled field blends into its surroundings.
    P.setColor(QPalette::Disabled, QPalette::Base, QColor(0x2b, 0x2b, 0x2b));
    P.setColor(QPalette::Disabled, QPalette::Button, QColor(0x30, 0x30, 0x30));
    return P;
}

} // namespace

class QuillonScreenshots : public QuillonWindowTest {};

TEST_F(QuillonScreenshots, IdleSessionAndDark)
{
    if (ShotDir().isEmpty())
        GTEST_SKIP() << "set QUILLON_SCREENSHOT_DIR to write the pictures";
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    WriteLog(5000, [](int i) {
        static const char Levels[] = "VDIWEF";
        return ThreadtimeLine(i, Levels[i % 6],
                              i % 5 == 0 ? QStringLiteral("ActivityManager") : QStringLiteral("TestApp"));
    });
    TfrmMain &W = OpenWindow();
    W.resize(1000, 700);
    W.show();
    Pump(200);
    Save(W, QStringLiteral("quillon-idle.png"));

    W.Controls().btnLogcat->click();
    // The whole log must be in before the texts are typed, or the picture would show a half-filled
    // grid.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 5000; }));
    W.Controls().edtHighlightText->setText(QStringLiteral("ActivityManager"));
    // ApplyFilter is not called before the next pictures, so they show this text as typed but not
    // applied.
    W.Controls().cmbbxAppName->setText(QStringLiteral("pending text"));
    W.Controls().edtPID->setText(QStringLiteral("1003"));
    Pump(100);
    Save(W, QStringLiteral("quillon-session.png"));
    Save(*W.Controls().grpbxFilter, QStringLiteral("quillon-filterbar.png"));
    for (const char *Text : {"ActivityManager", "chromium", "TestApp"}) {
        W.Controls().cmbbxAppName->setText(QLatin1StringView(Text));
        W.ApplyFilter();
    }
    // The loop ended with "TestApp" in the box; the list is opened with an earlier string there
    // instead.
    W.Controls().cmbbxAppName->setText(QStringLiteral("chromium"));
    W.Controls().DropDownEditButtonAppName->trigger();
    Pump(50);
    Save(*W.Controls().PopupAppName, QStringLiteral("quillon-history.png"));
    W.Controls().PopupAppName->hide();
    W.Controls().btnFilterClear->click();
    Pump(50);

    // Set on the application while the window is open, so this also shows whether its widgets
    // follow a palette change.
    QApplication::setPalette(DarkPalette());
    Pump(100);
    Save(W, QStringLiteral("quillon-dark.png"));
    // The small button is enlarged to 104 by 104 pixels so that its icon can be judged.
    EXPECT_TRUE(W.Controls().btnFilterClear->grab().scaled(104, 104).save(
        QDir(ShotDir()).filePath(QStringLiteral("quillon-dark-clear.png"))));
    // A default-constructed palette takes the dark colours back before the last picture.
    QApplication::setPalette(QPalette());
    Pump(50);
    W.resize(TfrmMain::MinWidth, TfrmMain::MinHeight);
    Pump(100);
    Save(W, QStringLiteral("quillon-minimum.png"));
}

// The main window with a session (every level, a highlight, a selection) and the process
// window, in each of the nine styles, for a person to check that each is readable.
TEST_F(QuillonScreenshots, MainAndProcessWindowInEveryStyle)
{
    if (ShotDir().isEmpty())
        GTEST_SKIP() << "set QUILLON_SCREENSHOT_DIR to write the pictures";
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QString Ps = QStringLiteral("USER           PID  PPID     VSZ    RSS WCHAN            ADDR S NAME\n");
    const QStringList Names{QStringLiteral("init"),
                            QStringLiteral("zygote64"),
                            QStringLiteral("system_server"),
                            QStringLiteral("com.android.systemui"),
                            QStringLiteral("com.example.app"),
                            QStringLiteral("logd"),
                            QStringLiteral("surfaceflinger")};
    // Forty processes with ids from 1000 to 2443 in steps of 37. The first has parent 0, the
    // others parent 1, and the seven names repeat.
    for (int i = 0; i < 40; ++i)
        Ps += QStringLiteral("u0_a%1       %2   %3 1093757 14648 do_epoll_wait       0 S %4\n")
                  .arg(100 + i)
                  .arg(1000 + i * 37)
                  .arg(i == 0 ? 0 : 1)
                  .arg(Names[i % Names.size()]);
    QString Scenario = QString::fromUtf8(DefaultScenario);
    // The process list is put in front of the catch-all section, which stays last. The scenario
    // must be written before the window opens and starts asking adb.
    Scenario.replace(QStringLiteral("@@ *\n"),
                     QStringLiteral("@@ -s * shell ps -A\n") + Ps + QStringLiteral("\n@@ *\n"));
    WriteScenario(Scenario);
    WriteLog(300, [](int i) {
        static const char Levels[] = "VDIWEF";
        return ThreadtimeLine(i, Levels[i % 6],
                              i % 5 == 0 ? QStringLiteral("ActivityManager") : QStringLiteral("TestApp"));
    });
    TfrmMain &W = OpenWindow();
    W.resize(1000, 640);
    W.show();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 300; }));
    W.Controls().edtHighlightText->setText(QStringLiteral("ActivityManager"));
    // Rows 3 to 6 have the levels W, E, F and V, and row 5 comes from ActivityManager, so the
    // selection also covers a highlighted line.
    W.Controls().GridLog->Select(RowIndex{3});
    for (int Row : {4, 5, 6})
        W.Controls().GridLog->AddSelected(RowIndex{Row});
    W.Controls().GridLog->SetCurrentRow(RowIndex{3});
    W.UpdateActions();
    W.Controls().ActionToolsProcesses->trigger();
    TProcessForm *Processes = TProcessForm::Instance();
    ASSERT_NE(Processes, nullptr);
    // The rows arrive after the form does; index(2, 1) below needs them to exist.
    ASSERT_TRUE(WaitUntil([&] { return Processes->Grid()->model()->rowCount() == 40; }));
    Processes->Grid()->setCurrentIndex(Processes->Grid()->model()->index(2, 1));

    // The style box and StyleNameOf are indexed alike, so the number picks the style and also
    // names its files. Both windows stay open throughout, so each style is applied to them live.
    for (int i = 0; i < StyleCount; ++i) {
        W.Controls().cmbbxStyle->setCurrentIndex(i);
        Pump(80);
        Save(W, QStringLiteral("style-%1-main.png").arg(StyleNameOf(i)));
        Save(*Processes, QStringLiteral("style-%1-processes.png").arg(StyleNameOf(i)));
    }
    Processes->close();
}
