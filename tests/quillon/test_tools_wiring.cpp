// The shared tools module and the styles as the main window hosts them: the Tools,
// Preference and Help menus, what their entries reach, the style rules of the window and
// the secondary windows that follow its style.
#include "quillon_fixture.h"

#include "TestHelpers.h"
#include "uCommonActioniModule.h"
#include "uCommonStyleModule.h"
#include "uFindDialog.h"
#include "uLogCommands.h"
#include "uProcessForm.h"
#include "uQueryADBDialog.h"
#include "uQueryFormatType.h"
#include "uStyleColors.h"
#include "uStyleTable.h"
#include "uStyleUtils.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolButton>

using namespace quillon_test;

namespace {

// A menu as its user reads it: entry texts, "-" for a separator, "> title" for a submenu.
QStringList Entries(const QMenu *AMenu)
{
    QStringList Result;
    for (const QAction *Action : AMenu->actions()) {
        // Separators are sorted out first, then submenus; what remains is a plain command, listed
        // by its text with the ampersand and key letter kept.
        if (Action->isSeparator())
            Result << QStringLiteral("-");
        else if (Action->menu() != nullptr)
            Result << QStringLiteral("> ") + Action->text();
        else
            Result << Action->text();
    }
    return Result;
}

// The mean lightness of an icon's drawn pixels: high for the light-on-dark set.
int Ink(const QIcon &AIcon)
{
    // In this format the colour values are not multiplied by alpha, so a half-transparent edge
    // pixel keeps its real lightness.
    const QImage Image = AIcon.pixmap(20).toImage().convertToFormat(QImage::Format_ARGB32);
    long Sum = 0;
    long Count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (const QRgb Pixel = Image.pixel(x, y); qAlpha(Pixel) > 128) {
                Sum += qGray(Pixel);
                ++Count;
            }
    // An icon without any drawn pixel gives -1, which no lightness can equal. The tests below
    // split the two icon sets at 150.
    return Count > 0 ? static_cast<int>(Sum / Count) : -1;
}

} // namespace

class QuillonTools : public QuillonWindowTest {
protected:
    // Picks a device as the user would, through the combo box. The search looks for the serial
    // inside the item text, and CurrentDeviceId then confirms that exactly this serial was taken
    // from it. The closing UpdateActions applies the device rules at once, so callers need not
    // wait for the periodic pass.
    void SelectDevice(TfrmMain &W, const QString &ASerial)
    {
        const int Index = W.Controls().cmbbxMachines->findText(ASerial, Qt::MatchContains);
        ASSERT_GE(Index, 0) << ASerial.toStdString();
        W.Controls().cmbbxMachines->setCurrentIndex(Index);
        ASSERT_EQ(W.CurrentDeviceId(), ASerial);
        W.UpdateActions();
    }
};

