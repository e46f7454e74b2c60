// The pictures of the user manual (manual/images), taken from the real windows against the
// adb stand-in. Written only when QUILLON_SCREENSHOT_DIR names a folder;
// scripts/make-manual-screenshots.sh runs them into the manual.
#include "quillon_fixture.h"
#include "ShotFiles.h"

#include "uFindDialog.h"
#include "uProcessForm.h"
#include "uProcessGrid.h"
#include "uQueryADBDialog.h"
#include "uQueryFormatType.h"
#include "uStyleTable.h"
#include "uVersionForm.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QRadioButton>
#include <QStyleFactory>

using namespace quillon_test;

namespace {

// Puts the main window, its menus and its dialogs into scripted states and saves pictures of them.
// SetUp writes the adb answers and a log of fixed lines; each test then opens the window, clicks
// or types, pumps the event loop and grabs. A single widget goes through Save, while a window with
// popups goes through Composite, because grabbing a widget leaves out other top-level windows.
// Dialogs that block in exec() are handled by OnNextModal, which has to be armed before the call
// that opens them.
void Save(QWidget &AWidget, const QString &AName)
{
    QCoreApplication::processEvents();
    SaveShot(AWidget.grab().toImage(), AName);
}

// A window and the popups over it (menus, drop-down lists live in windows of their own),
// painted where they stand on the screen.
QImage Composite(QWidget &ABase, const QList<QWidget *> &AOverlays, const QRect &ABaseArea = {})
{
    // Pending moves, layouts and repaints are handled first, so the positions read below are the
    // final ones.
    QCoreApplication::processEvents();
    const QRect Area = ABaseArea.isNull() ? ABase.rect() : ABaseArea;
    const QPoint Origin = ABase.mapToGlobal(Area.topLeft());
    // Bounds is in screen coordinates and grows to hold the overlays, which may reach past the
    // base on any side. With the base area at (100,100) sized 920x620 and a menu at (90,150) sized
    // 200x700, it becomes (90,100) sized 930x750; the base is then painted at (10,0) and the menu
    // at (0,50).
    QRect Bounds(Origin, Area.size());
    for (QWidget *W : AOverlays)
        Bounds |= QRect(W->mapToGlobal(QPoint(0, 0)), W->size());
    QImage Image(Bounds.size(), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the corners that neither the base nor an overlay
    // covers need a colour.
    Image.fill(ABase.palette().color(QPalette::Window));
    QPainter Painter(&Image);
    Painter.drawPixmap(Origin - Bounds.topLeft(), ABase.grab(Area));
    // Overlays are painted after the base and in list order, so a later one covers an earlier one;
    // a submenu belongs behind its parent menu in the list.
    for (QWidget *W : AOverlays)
        Painter.drawPixmap(W->mapToGlobal(QPoint(0, 0)) - Bounds.topLeft(), W->grab());
    return Image;
}

// Runs AAction on the next modal window, from inside its exec().
void OnNextModal(std::function<void(QWidget *)> AAction)
{
    // A timer is used because the caller is about to block in exec(), whose own event loop still
    // delivers timeouts. It keeps polling until some modal window is visible, so arm it right
    // before the call that opens one. AAction has to close that window, or exec() does not return.
    auto *Timer = new QTimer(qApp);
    Timer->setInterval(10);
    QObject::connect(Timer, &QTimer::timeout, [Timer, AAction = std::move(AAction)] {
        if (QWidget *W = QApplication::activeModalWidget(); W && W->isVisible()) {
            // Stopped before AAction runs: the action may pump events itself, and a further
            // timeout would run it a second time on the same window.
            Timer->stop();
            // deleteLater rather than delete, because the running lambda belongs to this timer's
            // connection.
            Timer->deleteLater();
            AAction(W);
        }
    });
    Timer->start();
}

// A log that reads like a phone's: system services and one app, every level.
QString ManualLogLine(int AIndex)
{
    struct Entry {
        char Level;
        int Pid;
        int Tid;
        const char *Tag;
        const char *Text;
    };
    // Twenty entries, used in turn, so the 400 lines of a session repeat them twenty times. The
    // tests search and filter for words in them ("SocketTimeout", "example.notes", "NotesSync",
    // "died"), so those words must stay.
    static const Entry Entries[] = {
        {'I', 612, 1203, "ActivityManager", "Start proc 8134:com.example.notes/u0a187 for top-activity"},
        {'D', 8134, 8134, "NotesApp", "onCreate: restoring 14 notes from the database"},
        {'V', 8134, 8161, "NotesSync", "queue size 3, next attempt in 500 ms"},
        {'I', 612, 688, "WindowManager", "Changing focus to Window{3c1f com.example.notes/.MainActivity}"},
        {'D', 8134, 8134, "OpenGLRenderer", "Setting vsync period to 16666666 ns"},
        {'W', 8134, 8161, "NotesSync", "server answered 503, retrying"},
        {'I', 8134, 8134, "Choreographer",
         "Skipped 34 frames!  The application may be doing too much work on its main thread."},
        {'D', 421, 433, "SurfaceFlinger", "Display 0 HWC layers: 4"},
        {'I', 612, 1203, "ActivityManager", "Displayed com.example.notes/.MainActivity: +612ms"},
        {'V', 8134, 8134, "NotesApp", "bind view holder at position 7"},
        {'E', 8134, 8161, "NotesSync", "sync failed: java.net.SocketTimeoutException: timeout"},
        {'D', 1877, 1901, "BluetoothAdapter", "isLeEnabled(): ON"},
        {'I', 612, 640, "PackageManager", "Package com.example.notes codePath changed"},
        {'W', 612, 675, "BroadcastQueue",
         "Background execution not allowed: receiving Intent { act=android.intent.action.TIME_TICK }"},
        {'D', 8134, 8134, "NotesApp", "note 12 saved (2.3 kB)"},
        {'I', 301, 301, "lowmemorykiller", "Kill 'com.example.weather' (7290), uid 10152, adj 905"},
        {'E', 8134, 8134, "AndroidRuntime", "FATAL EXCEPTION: main"},
        {'F', 8134, 8134, "libc", "Fatal signal 6 (SIGABRT), code -1 (SI_QUEUE) in tid 8134 (example.notes)"},
        {'I', 612, 1203, "ActivityManager", "Process com.example.notes (pid 8134) has died: fg  TOP"},
        {'D', 612, 688, "WindowManager", "relayoutVisibleWindow: Window{9b0e StatusBar} visible"},
    };
    const Entry &E = Entries[AIndex % std::size(Entries)];
    // Lines are 137 ms apart: index 0 gives 10:15:00.100 and index 399 gives 10:15:54.763. The
    // minute is fixed text, so from index 438 (60106 ms) the seconds would start again at 00 and
    // time would run backwards.
    const int Ms = 100 + AIndex * 137;
    // Pid and tid are padded to five columns as in logcat's threadtime format. The message is
    // filled in last, so a percent sign with a digit in it would not be taken for a placeholder.
    return QStringLiteral("12-31 10:15:%1.%2 %3 %4 %5 %6: %7")
        .arg(Ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(Ms % 1000, 3, 10, QLatin1Char('0'))
        .arg(E.Pid, 5)
        .arg(E.Tid, 5)
        .arg(QLatin1Char(E.Level))
        .arg(QLatin1StringView(E.Tag))
        .arg(QLatin1StringView(E.Text));
}

// The process ids 301, 421, 612, 1877 and 8134 also appear in ManualLogLine, so the log and the
// process list tell of the same phone; change them together. The serial and the state in the
// devices answer are separated by a tab, as adb prints them.
const char *const ManualScenario = R"(One phone, one emulator, a session and the process list.

@@ devices
List of devices attached
emulator-5554	device
R58M12345	device

@@ -s emulator-5554 shell getprop
[ro.build.version.release]: [14]
[ro.product.model]: [sdk_gphone64_x86_64]

@@ -s R58M12345 shell getprop
[ro.build.version.release]: [13]
[ro.product.model]: [Pixel 7]

@@ -s * logcat -v threadtime
!stream logcat.txt then=wait

@@ -s * logcat -c

@@ -s * shell ps
USER           PID  PPID        VSZ    RSS WCHAN            ADDR S NAME
root             1     0   10904184  11976 0                   0 S init
root           301     1   10754044   3420 0                   0 S lmkd
logd           305     1   10837680   7544 0                   0 S logd
system         318     1   10762508   4716 0                   0 S servicemanager
system         421     1   10971416  21132 0                   0 S surfaceflinger
system         612   366   15432116 287504 0                   0 S system_server
u0_a92        1044   366   14207748 156812 0                   0 S com.android.systemui
bluetooth     1877   366   13918644  66780 0                   0 S com.android.bluetooth
u0_a120       2310   366   13802292  97264 0                   0 S com.android.launcher3
u0_a66        2785   366   13751580  70412 0                   0 S com.google.android.gms.persistent
u0_a187       8134   366   13861744 112904 0                   0 S com.example.notes
u0_a187       8190   366   13702100  61448 0                   0 S com.example.notes:sync
shell         8402  8398   10789944   3880 0                   0 R ps

@@ *
!stderr error: unknown command
!exit 1
)";

// Used both to write the log and to know when a session has read all of it, so the two cannot
// drift apart.
constexpr int LogLines = 400;

} // namespace

// SetUp runs again for each test, so each starts from the same scenario, log and style whatever
// ran before it.
class ManualShots : public QuillonWindowTest {
protected:
    void SetUp() override
    {
        QuillonWindowTest::SetUp();
        // A skip in SetUp also keeps the test body from running, so without a folder no window is
        // opened and no picture is written.
        if (ShotDir().isEmpty())
            GTEST_SKIP() << "set QUILLON_SCREENSHOT_DIR to write the manual's pictures";
        // Fusion is drawn by Qt itself, so the pictures do not take on the look of the desktop
        // they are made on. Style and palette belong to the application and would otherwise carry
        // over from an earlier test.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        WriteScenario(ManualScenario);
        WriteLog(LogLines, ManualLogLine);
        // A user who picked a style once: the box and the menu show it.
        Ini().SetStyleName(QStringLiteral("Default"));
    }

