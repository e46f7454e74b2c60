/*
 * Shows the main window, where a device, an aapt and an APK are chosen, and runs list, install and
 * launch jobs on a worker thread. The constructor builds actions, controls, menus and connections
 * in that order, then FormCreate loads the settings and queues the first device load. A job sets
 * FDOSExecuting and locks the inputs; its end undoes both on the GUI thread, after which
 * UpdateActions and SyncTaskButtons work out the button states again. A close during a job is
 * refused, cancels the running program and is repeated when the job ends.
 */
#include "uSkiffwayForm.h"

#include "IniSkiffway.h"
#include "uApkFiles.h"
#include "uApplicationFrame.h"
#include "uCapturedRun.h"
#include "uCommonActioniModule.h"
#include "uDeviceRow.h"
#include "uFiles.h"
#include "uFormStyle.h"
#include "uIniFile.h"
#include "uIniManager.h"
#include "uMemo.h"
#include "uMenuBarFirst.h"
#include "uResourceStyleProvider.h"
#include "uStyleTable.h"
#include "uStyleUtils.h"
#include "uTaskRunner.h"
#include "uTextFontSize.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <system_error>

namespace {

// The window's client area as designed, and the log memo's designed font size.
constexpr int DesignWidth = 692;
// Leaves out the menu bar, whose height BuildControls adds.
constexpr int DesignHeight = 365;
constexpr float DesignedMemoFontSize = 12;
constexpr int LogMargin = 8;
const QString RefreshIcon = QStringLiteral("ic_refresh");
const QString EllipsisIcon = QStringLiteral("ic_ellipsis");

QAction *MakeAction(QObject *AOwner, const char *AName, const char *ACategory, const QString &AText)
{
    auto *Action = new QAction(AText, AOwner);
    Action->setObjectName(QLatin1StringView(AName));
    Action->setProperty("Category", QLatin1StringView(ACategory));
    return Action;
}

// Gives back the same pointer with its own type, so an object can be created, named and assigned
// in one expression.
template <class T>
T *Named(T *AObject, const char *AName)
{
    AObject->setObjectName(QLatin1StringView(AName));
    return AObject;
}

// A button bound to an action the way the form's buttons are: its caption, its click, and
// its enabled state whenever the action's changes.
QPushButton *ActionButton(QWidget *AParent, const char *AName, QAction *AAction)
{
    // Caption and tooltip are copied once; after this only the enabled state follows the action.
    auto *Button = Named(new QPushButton(AAction->text(), AParent), AName);
    Button->setToolTip(AAction->toolTip());
    QObject::connect(Button, &QPushButton::clicked, AAction, &QAction::trigger);
    QObject::connect(AAction, &QAction::changed, Button,
                     [Button, AAction] { Button->setEnabled(AAction->isEnabled()); });
    return Button;
}

// The dialog belongs to AParent and is reused for each browse, so it keeps its last folder between
// calls.
QFileDialog *OpenDialog(QWidget *AParent, const char *AName, const QString &ATitle)
{
    auto *Dialog = Named(new QFileDialog(AParent, ATitle), AName);
    Dialog->setAcceptMode(QFileDialog::AcceptOpen);
    Dialog->setFileMode(QFileDialog::ExistingFile);
    Dialog->setSizeGripEnabled(true);
    return Dialog;
}

// The menu-bar menu's entries that run a handler of the window, not an action of its own.
QAction *MenuEntry(QMenu *AMenu, const char *AName, const QString &AText)
{
    QAction *Entry = AMenu->addAction(AText);
    Entry->setObjectName(QLatin1StringView(AName));
    return Entry;
}

} // namespace

// Leaves out the program's own name, so the first element is a real argument, which FormCreate
// takes as a device serial.
QStringList TfrmSkiffway::DefaultArguments()
{
    return QCoreApplication::arguments().mid(1);
}

TfrmSkiffway::TfrmSkiffway(const QStringList &AArguments, QWidget *AParent)
    : QMainWindow(AParent), FArguments(AArguments)
{
    setObjectName(QStringLiteral("frmSkiffway"));
    // The frame comes first, because the central widget, the device row and the preference menu
    // are all made through it.
    FFrame = new TApplicationFrame(*this);
    new TMenuBarFirst(*this);
    // The order of these steps matters: the task buttons copy the captions of their actions, the
    // menus hold the font actions, and ConnectActions needs the menu entries, the edits and the
    // memo.
    BuildActions();
    BuildControls();
    BuildMenus();
    ConnectActions();
    FormCreate();
}

TfrmSkiffway::~TfrmSkiffway()
{
    // Runs in the destructor's body, while the window's child widgets still exist; the base class
    // deletes them afterwards.
    FormDestroy();
}