TEST_F(QuillonTools, MenusInTheirArrangement)
{
    TfrmMain &W = OpenWindow();
    QStringList Bar;
    for (const QAction *Menu : W.menuBar()->actions())
        Bar << Menu->text();
    EXPECT_EQ(Bar, (QStringList{"File (&F)", "Edit (&E)", "Preference (&P)", "Tools (&T)", "Help (&H)"}));

    // The order matters beyond this test: the sibling test triggers the entry at position 10,
    // counting separators, which is the Skiffway one. A new entry above it shifts that number.
    EXPECT_EQ(Entries(W.Controls().menuTools),
              (QStringList{"Launch terminal (&C)", "Launch ADB shell (&A)", "-", "Android Debug Monitor", "DDMS",
                           "Android SDK Manager", "UI Automator Viewer", "Draw 9-patch", "-", "Quillon(&L)",
                           "Skiffway apk (&I)...", "Tessaly (&V)", "Marrowby(&P)", "Glintcove(&S)", "-",
                           "Reboot Device", "Turn on/off the screen"}));
    EXPECT_EQ(Entries(W.Controls().menuPref),
              (QStringList{"Set ADB path (&A)...", "Re-detect Devices (&R)", "Reset ADB(&S)", "-", "> Font Size", "-",
                           "Auto Scroll", "-", "> Select style (&Y)"}));
    EXPECT_EQ(Entries(W.Controls().menuHelp), (QStringList{"Show help (&P)", "Version info (&V)"}));
    // The processes entry is the window's own and stays at the end of the Edit menu.
    EXPECT_EQ(W.Controls().menuEdit->actions().constLast(), W.Controls().ActionToolsProcesses);
    // The separator sets the processes entry apart from the editing commands above it.
    EXPECT_EQ(W.Controls().menuEdit->actions().at(W.Controls().menuEdit->actions().size() - 2)->isSeparator(), true);

    // The entries are the module's actions, Reset ADB included: one of each in the window.
    EXPECT_EQ(W.Controls().ActionPreferenceResetADB, Tools->ActionPreferenceResetADB);
    // The search goes through all children of the window, so a second action of this name made by
    // the window itself would be found here.
    EXPECT_EQ(W.findChildren<QAction *>(QStringLiteral("ActionPreferenceResetADB")).size(), 0)
        << "the window keeps no Reset ADB of its own";
    EXPECT_EQ(W.Controls().menuTools->actions().constFirst(), Tools->ActionToolsLaunchCmd);
    EXPECT_EQ(W.Controls().menuHelp->actions().constFirst(), Tools->ActionHelpShowHelp);
    EXPECT_EQ(Tools->ApplicationType(), TApplicationType::Quillon);
    EXPECT_EQ(Tools->ActionToolsLaunchCmd->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
}

TEST_F(QuillonTools, DeviceRulesFollowTheSelectorInTheWindowsUpdatePass)
{
    TfrmMain &W = OpenWindow();
    SelectDevice(W, QStringLiteral("R58M12345"));
    EXPECT_TRUE(Tools->ActionToolReboot->isEnabled());
    EXPECT_EQ(Tools->GetDevice(), QStringLiteral("R58M12345"));
    // Index -1 leaves the combo box without a selection. UpdateActions is not called here, so the
    // change can reach the module only through the window's own pass.
    W.Controls().cmbbxMachines->setCurrentIndex(-1);
    // The window's periodic pass brings the module's rules along.
    ASSERT_TRUE(WaitUntil([&] { return !Tools->ActionToolReboot->isEnabled(); }, 2000));
    EXPECT_FALSE(Tools->ActionToolsTurnOffScreen->isEnabled());
    // Without a selection the module must also forget the last serial, or its commands would still
    // go to that device.
    EXPECT_EQ(Tools->GetDevice(), QString());
}

TEST_F(QuillonTools, RebootReachesAdbUnderAStatusBarOfTheWindow)
{
    QString Scenario = QString::fromUtf8(DefaultScenario);
    Scenario.replace(QStringLiteral("@@ *\n"), QStringLiteral("@@ -s * reboot\n!sleep 300\n\n@@ *\n"));
    WriteScenario(Scenario);
    TfrmMain &W = OpenWindow();
    W.show();
    SelectDevice(W, QStringLiteral("emulator-5554"));
    Tools->ActionToolReboot->trigger();
    // Searches afresh at each call, because the label disappears when the command ends and a kept
    // pointer would then dangle. The cast gives both returns the same type, which the lambda's
    // deduced return type requires.
    auto Bar = [&] {
        for (QLabel *Label : W.findChildren<QLabel *>(QStringLiteral("StatusBarLabel")))
            if (Label->text() == QStringLiteral("Reboot the device"))
                return Label;
        return static_cast<QLabel *>(nullptr);
    };
    ASSERT_NE(Bar(), nullptr) << "the status bar is the window's, shown at once";
    EXPECT_TRUE(Bar()->isVisible());
    // The recorded command line shows that the serial chosen in the window went along with the
    // reboot.
    ASSERT_TRUE(WaitUntil([&] { return Record().contains(QStringLiteral("-s emulator-5554 reboot")); }));
    // The bar is tied to the running command and must go once adb has ended.
    ASSERT_TRUE(WaitUntil([&] { return Bar() == nullptr; }));
}

TEST_F(QuillonTools, SiblingStartsWithTheSelectedSerial)
{
    const QString Bin = Dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(Bin));
    const QString Sibling = Bin + QStringLiteral("/Skiffway");
    // A helper that writes down its arguments takes the sibling's file name, so the menu entry
    // starts it in place of the real program.
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ChildArgsPath), Sibling));
    QFile::setPermissions(Sibling, QFile::permissions(Sibling) | QFile::ExeOwner);
    const QString ArgsFile = Dir.filePath(QStringLiteral("sibling.args"));
    // The started program inherits this variable and learns from it where to write. It is set
    // before the start and removed at the end, so that later tests in the process do not see it.
    qputenv("CHILD_ARGS_FILE", QFile::encodeName(ArgsFile));

    TfrmMain &W = OpenWindow();
    // Points the module at the folder with the helper; otherwise it would look for the sibling
    // elsewhere.
    Tools->SetApplicationFolder(Bin);
    SelectDevice(W, QStringLiteral("R58M12345"));
    EXPECT_EQ(W.Controls().menuTools->actions().at(10)->text(), QStringLiteral("Skiffway apk (&I)..."));
    W.Controls().menuTools->actions().at(10)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(ArgsFile); }));
    QFile File(ArgsFile);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // Exactly one argument, the serial in brackets: a missing or an additional argument would
    // change the content.
    EXPECT_EQ(File.readAll(), QByteArray("[R58M12345]\n"));
    qunsetenv("CHILD_ARGS_FILE");
}