    TfrmMain &OpenShownWindow()
    {
        TfrmMain &W = OpenWindow();
        // The fixed size keeps the pictures alike and is what the cropped areas in the tests count
        // on.
        W.resize(920, 620);
        W.show();
        Pump(150);
        return W;
    }

    // Clicks the logcat button and waits until the grid holds the whole log. Call it with no
    // filter active, since the wait compares the shown rows with LogLines. It returns void because
    // ASSERT_TRUE requires that.
    void StartSession(TfrmMain &W)
    {
        W.Controls().btnLogcat->click();
        ASSERT_TRUE(WaitUntil([&] { return Rows() == LogLines; }));
        Pump(100);
    }
};

TEST_F(ManualShots, FirstStart)
{
    // The question at the first start, as the window asks it when no adb is set.
    TfrmMain &W = OpenShownWindow();
    const TMainControls &C = W.Controls();
    bool Asked = false;
    // Armed first, as CheckADBPath below does not come back until the question is closed.
    // Accepting the box is what leads to the callback that sets Asked.
    OnNextModal([&](QWidget *Box) {
        Save(*Box, QStringLiteral("first-start-message.png"));
        static_cast<QDialog *>(Box)->accept();
    });
    CheckADBPath(
        QString(), [&] { Asked = true; }, &W);
    EXPECT_TRUE(Asked);

    // The adb location dialog as a Debian machine with a running adb server offers it: the
    // server's program, which /usr/bin/adb links to, filled in.
    TQueryADBDialog Dialog(&W);
    // Replaced before the dialog is shown, so the offered path does not depend on what is
    // installed on this machine.
    Dialog.CandidateSource = [] { return QStringList{QStringLiteral("/usr/lib/android-sdk/platform-tools/adb")}; };
    // show() returns at once, unlike exec(), so the test can work on the dialog directly.
    Dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return Dialog.Popup1->isVisible(); }));
    Dialog.ListBoxPath->setCurrentRow(0);
    SaveShot(Composite(Dialog, {Dialog.Popup1}), QStringLiteral("adb-location.png"));
    Dialog.Popup1->hide();
    Dialog.SetPath(QStringLiteral("/usr/lib/android-sdk/platform-tools/adb"));
    Save(Dialog, QStringLiteral("adb-location-set.png"));
    Dialog.reject();

    // The window as it first shows: devices found, the version panel in the memo's place.
    Save(W, QStringLiteral("main-window.png"));

    // The device selector opened.
    C.cmbbxMachines->showPopup();
    Pump(100);
    // The list view sits inside a popup window of its own; that container is what has to be moved
    // and grabbed.
    QWidget *List = C.cmbbxMachines->view()->window();
    // Under the selector, where a reader looks for it (the headless screen places it anywhere).
    List->move(C.cmbbxMachines->mapToGlobal(QPoint(0, C.cmbbxMachines->height())));
    // Crops the picture to the top of the window, down to 60 pixels below the start of
    // LayoutOpeBase: with that at y = 90 the strip is 150 high. Composite still enlarges it if the
    // list hangs lower.
    const QRect Top(QPoint(0, 0), QSize(W.width(), C.LayoutOpeBase->mapTo(&W, QPoint(0, 0)).y() + 60));
    SaveShot(Composite(W, {List}, Top), QStringLiteral("devices.png"));
    C.cmbbxMachines->hidePopup();
}

