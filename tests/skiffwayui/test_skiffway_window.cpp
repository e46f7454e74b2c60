// The window's own behaviour: start-up, device preselection, drops, font size, menus.
#include "SkiffwayFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "uStyleTable.h"
#include "uStyleUtils.h"

#include <cmath>

namespace {

// Listed after kSerial in the scenarios, so finding it selected cannot be the result of the
// default choice of the first device.
const QString kOther = QStringLiteral("0123456789ABCDEF");

TEST_F(SkiffwayFixture, TheSerialOfTheCommandLineIsSelectedAtTheFirstLoadOnly)
{
    SetScenario(DeviceScenario({kSerial, kOther}));
    // Built by hand instead of through Open, to look at the window before any event has been
    // processed.
    FWindow = std::make_unique<TfrmSkiffway>(QStringList{kOther});
    // The first load waits until the window exists and the event loop runs.
    EXPECT_TRUE(Calls().isEmpty());
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("Skiffway"));
    FWindow->show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    EXPECT_EQ(FWindow->ComboBoxTargetDevice->count(), 2);
    EXPECT_EQ(FWindow->CurrentDeviceId(), kOther);
    // The tools module must follow the window's selection, because its own commands go to the
    // device it holds.
    EXPECT_EQ(FTools->GetDevice(), kOther);
    // The user's choice holds at later reloads.
    FWindow->ComboBoxTargetDevice->setCurrentIndex(0);
    // Without this the "devices" line of the first load would make Loaded true before the reload
    // has begun.
    ClearCalls();
    FWindow->btnReloadClick();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    EXPECT_EQ(FWindow->CurrentDeviceId(), kSerial);
    ClearCalls();
    // The menu entry must keep the choice just as the reload button does; the command line's
    // serial must not come back.
    FWindow->ActionPreferenceRefresh->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(); }));
    EXPECT_EQ(FWindow->CurrentDeviceId(), kSerial);
}

TEST_F(SkiffwayFixture, WithoutASerialTheFirstDeviceIsSelected)
{
    SetScenario(DeviceScenario({kSerial, kOther}));
    TfrmSkiffway &W = Open();
    EXPECT_EQ(W.CurrentDeviceId(), kSerial);
    // Built from the scripted properties as model, release in parentheses, then the serial.
    EXPECT_EQ(W.ComboBoxTargetDevice->currentText(), QStringLiteral("Model emulator-5554(12) - emulator-5554"));
}

// The caller owns the result. The drag events below only borrow it, so it has to outlive them.
QMimeData *FileDrag(const QStringList &AFiles)
{
    auto *Data = new QMimeData;
    QList<QUrl> Urls;
    for (const QString &File : AFiles)
        Urls << QUrl::fromLocalFile(File);
    Data->setUrls(Urls);
    return Data;
}

// Sends drag and drop events straight to the edit and compares both the acceptance and the text.
// The files are not created, so the decision rests on the name alone.
TEST_F(SkiffwayFixture, TheApkEditTakesTheFirstDroppedApkAndRefusesOtherFiles)
{
    TfrmSkiffway &W = Open();
    const QString Text = Path(QStringLiteral("notes.txt"));
    const QString Apk = Path(QStringLiteral("my app.apk"));
    const QString Upper = Path(QStringLiteral("SHOUT.APK"));
    const QString Mixed = Path(QStringLiteral("Mixed.Apk"));
    // The third case takes "Mixed.Apk" ahead of "my app.apk": upper and lower case do not matter
    // and the first match wins. In the last case "archive.apk.zip" ends in another suffix and
    // "apk" has none, so both are refused.
    const struct {
        QStringList Files;
        QString Taken; // empty: refused
    } Cases[] = {
        {{Text, Apk}, Apk},
        {{Apk, Upper}, Apk},
        {{Text, Mixed, Apk}, Mixed},
        {{Upper}, Upper},
        {{Text}, QString()},
        {{Path(QStringLiteral("archive.apk.zip")), Path(QStringLiteral("apk"))}, QString()},
    };
    for (const auto &Case : Cases) {
        // A known text, so that a refused drop can be seen to leave the edit alone.
        W.edtApkPath->setText(QStringLiteral("before"));
        std::unique_ptr<QMimeData> Data(FileDrag(Case.Files));
        QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, Data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(W.edtApkPath, &Enter);
        const bool Wanted = !Case.Taken.isEmpty();
        EXPECT_EQ(Enter.isAccepted(), Wanted) << Case.Files.join(u',').toStdString();
        if (Wanted) {
            // Copy and link are both offered, and the edit has to settle on link.
            EXPECT_EQ(Enter.dropAction(), Qt::LinkAction);
        }
        // Sent even after a refused enter event, so the drop handler must make the same decision
        // by itself.
        QDropEvent Drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, Data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(W.edtApkPath, &Drop);
        EXPECT_EQ(Drop.isAccepted(), Wanted) << Case.Files.join(u',').toStdString();
        EXPECT_EQ(W.edtApkPath->text(), Wanted ? Case.Taken : QStringLiteral("before"))
            << Case.Files.join(u',').toStdString();
    }
    // Dragged text is no file: refused as well.
    std::unique_ptr<QMimeData> Plain(new QMimeData);
    // The text looks like an APK name on purpose; what counts is a file URL in the data.
    Plain->setText(QStringLiteral("some.apk"));
    QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, Plain.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(W.edtApkPath, &Enter);
    EXPECT_FALSE(Enter.isAccepted());
}