TEST_F(QuillonTools, ChoosingAStyleStoresItChecksItAndPicksTheIcons)
{
    TfrmMain &W = OpenWindow();
    const QList<QAction *> Items = W.Controls().menuPrefStyle->actions();
    // One entry for each style, in table order, so the position in the menu serves as the style
    // index below.
    ASSERT_EQ(Items.size(), StyleCount);
    struct TCase {
        int Index;
        const char *Name;
        bool Dark;
    };
    // Each case differs in darkness from the one before, so the icons have to change every time.
    // Going back to Dark after Light shows that the switch works in both directions more than
    // once.
    for (const TCase Case :
         {TCase{5, "Dark", true}, TCase{7, "Light", false}, TCase{5, "Dark", true}, TCase{0, "Default", false}}) {
        SCOPED_TRACE(Case.Name);
        Items[Case.Index]->trigger();
        EXPECT_EQ(Ini().StyleName(), QString::fromUtf8(Case.Name));
        EXPECT_EQ(FormStyleIndex(&W), Case.Index);
        EXPECT_EQ(W.Controls().cmbbxStyle->currentIndex(), Case.Index);
        // Checks all entries, not just the chosen one, so a mark left on the previous style is
        // noticed.
        for (int i = 0; i < Items.size(); ++i)
            EXPECT_EQ(Items[i]->isChecked(), i == Case.Index) << i;
        EXPECT_EQ(W.DarkIcons(), Case.Dark);
        // The light-on-dark set on a dark style, the normal one otherwise, on every tool button.
        for (QAbstractButton *Button : std::initializer_list<QAbstractButton *>{
                 W.Controls().btnReload, W.Controls().btnLogcat, W.Controls().btnLogClear, W.Controls().btnFilter,
                 W.Controls().btnFilterClear})
            EXPECT_EQ(Ink(Button->icon()) > 150, Case.Dark) << Button->objectName().toStdString();
        // The separator line takes the text colour of the current style. The name has the form
        // #rrggbb, without alpha, as the style sheet writes it.
        EXPECT_TRUE(W.Controls().ldSep->styleSheet().contains(
            QColor::fromRgba(GetStyledTextColor(W.Controls().lblHighlightText)).name()));
    }
    // The combo box is the other way to the same change.
    W.Controls().cmbbxStyle->setCurrentIndex(5);
    EXPECT_EQ(Ini().StyleName(), QStringLiteral("Dark"));
    EXPECT_TRUE(Items[5]->isChecked());
    EXPECT_TRUE(W.DarkIcons());
}