TEST_F(ManualShots, SessionFilterAndHighlight)
{
    TfrmMain &W = OpenShownWindow();
    const TMainControls &C = W.Controls();
    StartSession(W);
    // With the focus in the grid, no edit shows a blinking text cursor.
    C.GridLog->setFocus();
    Save(W, QStringLiteral("session.png"));

    // A highlight, and a string typed but not applied yet: its label turns red.
    C.edtHighlightText->setText(QStringLiteral("+NotesSync +died"));
    C.cmbbxAppName->setText(QStringLiteral("example.notes"));
    Pump(400); // the edits' clear buttons fade in
    Save(W, QStringLiteral("highlight.png"));
    Save(*C.grpbxFilter, QStringLiteral("filter-pending.png"));

    // Applied: only the lines that name the app, levels Verbose hidden.
    W.ApplyFilter();
    // A click toggles the box, so this one hides the level and the click further down brings it
    // back.
    C.chbxVerbose->click();
    Pump(200);
    Save(W, QStringLiteral("filter-applied.png"));

    // The history of applied strings.
    for (const char *Text : {"ActivityManager", "SocketTimeout", "example.notes"}) {
        C.cmbbxAppName->setText(QLatin1StringView(Text));
        W.ApplyFilter();
    }
    C.DropDownEditButtonAppName->trigger();
    Pump(100);
    SaveShot(Composite(*C.grpbxFilter, {C.PopupAppName}), QStringLiteral("filter-history.png"));
    C.PopupAppName->hide();

    // The grid's context menu on a row.
    C.btnFilterClear->click();
    C.chbxVerbose->click();
    C.edtHighlightText->clear();
    Pump(200);
    C.GridLog->setFocus();
    // popup() returns at once where exec() would block until the menu closes.
    C.PopupMenuGridLog->popup(C.GridLog->mapToGlobal(QPoint(420, 40)));
    Pump(100);
    // A strip of the window from y = 200 to 560, which fits into its height of 620.
    SaveShot(Composite(W, {C.PopupMenuGridLog}, QRect(0, 200, W.width(), 360)), QStringLiteral("grid-menu.png"));
    C.PopupMenuGridLog->hide();
}