void TfrmSkiffway::BuildActions()
{
    ActionListContents = MakeAction(this, "ActionListContents", "Task", QStringLiteral("List Contents"));
    ActionListContents->setToolTip(QStringLiteral("List contents of archive"));
    ActionListContents->setStatusTip(ActionListContents->toolTip());
    // ActionButton copies the ampersand along with the caption, which gives the button the key
    // Alt+I. A new letter must not clash with those of the labels and menus.
    ActionInstallOnly = MakeAction(this, "ActionInstallOnly", "Task", QStringLiteral("Install Only (&I)"));
    ActionLaunchOnly = MakeAction(this, "ActionLaunchOnly", "Task", QStringLiteral("Launch Only (&L)"));
    ActionInstallLaunch = MakeAction(this, "ActionInstallLaunch", "Task", QStringLiteral("Skiffway (&E)"));
    ActionFontSizeLarger = MakeAction(this, "ActionFontSizeLarger", "Font", QStringLiteral("Larger"));
    ActionFontSizeSmaller = MakeAction(this, "ActionFontSizeSmaller", "Font", QStringLiteral("Smaller"));
    ActionFontSizeDefault = MakeAction(this, "ActionFontSizeDefault", "Font", QStringLiteral("Default"));
    ActionFileClose = MakeAction(this, "ActionFileClose", "File", QStringLiteral("exit"));
    // Shortcuts of actions work while their menu is closed only when the window holds them.
    addActions({ActionFontSizeLarger, ActionFontSizeSmaller, ActionFontSizeDefault, ActionFileClose});
}

void TfrmSkiffway::BuildMenus()
{
    menuFile = Named(menuBar()->addMenu(QStringLiteral("File (&F)")), "menuFile");
    menuFileSetApkPath = MenuEntry(menuFile, "menuFileSetApkPath", QStringLiteral("Set APK Path"));
    menuFileSetApkPath->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    menuFile->addAction(ActionFileClose);

    // The frame builds the common entries and hands them back. They are kept because UpdateActions
    // switches some of them and the style code fills and decorates others.
    const TPreferenceMenu Pref = FFrame->BuildPreferenceMenu(*menuBar(), QStringLiteral("Re-detect Devices(&R)"));
    menuPref = Pref.Menu;
    menuPrefAdb = Pref.SetADBPath;
    ActionPreferenceRefresh = Pref.Refresh;
    menuPrefStyle = Pref.Style;
    // The tools module's Reset ADB follows the frame's two adb entries.
    if (TCommonActioniModule *Tools = CommonActioniModule())
        Tools->AddPreferenceEntries(menuPref, nullptr);
    menuPref->addSeparator();
    menuPref->addMenu(menuPrefStyle);
    menuPrefFontSize = Named(menuPref->addMenu(QStringLiteral("Font Size")), "menuPrefFontSize");
    menuPrefFontSize->addActions({ActionFontSizeLarger, ActionFontSizeSmaller, ActionFontSizeDefault});
    menuPref->addSeparator();
    menuPrefSetAaptPath = MenuEntry(menuPref, "menuPrefSetAaptPath", QStringLiteral("Set aapt Path"));

    menuTools = Named(menuBar()->addMenu(QStringLiteral("Tools (&T)")), "menuTools");
    menuHelp = Named(menuBar()->addMenu(QStringLiteral("Help(&H)")), "menuHelp");
    // Without a tools module both menus stay empty, as nothing else is added to them.
    if (TCommonActioniModule *Tools = CommonActioniModule()) {
        Tools->FillToolsMenu(menuTools);
        Tools->FillHelpMenu(menuHelp);
    }
}

void TfrmSkiffway::BuildControls()
{
    // Has to come before centralWidget() is read, since that widget is the parent of the controls
    // below.
    QVBoxLayout &Content = FFrame->BuildCentral();
    QWidget *Central = centralWidget();
    auto *Top = new QVBoxLayout;
    Top->setContentsMargins(LogMargin, LogMargin, LogMargin, 4);
    Top->setSpacing(6);
    auto *Grid = new QGridLayout;
    Grid->setHorizontalSpacing(6);
    Grid->setVerticalSpacing(6);
    // Only the middle column stretches: labels and the reload button keep their width and the
    // edits get the rest.
    Grid->setColumnStretch(1, 1);

    // The frame owns the device row's logic; this window takes its widgets to lay them out, lock
    // them and follow the selection.
    TDeviceRow &Devices = FFrame->CreateDeviceRow(Central, QStringLiteral("Target Device (&D)"), "LabelTargetDevice",
                                                  "ComboBoxTargetDevice");
    LabelTargetDevice = Devices.Label;
    ComboBoxTargetDevice = Devices.Combo;
    btnReload = Devices.Reload;
    AniIndicatorReload = Devices.Indicator;
    LabelTargetDevice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Grid->addWidget(LabelTargetDevice, 0, 0);
    Grid->addWidget(ComboBoxTargetDevice, 0, 1);
    Grid->addWidget(btnReload, 0, 2);
    BuildPathRows(*Grid, Central);
    Top->addLayout(Grid);
    BuildTaskRow(*Top, Central);
    Content.addLayout(Top);
    BuildLog(Content, Central);

    dlgOpenAapt = OpenDialog(this, "dlgOpenAapt", QStringLiteral("aapt Path"));
    dlgOpenApk = OpenDialog(this, "dlgOpenApk", QStringLiteral("APK Path"));
    dlgOpenApk->setDefaultSuffix(QStringLiteral("apk"));
    dlgOpenApk->setNameFilter(QStringLiteral("APK (*.apk)"));
    resize(DesignWidth, DesignHeight + menuBar()->sizeHint().height());
    // Puts the centre of the window on the centre of the free screen area. For an area of 1920 by
    // 1040 and a window of 692 by 389 the centres are (959, 519) and (345, 194), so it moves to
    // (614, 325).
    if (const QScreen *Screen = screen())
        move(Screen->availableGeometry().center() - rect().center());
}