float MemoSize(const TfrmSkiffway &AWindow)
{
    return static_cast<float>(AWindow.MemoLog->font().pointSizeF());
}

TEST_F(SkiffwayFixture, FontSizeStepsAreStoredAtOnceAndDefaultGoesBackToTheDesignedSize)
{
    TfrmSkiffway &W = Open();
    // A first run wrote the designed size.
    const int Designed = ReadMemoFontSize();
    // The store holds whole points while the font may have a fractional size, hence the rounding.
    EXPECT_EQ(Designed, static_cast<int>(std::lround(MemoSize(W))));
    // The name is in full-width characters and must match exactly. QFont returns the family that
    // was asked for, so the test passes where the font is not installed.
    EXPECT_EQ(W.MemoLog->font().family(), QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(W.ActionFontSizeLarger->shortcut(), QKeySequence(QStringLiteral("Ctrl+1")));
    EXPECT_EQ(W.ActionFontSizeSmaller->shortcut(), QKeySequence(QStringLiteral("Ctrl+2")));
    EXPECT_EQ(W.ActionFontSizeDefault->shortcut(), QKeySequence(QStringLiteral("Ctrl+3")));
    // The steps build on each other. If the designed size were 10, the sizes would run 11, 12, 11,
    // 10, 9, 8, with Default returning from 11 to 10.
    const struct {
        QAction *Action;
        int Size;
    } Steps[] = {
        {W.ActionFontSizeLarger, Designed + 1},  {W.ActionFontSizeLarger, Designed + 2},
        {W.ActionFontSizeSmaller, Designed + 1}, {W.ActionFontSizeDefault, Designed},
        {W.ActionFontSizeSmaller, Designed - 1}, {W.ActionFontSizeSmaller, Designed - 2},
    };
    for (const auto &Step : Steps) {
        Step.Action->trigger();
        EXPECT_EQ(ReadMemoFontSize(), Step.Size) << Step.Action->objectName().toStdString();
        EXPECT_FLOAT_EQ(MemoSize(W), static_cast<float>(Step.Size)) << Step.Action->objectName().toStdString();
    }
    // The keys reach the actions from the window.
    W.activateWindow();
    // Shortcuts fire only in the active window, so the key clicks below would be lost without this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    // The steps above ended two points below the designed size, so the key has to change something
    // for this to pass.
    QTest::keyClick(&W, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(ReadMemoFontSize(), Designed);
    QTest::keyClick(&W, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(ReadMemoFontSize(), Designed + 1);
    // A new start shows the stored size.
    FWindow.reset();
    // The settings scope of the fixture outlives the window, so the new one reads what the old one
    // stored.
    TfrmSkiffway &Again = Open();
    EXPECT_FLOAT_EQ(MemoSize(Again), static_cast<float>(Designed + 1));
}

// The entries of a menu: object names of actions and submenus, "-" for separators.
QStringList Entries(const QMenu *AMenu)
{
    QStringList Names;
    for (QAction *Action : AMenu->actions()) {
        // A separator is tested for first because it too is an action; without its own case it
        // would be listed by its object name.
        if (Action->isSeparator())
            Names << QStringLiteral("-");
        else if (Action->menu() != nullptr)
            Names << Action->menu()->objectName();
        else
            Names << Action->objectName();
    }
    return Names;
}

TEST_F(SkiffwayFixture, TheMenusHoldTheirEntriesInOrder)
{
    TfrmSkiffway &W = Open();
    QStringList Titles;
    for (QAction *Menu : W.menuBar()->actions())
        Titles << Menu->text();
    EXPECT_EQ(Titles, (QStringList{QStringLiteral("File (&F)"), QStringLiteral("Preference (&P)"),
                                   QStringLiteral("Tools (&T)"), QStringLiteral("Help(&H)")}));
    EXPECT_EQ(Entries(W.menuFile),
              (QStringList{QStringLiteral("menuFileSetApkPath"), QStringLiteral("ActionFileClose")}));
    EXPECT_EQ(W.menuFileSetApkPath->text(), QStringLiteral("Set APK Path"));
    EXPECT_EQ(W.menuFileSetApkPath->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(W.ActionFileClose->text(), QStringLiteral("exit"));
    EXPECT_EQ(
        Entries(W.menuPref),
        (QStringList{QStringLiteral("menuPrefAdb"), QStringLiteral("ActionPreferenceRefresh"),
                     QStringLiteral("ActionPreferenceResetADB"), QStringLiteral("-"), QStringLiteral("menuPrefStyle"),
                     QStringLiteral("menuPrefFontSize"), QStringLiteral("-"), QStringLiteral("menuPrefSetAaptPath")}));
    // The same action object as in the tools module, not a second one of the same name.
    EXPECT_EQ(W.menuPref->actions()[2], FTools->ActionPreferenceResetADB);
    EXPECT_EQ(W.menuPrefAdb->text(), QStringLiteral("Set ADB path (&A)..."));
    EXPECT_EQ(W.ActionPreferenceRefresh->text(), QStringLiteral("Re-detect Devices(&R)"));
    EXPECT_FALSE(W.ActionPreferenceRefresh->icon().isNull());
    EXPECT_EQ(W.menuPrefStyle->title(), QStringLiteral("Select style (&Y)"));
    EXPECT_EQ(W.menuPrefStyle->actions().size(), 9);
    EXPECT_EQ(W.menuPrefFontSize->title(), QStringLiteral("Font Size"));
    EXPECT_EQ(Entries(W.menuPrefFontSize),
              (QStringList{QStringLiteral("ActionFontSizeLarger"), QStringLiteral("ActionFontSizeSmaller"),
                           QStringLiteral("ActionFontSizeDefault")}));
    EXPECT_EQ(W.menuPrefSetAaptPath->text(), QStringLiteral("Set aapt Path"));
    EXPECT_EQ(Entries(W.menuTools),
              (QStringList{QStringLiteral("ActionToolsLaunchCmd"), QStringLiteral("ActionToolsLaunchShell"),
                           QStringLiteral("-"), QStringLiteral("ActionToolAndroidDebugMonitor"),
                           QStringLiteral("ActionToolsDDMS"), QStringLiteral("ActionToolAndroidSDKManager"),
                           QStringLiteral("ActionToolUIAutomatorViewer"), QStringLiteral("ActionToolDraw9patch"),
                           QStringLiteral("-"), QStringLiteral("ActionToolsAndroidQuillon"),
                           QStringLiteral("ActionToolsSkiffway"), QStringLiteral("ActionToolsTessaly"),
                           QStringLiteral("ActionToolsListMarrowby"), QStringLiteral("ActionToolsGlintcove"),
                           QStringLiteral("-"), QStringLiteral("ActionToolReboot"),
                           QStringLiteral("ActionToolsTurnOffScreen")}));
    EXPECT_EQ(Entries(W.menuHelp),
              (QStringList{QStringLiteral("ActionHelpShowHelp"), QStringLiteral("ActionHelpVersion")}));
    EXPECT_EQ(FTools->ApplicationType(), TApplicationType::Skiffway);
    // The task actions and their buttons, left to right.
    const struct {
        QAction *Action;
        QPushButton *Button;
        const char *Text;
    } Tasks[] = {{W.ActionListContents, W.ButtonListContents, "List Contents"},
                 {W.ActionInstallOnly, W.ButtonInstallOnly, "Install Only (&I)"},
                 {W.ActionLaunchOnly, W.ButtonLaunchOnly, "Launch Only (&L)"},
                 {W.ActionInstallLaunch, W.ButtonRun, "Skiffway (&E)"}};
    // Starts below zero so that a first button at x = 0 passes; after that each x must be greater
    // than the one before.
    int Left = -1;
    for (const auto &Task : Tasks) {
        EXPECT_EQ(Task.Action->text(), QString::fromUtf8(Task.Text));
        EXPECT_EQ(Task.Button->text(), QString::fromUtf8(Task.Text));
        EXPECT_EQ(Task.Action->property("Category").toString(), QStringLiteral("Task"));
        EXPECT_GT(Task.Button->x(), Left);
        Left = Task.Button->x();
    }
    // The labels and what their keys focus.
    EXPECT_EQ(W.LabelTargetDevice->text(), QStringLiteral("Target Device (&D)"));
    EXPECT_EQ(W.LabelTargetDevice->buddy(), W.ComboBoxTargetDevice);
    EXPECT_EQ(W.LabelAAPTPath->text(), QStringLiteral("aapt Path (&P)"));
    EXPECT_EQ(W.LabelAAPTPath->buddy(), W.edtAAPTPath);
    EXPECT_EQ(W.LabelApkPath->text(), QStringLiteral("APK Path (&K)"));
    EXPECT_EQ(W.LabelApkPath->buddy(), W.edtApkPath);
    // Alt+P opens Preference at the first press; the aapt edit answers Alt+Shift+P.
    W.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    // Focus starts in the other edit, so that the key has to move it for the next check to hold.
    W.edtApkPath->setFocus();
    // The Preference menu and the aapt label both use the letter P; with Shift added the key must
    // reach the label's buddy and not open the menu.
    QTest::keyClick(W.edtApkPath, Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(W.edtAAPTPath->hasFocus());
    QTest::keyClick(W.edtAAPTPath, Qt::Key_K, Qt::AltModifier);
    EXPECT_TRUE(W.edtApkPath->hasFocus());
    EXPECT_EQ(W.lblLog->text(), QStringLiteral("Log (&G)"));
    EXPECT_TRUE(W.MemoLog->isReadOnly());
    // Leaves the log out of the Tab order; the label's key or the mouse can still reach it.
    EXPECT_FALSE(W.MemoLog->focusPolicy() & Qt::TabFocus);
}

TEST_F(SkiffwayFixture, TheBrowseDialogsAreSetAsTheirFilesAsk)
{
    TfrmSkiffway &W = Open();
    EXPECT_EQ(W.dlgOpenAapt->windowTitle(), QStringLiteral("aapt Path"));
    EXPECT_EQ(W.dlgOpenApk->windowTitle(), QStringLiteral("APK Path"));
    EXPECT_EQ(W.dlgOpenApk->nameFilters(), QStringList{QStringLiteral("APK (*.apk)")});
    EXPECT_EQ(W.dlgOpenApk->defaultSuffix(), QStringLiteral("apk"));
    // The dialog accepts only a file that exists, so a mistyped name cannot be confirmed.
    EXPECT_EQ(W.dlgOpenAapt->fileMode(), QFileDialog::ExistingFile);
#ifdef Q_OS_WIN
    EXPECT_EQ(W.dlgOpenAapt->nameFilters(), QStringList{QStringLiteral("exe (*.exe)")});
    EXPECT_EQ(W.dlgOpenAapt->defaultSuffix(), QStringLiteral("exe"));
#else
    EXPECT_EQ(W.dlgOpenAapt->nameFilters(),
              (QStringList{QStringLiteral("aapt (aapt)"), QStringLiteral("All files (*)")}));
    EXPECT_TRUE(W.dlgOpenAapt->defaultSuffix().isEmpty());
#endif
    // "Set APK Path" opens the dialog at the edit's file; OK puts the chosen file in.
    const QString Apk = WriteFile(QStringLiteral("apks/chosen.apk"), "x");
    W.edtApkPath->setText(Apk);
    QString SeenFolder;
    // Queued before the trigger because that call does not return until the dialog closes; the
    // timer fires inside the dialog's own event loop. The locals captured by reference are still
    // alive then.
    QTimer::singleShot(0, &W, [&] {
        SeenFolder = W.dlgOpenApk->directory().absolutePath();
        W.dlgOpenApk->selectFile(Apk);
        // accept() is protected in QFileDialog but public in QDialog, so the call goes through the
        // base class and still runs the override.
        static_cast<QDialog *>(W.dlgOpenApk)->accept();
    });
    W.edtApkPath->clear();
    W.edtApkPath->setText(Apk);
    W.menuFileSetApkPath->trigger();
    EXPECT_EQ(SeenFolder, QFileInfo(Apk).absolutePath());
    EXPECT_EQ(W.edtApkPath->text(), Apk);
    // Cancel leaves the edit as it was.
    QTimer::singleShot(0, &W, [&] { static_cast<QDialog *>(W.dlgOpenAapt)->reject(); });
    // Read before the trigger, whose dialog the timer queued above will cancel.
    const QString Aapt = W.edtAAPTPath->text();
    W.menuPrefSetAaptPath->trigger();
    EXPECT_EQ(W.edtAAPTPath->text(), Aapt);
}

TEST_F(SkiffwayFixture, OnCloseThePathsAreStoredWhenTheirFilesExist)
{
    // One byte is enough: closing asks whether the file exists, not whether it is a valid APK.
    const QString Apk = WriteFile(QStringLiteral("kept.apk"), "x");
    TfrmSkiffway &W = Open();
    W.edtApkPath->setText(Apk);
    // With no task running the window closes at the first request.
    EXPECT_TRUE(W.close());
    EXPECT_EQ(IniManager()->ApkFileName(), Apk);
    EXPECT_EQ(IniManager()->AAPTPath(), FixtureAaptPath());
    TfrmSkiffway &Again = Open();
    EXPECT_EQ(Again.edtApkPath->text(), Apk);
    // Neither path exists, so closing must still succeed and keep the values stored by the first
    // close instead of overwriting or clearing them.
    Again.edtApkPath->setText(Path(QStringLiteral("typo.apk")));
    Again.edtAAPTPath->setText(Path(QStringLiteral("no/aapt")));
    EXPECT_TRUE(Again.close());
    EXPECT_EQ(IniManager()->ApkFileName(), Apk);
    EXPECT_EQ(IniManager()->AAPTPath(), FixtureAaptPath());
}

TEST_F(SkiffwayFixture, AStyleChoiceIsStoredAndADarkStyleTakesTheDarkIcons)
{
    TfrmSkiffway &W = Open();
    const QList<QAction *> Styles = W.menuPrefStyle->actions();
    ASSERT_EQ(Styles.size(), 9);
    // Taken before any style is chosen, as the picture to compare the dark style's icon with.
    const QImage LightIcon = W.btnReload->icon().pixmap(20).toImage();
    int DarkIndex = -1;
    // Entry 0 is passed over. The loop stops at the first dark style, which leaves that style
    // active for the checks below; styles after it are not tried.
    for (int i = 1; i < Styles.size() && DarkIndex < 0; ++i) {
        Styles[i]->trigger();
        EXPECT_EQ(IniManager()->StyleName(), Styles[i]->text());
        EXPECT_TRUE(Styles[i]->isChecked());
        // Light label text is taken as the sign of a dark style, so the test needs no list of
        // style names.
        if (IsLightColor(GetStyledTextColor(W.LabelTargetDevice)))
            DarkIndex = i;
    }
    // DarkIndex is used as an index below, so the test has to stop here if no style matched.
    ASSERT_GE(DarkIndex, 0) << "no dark style in the table";
    EXPECT_NE(W.btnReload->icon().pixmap(20).toImage(), LightIcon);
    // The stored name is selected again at the next start.
    const QString Name = Styles[DarkIndex]->text();
    // The name was copied first: Styles holds pointers to actions of the window that is destroyed
    // here.
    FWindow.reset();
    TfrmSkiffway &Again = Open();
    EXPECT_TRUE(Again.menuPrefStyle->actions()[DarkIndex]->isChecked());
    EXPECT_EQ(IniManager()->StyleName(), Name);
}

} // namespace