TEST_F(ManualShots, FindGotoAndCopy)
{
    TfrmMain &W = OpenShownWindow();
    const TMainControls &C = W.Controls();
    StartSession(W);

    C.ActionFind->trigger();
    TFindDialog *Find = TFindDialog::Instance();
    ASSERT_NE(Find, nullptr);
    // The current row is the last one: search upwards.
    Find->SetFindText(QStringLiteral("SocketTimeout"));
    Find->Controls().RadioButtonDirectionUp->setChecked(true);
    Pump(100);
    Find->Controls().btnOk->click();
    Pump(100);
    Save(*Find, QStringLiteral("find.png"));
    Find->close();
    Pump(50);

    // The line number is only typed for the picture; rejecting the dialog ends its exec() without
    // going there.
    OnNextModal([&](QWidget *Box) {
        // A box of another type would still be saved and rejected, so the test cannot hang in
        // exec() because of it.
        if (auto *Input = qobject_cast<QInputDialog *>(Box))
            Input->setTextValue(QStringLiteral("120"));
        Pump(50);
        Save(*Box, QStringLiteral("goto.png"));
        static_cast<QDialog *>(Box)->reject();
    });
    C.ActionEditGoto->trigger();

    C.GridLog->setFocus();
    // Something has to be selected before the copy command is triggered.
    C.ActionSelectAll->trigger();
    OnNextModal([&](QWidget *Box) {
        Save(*Box, QStringLiteral("copy-as.png"));
        static_cast<QDialog *>(Box)->reject();
    });
    C.ActionEditCopyAs->trigger();
}

TEST_F(ManualShots, ProcessList)
{
    TfrmMain &W = OpenShownWindow();
    const TMainControls &C = W.Controls();
    // Brings the enabled state of the actions up to date now; triggering a disabled action would
    // do nothing.
    W.UpdateActions();
    ASSERT_TRUE(C.ActionToolsProcesses->isEnabled());
    C.ActionToolsProcesses->trigger();
    // The form existing does not mean that its rows are there: the wait goes on until no reload is
    // running. The null check comes first.
    ASSERT_TRUE(WaitUntil([] { return TProcessForm::Instance() != nullptr && TProcessForm::RunningReloads() == 0; }));
    TProcessForm &Form = *TProcessForm::Instance();
    Pump(150);
    Save(Form, QStringLiteral("processes.png"));
    // Two names in the scenario contain this text, com.example.notes and com.example.notes:sync.
    Form.EditFilter->setText(QStringLiteral("example"));
    // No blinking text cursor: the same picture at every run.
    Form.Grid()->setFocus();
    Pump(400); // the edit's clear button fades in
    Save(Form, QStringLiteral("processes-filtered.png"));
    Form.close();
}