void TfrmSkiffway::BuildPathRows(QGridLayout &AGrid, QWidget *AParent)
{
    LabelAAPTPath = Named(new QLabel(QStringLiteral("aapt Path (&P)"), AParent), "LabelAAPTPath");
    edtAAPTPath = Named(new QLineEdit(AParent), "edtAAPTPath");
    edtAAPTPath->setClearButtonEnabled(true);
    // The action appears as a small button inside the edit, and a click on it arrives as
    // triggered. ApplyStyleIcons replaces this first icon with one that suits the style.
    EllipsesEditButtonAAPTPath = edtAAPTPath->addAction(SuiteIcon(EllipsisIcon), QLineEdit::TrailingPosition);
    EllipsesEditButtonAAPTPath->setObjectName(QStringLiteral("EllipsesEditButtonAAPTPath"));
    LabelApkPath = Named(new QLabel(QStringLiteral("APK Path (&K)"), AParent), "LabelApkPath");
    edtApkPath = Named(new QLineEdit(AParent), "edtApkPath");
    edtApkPath->setClearButtonEnabled(true);
    edtApkPath->setAcceptDrops(true);
    // Lets eventFilter see the edit's drag and drop events before the edit handles them.
    edtApkPath->installEventFilter(this);
    EllipsesEditButtonApkPath = edtApkPath->addAction(SuiteIcon(EllipsisIcon), QLineEdit::TrailingPosition);
    EllipsesEditButtonApkPath->setObjectName(QStringLiteral("EllipsesEditButtonApkPath"));
    // The menu bar owns Alt+P (Preference): the aapt edit answers Alt+Shift+P as well.
    auto *AaptKey = new QShortcut(QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_P), this);
    connect(AaptKey, &QShortcut::activated, edtAAPTPath, [this] {
        edtAAPTPath->setFocus(Qt::ShortcutFocusReason);
        edtAAPTPath->selectAll();
    });
    // Row 0 of the grid holds the device row.
    int Row = 1;
    for (auto [Label, Edit] : {std::pair{LabelAAPTPath, edtAAPTPath}, std::pair{LabelApkPath, edtApkPath}}) {
        Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The ampersand key of a label needs a buddy to work: Alt+K then moves the focus to the
        // APK edit.
        Label->setBuddy(Edit);
        AGrid.addWidget(Label, Row, 0);
        // Spans two columns, so the edit also uses the width below the reload button.
        AGrid.addWidget(Edit, Row, 1, 1, 2);
        ++Row;
    }
}

void TfrmSkiffway::BuildTaskRow(QVBoxLayout &AContent, QWidget *AParent)
{
    auto *Row = new QHBoxLayout;
    Row->setSpacing(6);
    ButtonListContents = ActionButton(AParent, "ButtonListContents", ActionListContents);
    ButtonInstallOnly = ActionButton(AParent, "ButtonInstallOnly", ActionInstallOnly);
    ButtonLaunchOnly = ActionButton(AParent, "ButtonLaunchOnly", ActionLaunchOnly);
    ButtonRun = ActionButton(AParent, "ButtonRun", ActionInstallLaunch);
    for (QPushButton *Button : {ButtonListContents, ButtonInstallOnly, ButtonLaunchOnly, ButtonRun}) {
        Button->setMinimumWidth(110);
        Row->addWidget(Button);
    }
    AniIndicatorRun = Named(new QProgressBar(AParent), "AniIndicatorRun");
    // Equal minimum and maximum make the bar a busy indicator without a percentage, as the length
    // of a task is not known.
    AniIndicatorRun->setRange(0, 0);
    AniIndicatorRun->setTextVisible(false);
    AniIndicatorRun->setFixedSize(60, 8);
    // Keeps its place while hidden, so the row does not jump when a task starts.
    QSizePolicy Policy = AniIndicatorRun->sizePolicy();
    Policy.setRetainSizeWhenHidden(true);
    AniIndicatorRun->setSizePolicy(Policy);
    AniIndicatorRun->setVisible(false);
    Row->addWidget(AniIndicatorRun);
    Row->addStretch(1);
    AContent.addLayout(Row);
}