TEST_F(QuillonTools, StoredStyleIsSelectedAtStart)
{
    struct TCase {
        const char *Stored;
        int Index; // -1: nothing selected, the platform's look
    };
    // Names must match exactly: "dark" in lower case selects nothing, just like an empty or
    // unknown name.
    for (const TCase Case :
         {TCase{"Dark", 5}, TCase{"RubyGraphite", 8}, TCase{"dark", -1}, TCase{"", -1}, TCase{"Nonesuch", -1}}) {
        SCOPED_TRACE(Case.Stored);
        // Stored before the window opens, since the window takes up its style while it is being
        // built.
        Ini().SetStyleName(QString::fromUtf8(Case.Stored));
        TfrmMain &W = OpenWindow();
        EXPECT_EQ(W.Controls().cmbbxStyle->currentIndex(), Case.Index);
        // With nothing selected the combo box reports -1, but the window itself counts as style 0:
        // max(-1, 0) = 0.
        EXPECT_EQ(FormStyleIndex(&W), std::max(Case.Index, 0));
        const QList<QAction *> Items = W.Controls().menuPrefStyle->actions();
        for (int i = 0; i < Items.size(); ++i)
            EXPECT_EQ(Items[i]->isChecked(), i == Case.Index) << i;
        // Ties the icons to the text colour actually in use: light text calls for the
        // light-on-dark set. This covers RubyGraphite as well, for which no fixed answer is given.
        EXPECT_EQ(W.DarkIcons(), IsLightColor(GetStyledTextColor(W.Controls().lblHighlightText)));
        if (Case.Index == 5) {
            EXPECT_TRUE(W.DarkIcons());
        } else if (Case.Index < 0) {
            EXPECT_FALSE(W.DarkIcons());
        }
        // An unknown name is left as it was stored.
        EXPECT_EQ(Ini().StyleName(), QString::fromUtf8(Case.Stored));
        // The next round needs a new window, because the stored name is read at the start.
        Window.reset();
    }
}

TEST_F(QuillonTools, GridBrightensLevelColoursOnTheDarkStyle)
{
    TfrmMain &W = OpenWindow();
    W.ReceiveLines(TfrmMain::LogcatTag, {ThreadtimeLine(0, 'I'), ThreadtimeLine(1, 'E')});
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 2; }));
    const TLevelColors Colors = W.Controls().GridLog->LevelColors();
    // On the starting style the level colour is drawn unchanged.
    EXPECT_EQ(W.Controls().GridLog->RowLevelColor(RowIndex{0}).rgba(), Colors.InfoColor);
    W.Controls().menuPrefStyle->actions().at(5)->trigger();
    const QRgb Base = W.Controls().GridLog->BackgroundColor().rgba();
    ASSERT_TRUE(StyleColors::IsDarkBackground(Base));
    // Compares with the shared colour rule first; the fixed values after it would also catch a
    // change in the rule itself.
    EXPECT_EQ(W.Controls().GridLog->RowLevelColor(RowIndex{0}).rgba(),
              StyleColors::LevelColorOnBackground(Colors.InfoColor, Base));
    EXPECT_EQ(W.Controls().GridLog->RowLevelColor(RowIndex{0}).rgba(), 0xFF7ABE7Au) << "007F00 drawn as 7ABE7A";
    EXPECT_EQ(W.Controls().GridLog->RowLevelColor(RowIndex{1}).rgba(), 0xFFFF7A7Au);
    // The filter bar's level bars follow the same rule, so black and navy stay visible.
    EXPECT_TRUE(W.Controls().ldVerbose->styleSheet().contains(QStringLiteral("#7a7a7a")));
    EXPECT_TRUE(W.Controls().ldInfo->styleSheet().contains(QStringLiteral("#7abe7a")));
    // Back on the first style the original colour must return exactly. The brightening is thus
    // worked out from the level colour each time and does not build up over style changes.
    W.Controls().menuPrefStyle->actions().at(0)->trigger();
    EXPECT_TRUE(W.Controls().ldInfo->styleSheet().contains(QStringLiteral("#007f00")));
    EXPECT_EQ(W.Controls().GridLog->RowLevelColor(RowIndex{0}).rgba(), Colors.InfoColor);
}