namespace {

// Opens AMenu where the menu bar drops it, with AActive highlighted.
void DropMenu(QMainWindow &W, QMenu *AMenu, QAction *AActive = nullptr)
{
    // The geometry is relative to the menu bar, hence the mapping to the screen. The menu stays
    // open on return, and the caller hides it after the picture.
    const QRect Title = W.menuBar()->actionGeometry(AMenu->menuAction());
    AMenu->popup(W.menuBar()->mapToGlobal(Title.bottomLeft()));
    Pump(100);
    if (AActive != nullptr)
        AMenu->setActiveAction(AActive);
    Pump(50);
}

// The top of the window down to the lowest of the menus over it.
QRect AreaAbove(QWidget &W, const QList<QWidget *> &AMenus)
{
    // Reads where the menus stand, so they must be open already. A menu ending at y = 300 gives a
    // strip 312 high, with 12 pixels of window below it; one ending at 640 in a window 620 high is
    // cut to 620, and Composite adds the rest.
    int Bottom = 0;
    for (QWidget *M : AMenus)
        Bottom = std::max(Bottom, W.mapFromGlobal(M->mapToGlobal(QPoint(0, M->height()))).y());
    return QRect(0, 0, W.width(), std::min(W.height(), Bottom + 12));
}

} // namespace

TEST_F(ManualShots, ToolsAndPreferenceMenus)
{
    TfrmMain &W = OpenShownWindow();
    const TMainControls &C = W.Controls();
    W.UpdateActions();

    DropMenu(W, C.menuTools);
    SaveShot(Composite(W, {C.menuTools}, AreaAbove(W, {C.menuTools})), QStringLiteral("tools-menu.png"));
    C.menuTools->hide();

    // The style submenu opened beside its entry.
    DropMenu(W, C.menuPref, C.menuPrefStyle->menuAction());
    // The submenu is opened by hand at the right edge of its entry, moved 4 pixels left and up so
    // that it overlaps the parent slightly.
    const QRect Entry = C.menuPref->actionGeometry(C.menuPrefStyle->menuAction());
    C.menuPrefStyle->popup(C.menuPref->mapToGlobal(Entry.topRight() + QPoint(-4, -4)));
    Pump(100);
    SaveShot(Composite(W, {C.menuPref, C.menuPrefStyle}, AreaAbove(W, {C.menuPref, C.menuPrefStyle})),
             QStringLiteral("style-menu.png"));
    C.menuPrefStyle->hide();
    C.menuPref->hide();
}

TEST_F(ManualShots, MainWindowInStyles)
{
    TfrmMain &W = OpenShownWindow();
    const TMainControls &C = W.Controls();
    const QList<QAction *> Styles = C.menuPrefStyle->actions();
    // One entry for each style is expected; this also makes sure the list is not empty before its
    // first entry is used at the end.
    ASSERT_EQ(Styles.size(), StyleCount);
    StartSession(W);
    C.edtHighlightText->setText(QStringLiteral("+NotesSync"));
    C.GridLog->setFocus();
    const struct {
        const char *Name;
        const char *File;
    } Shots[] = {{"Dark", "style-dark.png"}, {"Light", "style-light.png"}};
    for (const auto &Shot : Shots) {
        QAction *Item = nullptr;
        // Menu texts may carry an ampersand for the shortcut key, so "&Dark" is compared as
        // "Dark". text() returns a copy, so the entry itself is not changed.
        for (QAction *A : Styles)
            if (A->text().remove(u'&') == QLatin1StringView(Shot.Name))
                Item = A;
        ASSERT_NE(Item, nullptr) << Shot.Name;
        Item->trigger();
        Pump(400);
        Save(W, QLatin1StringView(Shot.File));
    }
    // Leaves the first style of the menu active instead of the last one photographed.
    Styles.constFirst()->trigger();
    Pump(50);
}

TEST_F(ManualShots, VersionWindow)
{
    OpenShownWindow();
    // The title the program gives itself.
    const QString OldName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("android quillon"));
    OnNextModal([&](QWidget *Box) {
        Pump(100);
        Save(*Box, QStringLiteral("version.png"));
        static_cast<QDialog *>(Box)->reject();
    });
    ShowVersionWindow(TApplicationType::Quillon);
    QCoreApplication::setApplicationName(OldName);
}