void TfrmSkiffway::BuildLog(QVBoxLayout &AContent, QWidget *AParent)
{
    auto *Log = new QVBoxLayout;
    Log->setContentsMargins(LogMargin, 0, LogMargin, LogMargin);
    Log->setSpacing(2);
    lblLog = Named(new QLabel(QStringLiteral("Log (&G)"), AParent), "lblLog");
    MemoLog = Named(new TMemo(AParent), "MemoLog");
    MemoLog->setReadOnly(true);
    // Keeps the memo out of the Tab order; a click, or Alt+G through its label, still gives it the
    // focus.
    MemoLog->setFocusPolicy(Qt::ClickFocus);
    MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Must be set before FormCreate, which reads the size back as the first-run value and as the
    // target of the Default action.
    MemoLog->SetFontSize(DesignedMemoFontSize);
    lblLog->setBuddy(MemoLog);
    Log->addWidget(lblLog);
    Log->addWidget(MemoLog, 1);
    AContent.addLayout(Log, 1);
}

void TfrmSkiffway::ConnectActions()
{
    connect(ActionListContents, &QAction::triggered, this, &TfrmSkiffway::ActionListContentsExecute);
    connect(ActionInstallOnly, &QAction::triggered, this, [this] { Run(SkiffwayInstall); });
    connect(ActionLaunchOnly, &QAction::triggered, this, [this] { Run(SkiffwayLaunch); });
    connect(ActionInstallLaunch, &QAction::triggered, this, [this] { Run(SkiffwayInstallLaunch); });
    connect(ActionFontSizeLarger, &QAction::triggered, this, [this] { ChangeMemoFontSize(1); });
    connect(ActionFontSizeSmaller, &QAction::triggered, this, [this] { ChangeMemoFontSize(-1); });
    // Default is done as a step as well, by the distance from the shown size to the remembered
    // one. With 15 shown and stored and a default of 12, the delta is -3 and 12 gets stored.
    connect(ActionFontSizeDefault, &QAction::triggered, this, [this] {
        ChangeMemoFontSize(
            static_cast<int>(std::lround(FMemoDefaultFontSize - GetTextFontSize(MemoLog, FMemoDefaultFontSize))));
    });
    connect(ActionFileClose, &QAction::triggered, this, &QWidget::close);
    connect(menuFileSetApkPath, &QAction::triggered, this, &TfrmSkiffway::EllipsesEditButtonApkPathClick);
    connect(menuPrefSetAaptPath, &QAction::triggered, this, &TfrmSkiffway::EllipsesEditButtonAAPTPathClick);
    connect(EllipsesEditButtonAAPTPath, &QAction::triggered, this, &TfrmSkiffway::EllipsesEditButtonAAPTPathClick);
    connect(EllipsesEditButtonApkPath, &QAction::triggered, this, &TfrmSkiffway::EllipsesEditButtonApkPathClick);
    // The frame runs "Set ADB path"; what follows a good path is this window's.
    FFrame->SetOnADBPathSet([this] { SuggestAaptPath(); });
}

void TfrmSkiffway::FormCreate()
{
    // The device row needs its callbacks and its list of controls before the load queued further
    // down can start.
    BindTools();
    setWindowTitle(QCoreApplication::applicationName());
    try {
        // Must run before ChangeMemoFontSize(0), which writes the file itself, after which a first
        // run could no longer be told from a later one.
        InitMemoFontSize(static_cast<int>(std::lround(GetTextFontSize(MemoLog, DesignedMemoFontSize))));
    } catch (const EIniFileError &E) {
        qWarning("%s", E.what());
    }
    if (!FArguments.isEmpty())
        FDeviceId = FArguments.first();
    // Held by the device row until its first load, whichever command starts that load.
    if (!FDeviceId.isEmpty())
        FFrame->DeviceRow().SetPreselectDeviceId(FDeviceId);
    ActionFontSizeLarger->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    ActionFontSizeSmaller->setShortcut(QKeySequence(QStringLiteral("Ctrl+2")));
    ActionFontSizeDefault->setShortcut(QKeySequence(QStringLiteral("Ctrl+3")));
    // Cleared before SetDOSExecuting(false) below, which would queue a close if it found this flag
    // set.
    FFormCloseQuery = false;
    // Remembered before ChangeMemoFontSize(0) applies the stored size; read any later, Default
    // would lead back to the user's own size.
    FMemoDefaultFontSize = GetTextFontSize(MemoLog, DesignedMemoFontSize);
    QFont MemoFont = MemoGothicFont();
    // Carries the current point size over to the new font, so that only the typeface changes here.
    MemoFont.setPointSizeF(MemoLog->font().pointSizeF());
    MemoLog->setFont(MemoFont);
    ChangeMemoFontSize(0);
    SetDOSExecuting(false);
    edtApkPath->setText(IniManager()->ApkFileName());
    edtAAPTPath->setText(InitialAaptPath(*IniManager()));
    SuggestAaptPath();
    CreateStyleSetting();
#ifdef Q_OS_WIN
    dlgOpenAapt->setDefaultSuffix(QStringLiteral("exe"));
    dlgOpenAapt->setNameFilter(QStringLiteral("exe (*.exe)"));
#else
    // Programs carry no extension here: offer the files named aapt, and everything.
    dlgOpenAapt->setNameFilters({QStringLiteral("aapt (aapt)"), QStringLiteral("All files (*)")});
#endif
    // Once the window exists, so that the reload's status bar has a place to show.
    QTimer::singleShot(0, this, &TfrmSkiffway::StartGetDevice);

    // No signal of the path edits is connected, so a newly typed path reaches the task actions
    // only when UpdateActions runs.
    FFrame->StartActionUpdates([this] { UpdateActions(); });
}