TEST_F(QuillonTools, SecondaryWindowsFollowAChangeMadeInTheMainWindow)
{
    TfrmMain &W = OpenWindow();
    SelectDevice(W, QStringLiteral("emulator-5554"));
    W.Controls().ActionToolsProcesses->trigger();
    TProcessForm *Processes = TProcessForm::Instance();
    ASSERT_NE(Processes, nullptr);
    W.ReceiveLines(TfrmMain::LogcatTag, {ThreadtimeLine(0)});
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 1; }));
    W.UpdateActions();
    W.Controls().ActionFind->trigger();
    QPointer<TFindDialog> Find = W.LogCommands().FindDialog();
    ASSERT_FALSE(Find.isNull());
    EXPECT_EQ(FormStyleIndex(Processes), 0);
    EXPECT_EQ(FormStyleIndex(Find), 0);
    // Reads the icon anew at each call, because a style change replaces it and a copy taken
    // earlier would keep the old one.
    const auto Refresh = [&] { return Processes->findChild<QToolButton *>()->icon(); };
    EXPECT_LT(Ink(Refresh()), 150);

    // The first change goes through the combo box and the next through the menu; open windows must
    // follow both.
    W.Controls().cmbbxStyle->setCurrentIndex(5);
    EXPECT_EQ(FormStyleIndex(Processes), 5);
    EXPECT_EQ(FormStyleIndex(Find), 5);
    EXPECT_GT(Ink(Refresh()), 150) << "the refresh icon takes the light-on-dark twin";
    W.Controls().menuPrefStyle->actions().at(3)->trigger();
    EXPECT_EQ(FormStyleIndex(Processes), 3);
    EXPECT_EQ(FormStyleIndex(Find), 3);
    Processes->close();
    Find->close();
    // Posted outside any event loop: handed out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both windows must really be gone. Otherwise the actions below could bring back the old ones,
    // which already wear style 3, and nothing would be shown about new windows.
    ASSERT_EQ(TProcessForm::Instance(), nullptr);
    ASSERT_TRUE(Find.isNull());

    // Opened under a stored style: the window wears it from the start.
    W.UpdateActions();
    ASSERT_TRUE(W.Controls().ActionToolsProcesses->isEnabled());
    W.Controls().ActionToolsProcesses->trigger();
    ASSERT_NE(TProcessForm::Instance(), nullptr);
    EXPECT_EQ(FormStyleIndex(TProcessForm::Instance()), 3);
    W.Controls().ActionFind->trigger();
    ASSERT_NE(W.LogCommands().FindDialog(), nullptr);
    EXPECT_EQ(FormStyleIndex(W.LogCommands().FindDialog()), 3);

    // The modal dialogs: the copy format and the adb location.
    TfrmQueryFormatType CopyAs(&W);
    TQueryADBDialog AdbLocation(&W);
    EXPECT_EQ(FormStyleIndex(&CopyAs), 3);
    EXPECT_EQ(FormStyleIndex(&AdbLocation), 3);
    W.Controls().cmbbxStyle->setCurrentIndex(0);
    EXPECT_EQ(FormStyleIndex(&CopyAs), 0);
    EXPECT_EQ(FormStyleIndex(&AdbLocation), 0);
    EXPECT_EQ(FormStyleIndex(TProcessForm::Instance()), 0);
}

TEST_F(QuillonTools, HelpOpensTheVersionWindowOfQuillonAndReportsAMissingManual)
{
    TfrmMain &W = OpenWindow();
    std::vector<TApplicationType> Shown;
    // The handler notes the request, so the test can check which program's version was asked for
    // and that it was asked once.
    Tools->OnShowVersion = [&](TApplicationType AType) { Shown.push_back(AType); };
    W.Controls().menuHelp->actions().at(1)->trigger();
    EXPECT_EQ(Shown, std::vector<TApplicationType>{TApplicationType::Quillon});

    // No manual beside the program (an empty folder stands for it): the error box says so.
    Tools->SetApplicationFolder(Dir.filePath(QStringLiteral("nowhere")));
    QStringList Opened;
    Tools->OpenDocument = [&](const QString &APath) { Opened << APath; };
    QString Box;
    // Must be armed before the trigger: the error box is modal and holds the trigger call until it
    // is closed. The timer fires inside the box's own event loop, reads the text and accepts the
    // box, which lets the test go on.
    QTimer::singleShot(50, [&] {
        if (auto *Modal = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            Box = Modal->text();
            Modal->accept();
        }
    });
    W.Controls().menuHelp->actions().at(0)->trigger();
    EXPECT_EQ(Box, QStringLiteral("Manual not found !"));
    // After the error no document may be handed on for opening.
    EXPECT_TRUE(Opened.isEmpty());
}