void TfrmSkiffway::BindTools()
{
    FFrame->SetStatusBarMaker([this](const QString &AMsg) { return CreateStatusBar(this, AMsg); });
    TDeviceRow &Devices = FFrame->DeviceRow();
    Devices.SetControlsToDisable(InputControls());
    // The serial from the command line counts for the first load only and is dropped here.
    // UpdateActions goes before SyncTaskButtons, which copies the state of the actions to the
    // buttons.
    Devices.SetOnLoaded([this] {
        FDeviceId.clear();
        UpdateActions();
        SyncTaskButtons();
    });
    // Without a selection the index is -1 and CanRunTask says no, so each change of device needs
    // the actions worked out again.
    connect(ComboBoxTargetDevice, &QComboBox::currentIndexChanged, this, &TfrmSkiffway::UpdateActions);
    TCommonActioniModule *Tools = CommonActioniModule();
    // The window works without the module too, so each use of it tests for null first.
    if (Tools == nullptr)
        return;
    // This hook and the next capture the window. Any hook added here has to be cleared in
    // FormDestroy as well.
    Tools->GetDevice = [this] { return CurrentDeviceId(); };
    Tools->OnAddStatusBar = [this](const QString &AMsg) { return ShowStatusBar(AMsg); };
    Tools->SetApplicationType(TApplicationType::Skiffway);
}

void TfrmSkiffway::CreateStyleSetting()
{
    FFormStyleSetting = new TFormStyleSetting(this);
    // The order matters: SelectStyle searches the menu entries, so they have to be there, and it
    // triggers one of them, so the callback has to be set.
    FFormStyleSetting->AddToMenuItem(menuPrefStyle);
    FFormStyleSetting->SetOnStyleChanged([this](int AStyleIndex) { StyleChanged(AStyleIndex); });
    SelectStyle(IniManager()->StyleName());
    // A stored name that is no style leaves the platform's look, which still needs its icons.
    if (FindStyleIndex(IniManager()->StyleName()) < 0)
        ApplyStyleIcons();
    // The icons are chosen by the text colour, so a changed look needs them chosen again.
    FFrame->SetOnLookChanged([this] { ApplyStyleIcons(); });
}

void TfrmSkiffway::FormDestroy()
{
    if (TCommonActioniModule *Tools = CommonActioniModule()) {
        // The module outlives the window: its hooks must not reach a window that went.
        Tools->GetDevice = {};
        Tools->OnAddStatusBar = {};
    }
    // Both callbacks capture this window, so they are emptied before its parts are taken down.
    FFrame->DeviceRow().SetOnLoaded({});
    FFrame->SetOnLookChanged({});
    delete FFormStyleSetting;
    FFormStyleSetting = nullptr;
}

void TfrmSkiffway::closeEvent(QCloseEvent *AEvent)
{
    // The question comes before FormClose, so a refused close stores no paths; the user can still
    // change them until the real one.
    if (!FormCloseQuery()) {
        AEvent->ignore();
        return;
    }
    FormClose();
    AEvent->accept();
}

// True lets the window close. A close during a task takes two passes: the first notes the wish and
// cancels, and the task's end calls close() again, which then finds nothing running. The cancel
// ends only the program running at that moment, so a remaining step of the task may still run
// before the window goes.
bool TfrmSkiffway::FormCloseQuery()
{
    if (!FDOSExecuting)
        return true;
    // The running program returns at its next poll; the task's end then closes the window.
    FFormCloseQuery = true;
    CancelCapturedRuns();
    return false;
}

void TfrmSkiffway::FormClose()
{
    StoreSkiffwayPaths(*IniManager(), edtAAPTPath->text(), edtApkPath->text());
}

// The one list of widgets to lock, used for device loads as well as for tasks. A new input has to
// be added here to be locked by either.
QList<QWidget *> TfrmSkiffway::InputControls() const
{
    return {ComboBoxTargetDevice, btnReload,         edtAAPTPath,      edtApkPath,
            ButtonListContents,   ButtonInstallOnly, ButtonLaunchOnly, ButtonRun};
}

void TfrmSkiffway::SetControlEnabled(bool AEnabled)
{
    for (QWidget *Control : InputControls())
        Control->setEnabled(AEnabled);
    if (AEnabled) {
        // An enabled task button still answers to its action's state.
        UpdateActions();
        SyncTaskButtons();
    }
}

// Copies the action states to the buttons directly, because QAction emits changed only on a real
// change. Say an action is already disabled and SetControlEnabled(true) has just switched its
// button on: disabling the action again emits nothing, and without this method the button would
// stay enabled.
void TfrmSkiffway::SyncTaskButtons()
{
    const std::pair<QPushButton *, QAction *> Bound[] = {{ButtonListContents, ActionListContents},
                                                         {ButtonInstallOnly, ActionInstallOnly},
                                                         {ButtonLaunchOnly, ActionLaunchOnly},
                                                         {ButtonRun, ActionInstallLaunch}};
    // The combo box stands for the lock as a whole: while a load or a task keeps it disabled, the
    // buttons stay off even if their actions are enabled.
    for (const auto &[Button, Action] : Bound)
        Button->setEnabled(ComboBoxTargetDevice->isEnabled() && Action->isEnabled());
}

// Sets the busy flag that UpdateActions and FormCloseQuery read. Clearing it also carries out a
// close that was put off, so each path that sets it must end by clearing it, or the window could
// not be closed.
void TfrmSkiffway::SetDOSExecuting(bool AExecuting)
{
    FDOSExecuting = AExecuting;
    if (!AExecuting && FFormCloseQuery) {
        // Queued, so that the close comes after the step that is running now.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

void TfrmSkiffway::UpdateActions()
{
    // A running task keeps the tasks off, whatever the files and the device do meanwhile.
    const bool CanRun = CanRunTask() && !FDOSExecuting;
    for (QAction *Action : {ActionListContents, ActionInstallOnly, ActionLaunchOnly, ActionInstallLaunch})
        Action->setEnabled(CanRun);
    // A reload would enable the inputs under a running task.
    ActionPreferenceRefresh->setEnabled(!FDOSExecuting);
    menuPrefAdb->setEnabled(!FDOSExecuting);
    if (TCommonActioniModule *Tools = CommonActioniModule())
        Tools->UpdateActions();
}

bool TfrmSkiffway::CanRunTask() const
{
    // Tests only the selection and the two files, without asking adb, because UpdateActions calls
    // this often. Whether the device is still attached is checked in Run.
    return ComboBoxTargetDevice->currentIndex() != -1 && IsExistingFile(edtAAPTPath->text()) &&
           IsExistingFile(edtApkPath->text());
}

void TfrmSkiffway::AddLog(const QString &ALog)
{
    QString Entry = ALog;
    // Tools on Windows end their lines with CR LF; the memo wants one break per line.
    Entry.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Each entry starts on a new line, so the empty entry that RunSkiffwayTask logs after the two
    // names shows as a blank line.
    MemoLog->appendPlainText(Entry);
}

QString TfrmSkiffway::CurrentDeviceId() const
{
    return FFrame->DeviceRow().CurrentDeviceId();
}

const TADBDeviceArray &TfrmSkiffway::DeviceList() const
{
    return FFrame->DeviceRow().DeviceList();
}

QWidget *TfrmSkiffway::ShowStatusBar(const QString &Msg)
{
    return FFrame->ShowStatusBar(Msg);
}

void TfrmSkiffway::StartGetDevice()
{
    FFrame->DeviceRow().StartGetDevice();
}

void TfrmSkiffway::btnReloadClick()
{
    StartGetDevice();
}

void TfrmSkiffway::menuPrefAdbClick()
{
    FFrame->QueryADBPath();
}

// The list in the combo box may be out of date, so the serial is looked up again. An empty one, as
// when nothing is selected, is turned down without a lookup.
bool TfrmSkiffway::DeviceExists(const QString &ASerialNo) const
{
    return !ASerialNo.isEmpty() && TADBDeviceLoader::Exist(IniManager()->ADBPath(), ASerialNo);
}

void TfrmSkiffway::Run(int AType)
{
    MemoLog->clear();
    // The edits are read here on the GUI thread and copied, so the worker touches no widget and
    // later changes to the edits do not reach a running task.
    TSkiffwayTask Task{AType, edtApkPath->text(), edtAAPTPath->text(), IniManager()->ADBPath(), QString()};
    // The action was enabled by an earlier check, and a file can vanish since then, so both are
    // tested again.
    if (!IsExistingFile(Task.Aapt) || !IsExistingFile(Task.Apk))
        return;
    Task.DeviceId = CurrentDeviceId();
    if (!DeviceExists(Task.DeviceId)) {
        AddLog(SkiffwayText::DeviceNotFound);
        return;
    }
    // Set before the worker starts, so that neither a second task nor a close can slip in between.
    // The inputs themselves are locked by the job's first step.
    SetDOSExecuting(true);
    UpdateActions();
    StartTask(Task, ShowStatusBar(SkiffwayText::Processing));
}

void TfrmSkiffway::StartTask(const TSkiffwayTask &ATask, const QPointer<QWidget> &AStatusBar)
{
    // The runner's guard is this window: a hand-back runs only while it lives, so `this`
    // is valid inside every hand-back.
    auto Job = [this, ATask](const TTaskContext &AContext) {
        // Widgets may be touched on the GUI thread only, so the changes made from inside the job
        // are handed over through RunSync.
        AContext.RunSync([this] {
            SetControlEnabled(false);
            SetRunIndicator(true);
        });
        // The log callback holds AContext by reference. That works because RunSkiffwayTask uses
        // the callback only until it returns and does not keep it.
        RunSkiffwayTask(ATask,
                        [this, &AContext](const QString &ALog) { AContext.RunSync([this, ALog] { AddLog(ALog); }); });
    };
    try {
        // One runner per task: nothing may supersede a task and drop its closing step.
        TTaskRunner(this).Start(std::move(Job), [this, AStatusBar](const TTaskEnd &) { EndTask(AStatusBar); });
    } catch (const std::system_error &) {
        // No thread could be started, so the end callback will not come. Without this call the
        // window would stay busy and the status bar would stay up.
        EndTask(AStatusBar);
    }
}

void TfrmSkiffway::EndTask(const QPointer<QWidget> &AStatusBar)
{
    // The guarded pointer turns null when the status bar is deleted elsewhere, so it is never
    // deleted twice.
    if (AStatusBar) {
        AStatusBar->hide();
        delete AStatusBar.data();
    }
    SetControlEnabled(true);
    SetRunIndicator(false);
    // Up to this line UpdateActions, called inside SetControlEnabled, still saw a running task and
    // kept the task actions off. The two calls after it turn them on again if the device and files
    // allow it.
    SetDOSExecuting(false);
    UpdateActions();
    SyncTaskButtons();
}

void TfrmSkiffway::SetRunIndicator(bool ARunning)
{
    AniIndicatorRun->setEnabled(ARunning);
    AniIndicatorRun->setVisible(ARunning);
}

// Needs no device, so unlike Run it looks up no serial; aapt reads the APK on this computer.
void TfrmSkiffway::ActionListContentsExecute()
{
    const QString Aapt = edtAAPTPath->text();
    const QString Apk = edtApkPath->text();
    if (!IsExistingFile(Aapt) || !IsExistingFile(Apk))
        return;
    MemoLog->clear();
    SetControlEnabled(false);
    // Marked here rather than on the worker, so that a close in between is refused too.
    SetDOSExecuting(true);
    UpdateActions();
    // The worker fills this string and Finish reads it after the worker is done, so no lock is
    // needed. Shared ownership keeps it alive for whichever of the two is released last.
    auto Output = std::make_shared<QString>();
    auto Finish = [this, Output] {
        SetControlEnabled(true);
        // Replaces the whole log in one go, where a task adds entry by entry. If the worker did
        // not start, the text is empty and the log stays blank.
        MemoLog->setPlainText(*Output);
        SetDOSExecuting(false);
        UpdateActions();
        SyncTaskButtons();
    };
    try {
        // The worker's part captures the two paths and the string but not the window, so it can
        // run on without touching a widget.
        TTaskRunner(this).Start([Aapt, Apk, Output](const TTaskContext &) { *Output = ListApkContents(Aapt, Apk); },
                                [Finish](const TTaskEnd &) { Finish(); });
    } catch (const std::system_error &) {
        Finish();
    }
}

void TfrmSkiffway::ChangeMemoFontSize(int ADelta)
{
    try {
        // The file is updated first: when that throws, SetFontSize is not reached and the memo
        // keeps the size it had.
        MemoLog->SetFontSize(static_cast<float>(StepMemoFontSize(ADelta)));
    } catch (const EIniFileError &E) {
        QMessageBox::critical(this, QCoreApplication::applicationName(), QString::fromUtf8(E.what()), QMessageBox::Ok);
    }
}

void TfrmSkiffway::StyleChanged(int AStyleIndex)
{
    const QList<QAction *> Items = menuPrefStyle->actions();
    // Makes the entries act as a radio group. An index outside the menu, such as -1, unchecks them
    // all and stores no name. Entry i has to be style i, so nothing else may be put into this
    // menu.
    for (int i = 0; i < Items.size(); ++i)
        Items[i]->setChecked(i == AStyleIndex);
    // Stores the entry's text rather than its index, since SelectStyle looks for that text at the
    // next start; a changed order of styles then does no harm.
    if (AStyleIndex >= 0 && AStyleIndex < Items.size())
        IniManager()->SetStyleName(Items[AStyleIndex]->text());
    ApplyStyleIcons();
}

void TfrmSkiffway::ApplyStyleIcons()
{
    // The background is judged by the text on it: light text means a dark style, which needs the
    // icons drawn for dark.
    const quint32 Text = GetStyledTextColor(LabelTargetDevice);
    const bool Dark = IsLightColor(Text);
    FFrame->PickIcons(QColor::fromRgba(Text));
    const TImageList Images = SuiteImageList({RefreshIcon}, Dark);
    // Index 0 is the only image in the list, the refresh icon, shared by the button and the menu
    // entry.
    SetImageIndex(btnReload, 0);
    SetImageIndex(ActionPreferenceRefresh, 0);
    SetButtonsImages(QList<QAbstractButton *>{btnReload}, Images);
    SetButtonsImages(QList<QAction *>{ActionPreferenceRefresh}, Images);
    const QIcon Ellipsis = SuiteIcon(Dark ? DarkIconName(EllipsisIcon) : EllipsisIcon);
    EllipsesEditButtonAAPTPath->setIcon(Ellipsis);
    EllipsesEditButtonApkPath->setIcon(Ellipsis);
}

// Triggers the entry as a click would. A name without an entry changes nothing, and
// CreateStyleSetting then sets the icons itself.
void TfrmSkiffway::SelectStyle(const QString &AStyleName)
{
    for (QAction *Item : FFormStyleSetting->MenuItems()) {
        if (Item->text() == AStyleName) {
            Item->trigger();
            return;
        }
    }
}

void TfrmSkiffway::SuggestAaptPath()
{
    // The leading :: is needed, as the plain name would find this method, which takes no
    // arguments. A path already in the edit comes back unchanged.
    edtAAPTPath->setText(::SuggestAaptPath(edtAAPTPath->text(), IniManager()->ADBPath()));
}

void TfrmSkiffway::BrowseFile(QFileDialog *ADialog, QLineEdit *AEdit, const QString &AFileName,
                              const QString &AInitialDir)
{
    // An empty folder leaves the dialog where it was last. The folder is set before the name,
    // because selectFile looks for a bare name in the current folder.
    if (!AInitialDir.isEmpty())
        ADialog->setDirectory(AInitialDir);
    ADialog->selectFile(AFileName);
    if (ADialog->exec() != QDialog::Accepted)
        return;
    const QStringList Files = ADialog->selectedFiles();
    // Qt returns paths with forward slashes; on Windows the edit shows them with backslashes. A
    // cancelled dialog does not get here, so the edit keeps its text.
    if (!Files.isEmpty())
        AEdit->setText(QDir::toNativeSeparators(Files.first()));
}

void TfrmSkiffway::EllipsesEditButtonAAPTPathClick()
{
    QString Start = edtAAPTPath->text();
    // With an empty edit the dialog starts at the aapt found beside adb. If there is none, both
    // arguments below are empty and the dialog opens in its last folder.
    if (Start.isEmpty())
        Start = FindAaptPath(IniManager()->ADBPath());
    const QFileInfo Info(Start);
    BrowseFile(dlgOpenAapt, edtAAPTPath, Start.isEmpty() ? QString() : Info.fileName(),
               Start.isEmpty() ? QString() : Info.path());
}

void TfrmSkiffway::EllipsesEditButtonApkPathClick()
{
    const QString Current = edtApkPath->text();
    // With no APK chosen yet, browsing starts in the user's documents folder, otherwise beside the
    // current file with that file selected.
    if (Current.isEmpty()) {
        BrowseFile(dlgOpenApk, edtApkPath, QString(),
                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        return;
    }
    const QFileInfo Info(Current);
    BrowseFile(dlgOpenApk, edtApkPath, Info.fileName(), Info.path());
}

namespace {

QStringList DraggedFiles(const QMimeData *AData)
{
    QStringList Files;
    if (AData == nullptr || !AData->hasUrls())
        return Files;
    for (const QUrl &Url : AData->urls())
        if (Url.isLocalFile())
            Files << Url.toLocalFile();
    return Files;
}

} // namespace

void TfrmSkiffway::edtApkPathDragOver(QDragMoveEvent *AEvent)
{
    if (FirstApkFile(DraggedFiles(AEvent->mimeData())).isEmpty()) {
        AEvent->ignore();
        return;
    }
    // Link tells the source that its file stays where it is; after a move the source may delete
    // it. accept() keeps this action, while acceptProposedAction() would put the source's own
    // proposal back.
    AEvent->setDropAction(Qt::LinkAction);
    AEvent->accept();
}

void TfrmSkiffway::edtApkPathDragDrop(QDropEvent *AEvent)
{
    // Of several files only the first APK counts: a.txt, b.apk and c.apk put b.apk into the edit.
    const QString Apk = FirstApkFile(DraggedFiles(AEvent->mimeData()));
    if (Apk.isEmpty()) {
        AEvent->ignore();
        return;
    }
    edtApkPath->setText(QDir::toNativeSeparators(Apk));
    AEvent->setDropAction(Qt::LinkAction);
    AEvent->accept();
}

bool TfrmSkiffway::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == edtApkPath) {
        // The edit's own text drops are replaced: it takes APK files only.
        switch (AEvent->type()) {
        // Entering is answered too, because Qt sends no move or drop events to a widget that did
        // not accept the enter. QDragEnterEvent derives from QDragMoveEvent, so one handler serves
        // both.
        case QEvent::DragEnter:
        case QEvent::DragMove:
            edtApkPathDragOver(static_cast<QDragMoveEvent *>(AEvent));
            // True keeps the event from the edit even when the handler ignored it; otherwise the
            // edit would go on to treat the drag as text.
            return true;
        case QEvent::Drop:
            edtApkPathDragDrop(static_cast<QDropEvent *>(AEvent));
            return true;
        default:
            break;
        }
    }
    // Whatever was not handled above takes the normal way, so typing, focus and painting of the
    // edit are unaffected.
    return QMainWindow::eventFilter(AWatched, AEvent);
}
