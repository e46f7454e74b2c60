/*
 * Builds the log viewer's main window and wires the parts that do the work: the log list with its
 * filter, the grid over it, the logcat session and the log commands. Construction goes from menus
 * to controls to FormCreate, since later steps use the actions and widgets of earlier ones. Lines
 * reach ReceiveLine or ReceiveLines, go into the list and the session file, and show up in the
 * grid when the idle update filters them. Choosing a row fills the detail memo and sets the find
 * position. FormDestroy takes everything down in a fixed order, because the parts hold plain
 * references to each other, and several methods test for null because they can still be called
 * meanwhile.
 */
#include "uMain.h"

#include "ApplicationIdle.h"
#include "LimitSize.h"
#include "WindowPlacement.h"
#include "uAppFollowBar.h"
#include "uApplicationFrame.h"
#include "uCommandLine.h"
#include "uCommonActioniModule.h"
#include "uCrashJump.h"
#include "uDeviceRow.h"
#include "uDisplayLogLineList.h"
#include "uDropDownEdit.h"
#include "uFiles.h"
#include "uFilterBar.h"
#include "uFindDialog.h"
#include "uFormStyle.h"
#include "uGridHelper.h"
#include "uIniManager.h"
#include "uLogCommands.h"
#include "uLogFilter.h"
#include "uLogGrid.h"
#include "uLogRowText.h"
#include "uLogcatSession.h"
#include "uMemo.h"
#include "uMenuBarFirst.h"
#include "uProcessForm.h"
#include "uSessionFolder.h"
#include "uSessionRecovery.h"
#include "uStyleTable.h"
#include "uStyleUtils.h"
#include "uThreadOrder.h"
#include "uUserFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

const QString ProductTitle = QStringLiteral("android quillon");
// Both captions mark the letter o, so Alt+O works the session button whether it starts or stops.
const QString TextLogcat = QStringLiteral("l&ogcat");
const QString TextStop = QStringLiteral("st&op");
// Height of the upper pane when the settings hold none, that is a value of 0 or less.
constexpr int DefaultTopHeight = 177;
// The grid's minimum height, and also the floor for the lower pane when RestoreSettings splits a
// very low window.
constexpr int SplitterMinSize = 20;
// Image indices of the tool buttons (QuillonToolIconNames).
constexpr int IconLogcat = 1;
// UpdateSessionButton swaps this with IconLogcat on the same button, so neither is set where the
// button is built.
constexpr int IconStop = 3;
constexpr int IconClear = 4;
constexpr int IconFilter = 5;

// The owner frees the action, but owning it does not activate its shortcut: that needs the action
// added to a menu or widget of the window. The object name is set to the member's name so that the
// action can be looked up by it.
QAction *MakeAction(QObject *AOwner, const char *AName, const QString &AText, const QKeySequence &AShortcut = {},
                    bool ACheckable = false)
{
    auto *Action = new QAction(AText, AOwner);
    Action->setObjectName(QLatin1StringView(AName));
    if (!AShortcut.isEmpty())
        Action->setShortcut(AShortcut);
    Action->setCheckable(ACheckable);
    return Action;
}

// Hands back the same pointer with its own type, so a widget can be created, named and stored in
// one expression.
template <class T>
T *Named(T *AObject, const char *AName)
{
    AObject->setObjectName(QLatin1StringView(AName));
    return AObject;
}

} // namespace

// The order matters. BuildControls gives the filter bar two actions and the exit button a caption
// that come from BuildMenus, and FormCreate needs the splitter, the memo and the log list from
// BuildControls.
TfrmMain::TfrmMain(QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("frmMain"));
    // Closing hides the window and leaves the object alive; the teardown runs when its owner
    // destroys it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Created before the menus and controls, because both BuildMenus and BuildControls get parts
    // from the frame.
    FFrame = new TApplicationFrame(*this);
    new TMenuBarFirst(*this);
    BuildMenus();
    BuildControls();
    FormCreate();
}

// FormDestroy has to run here, while the members still exist. Child widgets not deleted there go
// later, in the QWidget base destructor.
TfrmMain::~TfrmMain()
{
    FormDestroy();
}

// Creates the actions without connecting them. Some get their shortcuts later: the copy and select
// actions in FormCreate, the find-next, find-previous and font size actions in SetShortcuts.
void TfrmMain::BuildActions()
{
    C.ActionFileExit =
        MakeAction(this, "ActionFileExit", QStringLiteral("e&xit"), QKeySequence(QStringLiteral("Ctrl+Q")));
    C.ActionFileLoad =
        MakeAction(this, "ActionFileLoad", QStringLiteral("Load log (&L)..."), QKeySequence(QStringLiteral("Ctrl+O")));
    C.ActionFileSave =
        MakeAction(this, "ActionFileSave", QStringLiteral("Save log (&S)..."), QKeySequence(QStringLiteral("Ctrl+S")));
    C.ActionFind = MakeAction(this, "ActionFind", QStringLiteral("Find (&F)"), QKeySequence(QStringLiteral("Ctrl+F")));
    C.ActionFindNext = MakeAction(this, "ActionFindNext", QStringLiteral("Find Next (&N)"));
    C.ActionFindPrev = MakeAction(this, "ActionFindPrev", QStringLiteral("Find Prev (&F)"));
    C.ActionEditGoto =
        MakeAction(this, "ActionEditGoto", QStringLiteral("Go to line ..."), QKeySequence(QStringLiteral("Ctrl+G")));
    C.ActionEditCopy = MakeAction(this, "ActionEditCopy", QStringLiteral("&Copy"));
    C.ActionEditCopyAs = MakeAction(this, "ActionEditCopyAs", QStringLiteral("&Copy as..."));
    C.ActionSelectAll = MakeAction(this, "ActionSelectAll", QStringLiteral("Select &All"));
    C.ActionToolsProcesses = MakeAction(this, "ActionToolsProcesses", QStringLiteral("Processes"));
    C.ActionShowPID = MakeAction(this, "ActionShowPID", QStringLiteral("Show with this PID"));
    C.ActionShowAppName = MakeAction(this, "ActionShowAppName", QStringLiteral("Show with this AppName"));
    C.ActionFilterPackageName = MakeAction(this, "ActionFilterPackageName", QStringLiteral("AppName (&P)"), {}, true);
    C.ActionFilterBody = MakeAction(this, "ActionFilterBody", QStringLiteral("Body (&B)"), {}, true);
    // A second name for the same action object, not a copy, so the check state is the same through
    // either name.
    C.menuFilterPackageName = C.ActionFilterPackageName;
    C.menuFilterBody = C.ActionFilterBody;
    C.ActionChangeEnableAutoScroll = MakeAction(this, "ActionChangeEnableAutoScroll", QStringLiteral("Auto Scroll"),
                                                QKeySequence(QStringLiteral("Ctrl+Alt+S")), true);
    C.ActionFontSizeLarger = MakeAction(this, "ActionFontSizeLarger", QStringLiteral("Larger"));
    C.ActionFontSizeSmaller = MakeAction(this, "ActionFontSizeSmaller", QStringLiteral("Smaller"));
    C.ActionFontSizeDefault = MakeAction(this, "ActionFontSizeDefault", QStringLiteral("Default"));
    C.ActionLogGriidColumnTime = MakeAction(this, "ActionLogGriidColumnTime", QStringLiteral("Time"), {}, true);
    C.ActionLogGriidColumnPID = MakeAction(this, "ActionLogGriidColumnPID", QStringLiteral("PID"), {}, true);
    C.ActionLogGriidColumnTID = MakeAction(this, "ActionLogGriidColumnTID", QStringLiteral("TID"), {}, true);
    C.ActionLogGriidColumnLevel = MakeAction(this, "ActionLogGriidColumnLevel", QStringLiteral("Level"), {}, true);
    C.ActionLogGriidColumnAppName =
        MakeAction(this, "ActionLogGriidColumnAppName", QStringLiteral("AppName"), {}, true);
    C.ActionLogGriidColumnBody = MakeAction(this, "ActionLogGriidColumnBody", QStringLiteral("Body"), {}, true);
}

// The menus only refer to actions, so BuildActions runs first. The popups and connections come
// last, since they use these actions too.
void TfrmMain::BuildMenus()
{
    BuildActions();
    C.menuFile = Named(menuBar()->addMenu(QStringLiteral("File (&F)")), "menuFile");
    C.menuFile->addAction(C.ActionFileLoad);
    C.menuFile->addAction(C.ActionFileSave);
    C.menuFile->addSeparator();
    C.menuFile->addAction(C.ActionFileExit);

    C.menuEdit = Named(menuBar()->addMenu(QStringLiteral("Edit (&E)")), "menuEdit");
    C.menuEdit->addAction(C.ActionFind);
    C.menuEdit->addAction(C.ActionFindNext);
    C.menuEdit->addSeparator();
    C.menuEdit->addAction(C.ActionEditGoto);
    C.menuEdit->addSeparator();
    C.menuEdit->addAction(C.ActionEditCopy);
    C.menuEdit->addAction(C.ActionEditCopyAs);
    C.menuEdit->addSeparator();
    C.menuEdit->addAction(C.ActionSelectAll);
    C.menuEdit->addSeparator();
    C.menuEdit->addAction(C.ActionToolsProcesses);
    // Find Prev has no visible Edit entry; the window carries its Shift+F3.
    addAction(C.ActionFindPrev);

    const TPreferenceMenu Pref = FFrame->BuildPreferenceMenu(*menuBar(), QStringLiteral("Re-detect Devices (&R)"));
    C.menuPref = Pref.Menu;
    C.menuPrefAdb = Pref.SetADBPath;
    C.ActionPreferenceRefresh = Pref.Refresh;
    C.menuPrefStyle = Pref.Style;
    // Kept as the position mark for AddPreferenceEntries below, which runs after the rest of this
    // menu has been filled and so could not simply append.
    QAction *AfterSharedEntries = C.menuPref->addSeparator();
    C.menuPrefFontSize = Named(C.menuPref->addMenu(QStringLiteral("Font Size")), "menuPrefFontSize");
    C.menuPrefFontSize->addAction(C.ActionFontSizeLarger);
    C.menuPrefFontSize->addAction(C.ActionFontSizeSmaller);
    C.menuPrefFontSize->addAction(C.ActionFontSizeDefault);
    C.menuPref->addSeparator();
    C.menuPref->addAction(C.ActionChangeEnableAutoScroll);
    C.menuPref->addSeparator();
    C.menuPref->addMenu(C.menuPrefStyle);

    // The shared tools module's entries: Reset ADB after the window's own adb entries,
    // the Tools and Help menus.
    C.menuTools = Named(menuBar()->addMenu(QStringLiteral("Tools (&T)")), "menuTools");
    C.menuHelp = Named(menuBar()->addMenu(QStringLiteral("Help (&H)")), "menuHelp");
    // Without the module the Tools and Help menus stay empty and no Reset ADB action is taken
    // over.
    if (TCommonActioniModule *Tools = CommonActioniModule()) {
        Tools->AddPreferenceEntries(C.menuPref, AfterSharedEntries);
        Tools->FillToolsMenu(C.menuTools);
        Tools->FillHelpMenu(C.menuHelp);
        C.ActionPreferenceResetADB = Tools->ActionPreferenceResetADB;
    }

    BuildPopupMenus();
    ConnectActions();
}

// The title bar popup and the grid popup's Column submenu show the same six action objects, so a
// check mark changed in one is changed in the other.
void TfrmMain::BuildPopupMenus()
{
    C.popupTitleBar = Named(new QMenu(this), "popupTitleBar");
    const std::array<QAction *, 6> Columns{C.ActionLogGriidColumnTime,    C.ActionLogGriidColumnPID,
                                           C.ActionLogGriidColumnTID,     C.ActionLogGriidColumnLevel,
                                           C.ActionLogGriidColumnAppName, C.ActionLogGriidColumnBody};
    for (QAction *Column : Columns)
        C.popupTitleBar->addAction(Column);

    C.PopupMenuGridLog = Named(new QMenu(this), "PopupMenuGridLog");
    C.PopupMenuGridLog->addAction(C.ActionShowPID);
    C.PopupMenuGridLog->addAction(C.ActionShowAppName);
    C.PopupMenuGridLog->addSeparator();
    C.PopupMenuGridLog->addAction(C.ActionFind);
    C.PopupMenuGridLog->addAction(C.ActionFindNext);
    C.PopupMenuGridLog->addAction(C.ActionFindPrev);
    C.PopupMenuGridLog->addSeparator();
    C.PopupMenuGridLog->addAction(C.ActionEditGoto);
    C.PopupMenuGridLog->addSeparator();
    C.PopupMenuGridLog->addAction(C.ActionEditCopy);
    C.PopupMenuGridLog->addAction(C.ActionEditCopyAs);
    C.PopupMenuGridLog->addAction(C.ActionSelectAll);
    C.PopupMenuGridLog->addSeparator();
    QMenu *ColumnMenu = Named(C.PopupMenuGridLog->addMenu(QStringLiteral("Column")), "menuGridColumn");
    for (QAction *Column : Columns)
        ColumnMenu->addAction(Column);

    // Actions that sit only in popups still need the window for their shortcuts.
    addActions({C.ActionShowPID, C.ActionShowAppName, C.ActionFilterPackageName, C.ActionFilterBody});
}

// Connects what the window handles itself. The find, copy, save and load actions wait for
// ConnectLogCommands, because FLogCommands does not exist yet.
void TfrmMain::ConnectActions()
{
    connect(C.ActionFileExit, &QAction::triggered, this, &QWidget::close);
    connect(C.ActionShowPID, &QAction::triggered, this, &TfrmMain::ActionShowPIDExecute);
    connect(C.ActionShowAppName, &QAction::triggered, this, &TfrmMain::ActionShowAppNameExecute);
    // FFilterBar is not created until BuildControls, so the lambda reads the member when the
    // action fires; connecting to the object directly would need it now.
    connect(C.ActionFilterPackageName, &QAction::triggered, this, [this] { FFilterBar->UseFieldsChanged(); });
    connect(C.ActionFilterBody, &QAction::triggered, this, [this] { FFilterBar->UseFieldsChanged(); });
    connect(C.ActionChangeEnableAutoScroll, &QAction::triggered, this, &TfrmMain::ActionChangeEnableAutoScrollExecute);
    connect(C.ActionFontSizeLarger, &QAction::triggered, this, [this] { ChangeGridFontSize(1); });
    connect(C.ActionFontSizeSmaller, &QAction::triggered, this, [this] { ChangeGridFontSize(-1); });
    // The difference is worked out at each trigger from the grid's size at that moment, so it also
    // fits after several Larger or Smaller steps.
    connect(C.ActionFontSizeDefault, &QAction::triggered, this,
            [this] { ChangeGridFontSize(DefaultFontSizeDelta(FGridDefaultFontSize, C.GridLog->FontSize())); });
    // The check mark was toggled by the action itself.
    for (QAction *Column : C.popupTitleBar->actions())
        connect(Column, &QAction::triggered, this, &TfrmMain::ApplyColumnVisibility);
}

// Fills the upper pane from top to bottom: device row, filter box, detail area. The lower pane is
// added later by BuildGrid.
void TfrmMain::BuildControls()
{
    QVBoxLayout &Content = FFrame->BuildCentral();
    QWidget *Central = centralWidget();

    C.splitterLog = Named(new QSplitter(Qt::Vertical, Central), "splitterLog");
    // Keeps a pane from being dragged down to nothing.
    C.splitterLog->setChildrenCollapsible(false);
    C.splitterLog->setHandleWidth(5);
    Content.addWidget(C.splitterLog, 1);

    // A widget created with a QSplitter as parent becomes a pane of it, so this is pane 0 without
    // an addWidget call. BuildGrid and the handle at index 1 rely on that position.
    C.LayoutOpeBase = Named(new QWidget(C.splitterLog), "LayoutOpeBase");
    auto *OpeLayout = new QVBoxLayout(C.LayoutOpeBase);
    OpeLayout->setContentsMargins(6, 4, 6, 2);
    OpeLayout->setSpacing(3);
    BuildDeviceRow(C.LayoutOpeBase);

    // The list keeps a plain pointer to the filter, and the filter bar refers to both, so they are
    // created in this order and freed in the reverse one by FormDestroy.
    FLogFilter = std::make_unique<TLogFilter>();
    FDisplayLogLineList = std::make_unique<TDisplayLogLineList>(FLogFilter.get());
    FFilterBar = new TFilterBar(C.LayoutOpeBase, *FLogFilter, *FDisplayLogLineList, C.ActionFilterPackageName,
                                C.ActionFilterBody);
    // Copies the bar's control pointers into the base part of C. It must come before the lines
    // below, which read the filter box, its buttons and the app name box from C.
    static_cast<TFilterBarControls &>(C) = FFilterBar->Controls();
    C.DropDownEditButtonAppName = C.cmbbxAppName->DropDownButton();
    C.PopupAppName = C.cmbbxAppName->Popup();
    C.ListBoxAppName = C.cmbbxAppName->List();
    OpeLayout->addWidget(C.grpbxFilter);
    SetImageIndex(C.btnFilter, IconFilter);
    SetImageIndex(C.btnFilterClear, IconClear);
    connect(C.edtHighlightText, &QLineEdit::textChanged, this, &TfrmMain::edtHighlightTextChange);

    BuildDetail(C.LayoutOpeBase);
    OpeLayout->addWidget(C.LayoutDetail, 1);
}

// Needs AParent to have its vertical layout already, as the row is appended to that layout near
// the end.
void TfrmMain::BuildDeviceRow(QWidget *AParent)
{
    auto *DeviceRow = new QHBoxLayout;
    DeviceRow->setSpacing(4);
    TDeviceRow &Devices = FFrame->CreateDeviceRow(AParent, QStringLiteral("de&vices"), "lblDevices", "cmbbxMachines");
    // The reload has enabled the selector again, also during a session, as it always does.
    Devices.SetOnLoaded([this] { UpdateActions(); });
    C.lblDevices = Devices.Label;
    C.cmbbxMachines = Devices.Combo;
    C.btnReload = Devices.Reload;
    C.AniIndicatorReload = Devices.Indicator;
    C.btnLogcat = Named(new QPushButton(TextLogcat, AParent), "btnLogcat");
    C.btnLogcat->setMinimumWidth(90);
    C.btnLogClear = Named(new QPushButton(QStringLiteral("&clear"), AParent), "btnLogClear");
    SetImageIndex(C.btnLogClear, IconClear);
    C.btnLogClear->setMinimumWidth(80);
    // The caption is copied from the action, including its mnemonic mark; a later change of the
    // action's text would not reach the button.
    C.btnExit = Named(new QPushButton(C.ActionFileExit->text(), AParent), "btnExit");
    C.btnExit->setMinimumWidth(70);
    Devices.AddTo(*DeviceRow);
    DeviceRow->addSpacing(6);
    DeviceRow->addWidget(C.btnLogcat);
    DeviceRow->addWidget(C.btnLogClear);
    DeviceRow->addSpacing(6);
    DeviceRow->addWidget(C.btnExit);
    // The cast is unchecked and holds because BuildControls gives this parent a QVBoxLayout before
    // calling here.
    static_cast<QVBoxLayout *>(AParent->layout())->addLayout(DeviceRow);
    connect(C.btnLogcat, &QPushButton::clicked, this, &TfrmMain::btnLogcatClick);
    connect(C.btnLogClear, &QPushButton::clicked, this, &TfrmMain::btnLogClearClick);
    // Goes through the action, so the button and the menu entry leave by the same path.
    connect(C.btnExit, &QPushButton::clicked, C.ActionFileExit, &QAction::trigger);
}

void TfrmMain::BuildDetail(QWidget *AParent)
{
    // The detail memo, with the version panel in its place until a session or load starts.
    C.LayoutDetail = Named(new QStackedWidget(AParent), "LayoutDetail");
    C.memoBody = Named(new TMemo(C.LayoutDetail), "memoBody");
    C.memoBody->setReadOnly(true);
    C.memoBody->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks at word boundaries where it can and inside a word where it must, so a long token
    // without spaces still fits the width.
    C.memoBody->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    C.pnlVersion = Named(new QWidget(C.LayoutDetail), "pnlVersion");
    auto *VersionLayout = new QVBoxLayout(C.pnlVersion);
    VersionLayout->setContentsMargins(0, 0, 0, 0);
    C.pnlVersionPlate = Named(new QWidget(C.pnlVersion), "pnlVersionPlate");
    auto *PlateLayout = new QHBoxLayout(C.pnlVersionPlate);
    PlateLayout->setContentsMargins(8, 0, 8, 0);
    PlateLayout->setSpacing(10);
    C.lblTitle = Named(new QLabel(ProductTitle, C.pnlVersionPlate), "lblTitle");
    QFont TitleFont = C.lblTitle->font();
    // Scaled from the platform's own label size, so 10 points become 15.
    TitleFont.setPointSizeF(TitleFont.pointSizeF() * 1.5);
    TitleFont.setBold(true);
    C.lblTitle->setFont(TitleFont);
    C.ldSep = Named(new QFrame(C.pnlVersionPlate), "ldSep");
    // A bare frame serving as a vertical line; ApplyStyleLook fills both separators with the
    // style's text colour.
    C.ldSep->setFixedSize(2, 24);
    C.lblVersion = Named(new QLabel(C.pnlVersionPlate), "lblVersion");
    C.ldSep2 = Named(new QFrame(C.pnlVersionPlate), "ldSep2");
    C.ldSep2->setFixedSize(2, 24);
    C.lblStyle = Named(new QLabel(QStringLiteral("St&yle:"), C.pnlVersionPlate), "lblStyle");
    C.cmbbxStyle = Named(new QComboBox(C.pnlVersionPlate), "cmbbxStyle");
    C.cmbbxStyle->setMinimumWidth(140);
    C.lblStyle->setBuddy(C.cmbbxStyle);
    // Equal stretches on both sides centre the plate's contents; the vertical layout below does
    // the same for its height.
    PlateLayout->addStretch(1);
    for (QWidget *Part :
         std::initializer_list<QWidget *>{C.lblTitle, C.ldSep, C.lblVersion, C.ldSep2, C.lblStyle, C.cmbbxStyle})
        PlateLayout->addWidget(Part);
    PlateLayout->addStretch(1);
    VersionLayout->addStretch(1);
    VersionLayout->addWidget(C.pnlVersionPlate);
    VersionLayout->addStretch(1);
    // Being a child of the stacked widget does not make a page, addWidget does. The first page
    // added becomes the current one, so the version panel shows at the start.
    C.LayoutDetail->addWidget(C.pnlVersion);
    C.LayoutDetail->addWidget(C.memoBody);
    C.LayoutDetail->setMinimumHeight(0);
}

// Finishes the window in dependent steps. The grid comes before the session and the commands that
// refer to it, the stored settings before the calls that apply the check marks, and the device
// query and periodic work last, when everything they may touch exists.
void TfrmMain::FormCreate()
{
    TIniManager &Ini = *IniManager();

    SetApplicationUserModelId();
    // These hooks capture the window in a module that lives longer than it, so FormDestroy has to
    // clear them.
    if (TCommonActioniModule *Tools = CommonActioniModule()) {
        Tools->GetDevice = [this] { return CurrentDeviceId(); };
        Tools->OnAddStatusBar = [this](const QString &AMsg) { return ShowStatusBar(AMsg); };
        Tools->SetApplicationType(TApplicationType::Quillon);
    }

    C.memoBody->setFont(MemoGothicFont());
    // The document has a default font of its own, which is kept equal to the widget's font.
    C.memoBody->document()->setDefaultFont(C.memoBody->font());

    C.ActionEditCopy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    C.ActionEditCopyAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    C.ActionSelectAll->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+A")));

    FLimitSize = std::make_unique<TLimitSize>(this);
    FLimitSize->SetMinHeight(MinHeight);
    FLimitSize->SetMinWidth(MinWidth);

    BuildGrid();
    CreateSession();
    ConnectLogCommands();
    CreateLogTools();

    C.GridLog->SetEnableAutoScroll(Ini.EnableAutoScroll());
    // Taken before the stored size is applied, which SetGridFontSize defers, so it is the grid's
    // own size and the Default action can return to it.
    FGridDefaultFontSize = C.GridLog->FontSize();

    MainWindowAlive = true;
    ShowVersionPanel();
    RestoreSettings();

    C.lblVersion->setText(GetVersionText(QCoreApplication::applicationFilePath(), true));
    // Handle 1 lies between the two panes; handle 0 is never visible in a QSplitter. It stays
    // locked while the version panel shows, until ShowDetailMemo frees it.
    C.splitterLog->handle(1)->setEnabled(false);

    FFrame->SetOnLookChanged([this] { ApplyStyleLook(); });
    FFrame->SetOnFirstShow([this] { OfferUnfinishedSession(); });
    FFormStyleSetting = new TFormStyleSetting(this);
    FFormStyleSetting->AddToMenuItem(C.menuPrefStyle);
    FFormStyleSetting->AddToCombobox(C.cmbbxStyle);
    FFormStyleSetting->SetOnStyleChanged([this](int AStyleIndex) { StyleChanged(AStyleIndex); });
    // Selecting the stored style's entry applies it; a name not in the list keeps the
    // platform's look with nothing selected.
    if (const int Stored = C.cmbbxStyle->findText(Ini.StyleName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        Stored >= 0)
        C.cmbbxStyle->setCurrentIndex(Stored);
    else
        ApplyStyleLook();

    // Only queues the change; the size is applied when the event loop next runs.
    SetGridFontSize(Ini.GridFontSize());
    SetShortcuts();
    // Restoring the check marks does not run the handlers behind triggered, so the columns are
    // brought in line here.
    ApplyColumnVisibility();

    UpdateLevelFilter();
    UpdateSessionButton();
    ResetCaption();

    StartGetDevice();
    StartPeriodicWork();
}

void TfrmMain::StartPeriodicWork()
{
    // FormDestroy removes this by building an equal event from the same object and method, so the
    // two must stay the same.
    ApplicationIdle()->AddEvent(TIdleEvent(this, &TfrmMain::IdleUpdateDisplayLogEvent));
    FIdleRegistered = true;

    FFrame->StartActionUpdates([this] { UpdateActions(); });
}

// Needs the grid, the list and the filter bar. The window is passed twice, once as the widget with
// the caption and once as the receiver of the lines.
void TfrmMain::CreateSession()
{
    FSession = new TLogcatSession(*this, *this, *FDisplayLogLineList, *C.GridLog);
    // The setting counts MiB and a shift by 20 turns it into bytes: 200 becomes 209715200. The
    // cast comes before the shift, as 2048 MiB is 2147483648 bytes, one more than a 32-bit int
    // holds.
    FSession->SetSessionFiles(SessionsFolder(), qint64(IniManager()->SessionsKeepMiB()) << 20);
    // The filter bar does not know the grid, so it asks here for the record behind the current
    // row. Rows change with the filter while a record index does not, which lets a record be found
    // again after a clear.
    FFilterBar->SetCurrentRecord([this] { return FDisplayLogLineList->GetIndexByRowIndex(C.GridLog->CurrentRow()); });
    // Second half of that path: the record noted at the clear goes to the session, which scrolls
    // to it once its row is known.
    FFilterBar->SetOnCleared([this](RecordIndex ANoted) { FSession->KeepRecordInView(ANoted); });
}

// Runs after BuildGrid and CreateSession, since the crash jump gets the grid and asks for complete
// rows through the session.
void TfrmMain::CreateLogTools()
{
    FCrashJump = new TCrashJump(*this, *FDisplayLogLineList, *C.GridLog, [this] { FinishDisplayLog(); });
    FCrashJump->AddToMenu(*C.menuEdit, C.ActionFindNext);
    // The adb path, the device and the logging state are passed as functions, so the bar gets the
    // present values at each call and not those of the start.
    FAppFollowBar = new TAppFollowBar(
        *this, *FLogFilter, *FDisplayLogLineList, *C.GridLog, C,
        {[] { return IniManager()->ADBPath(); }, [this] { return CurrentDeviceId(); }, [this] { return Logging(); }});
    FAppFollowBar->AddToPopup(*C.PopupMenuGridLog, C.ActionShowAppName);
}

void TfrmMain::BuildGrid()
{
    C.GridLog = Named(new TLogGrid(C.splitterLog), "GridLog");
    C.GridLog->setMinimumHeight(SplitterMinSize);
    C.splitterLog->addWidget(C.GridLog);
    // Pane 0 keeps its height when the window is resized and the grid takes the difference.
    C.splitterLog->setStretchFactor(0, 0);
    C.splitterLog->setStretchFactor(1, 1);
    // This can fire while the window is being built or taken down, which is why ShowCurrentLine
    // tests the grid and the commands first.
    connect(C.GridLog, &TMultiRowSelectGrid::currentRowChanged, this, &TfrmMain::ShowCurrentLine);
    C.GridLog->SetPopupMenu(C.PopupMenuGridLog);
    C.GridLog->SetPopupTitleBar(C.popupTitleBar);
    // The grid gets a plain pointer that it does not own; FormDestroy takes it away before the
    // list is freed.
    C.GridLog->SetDisplayLogLineList(FDisplayLogLineList.get());
    C.GridLog->SetLevelColors(LevelColorsFromSettings(*IniManager()));
}

// The commands object is the context of the connections it handles, so they end by themselves when
// FormDestroy frees it.
void TfrmMain::ConnectLogCommands()
{
    FLogCommands = std::make_unique<TLogCommands>(this, *FDisplayLogLineList,
                                                  std::make_unique<TGridCommandView<TLogGrid>>(*C.GridLog));
    // Filtering runs in idle steps, so rows may still be missing when a command starts; this lets
    // a command have the rest filtered first.
    FLogCommands->SetCompleteRows([this] { FinishDisplayLog(); });
    connect(C.ActionFind, &QAction::triggered, FLogCommands.get(), [this] {
        FLogCommands->Find();
        // F3 and Shift+F3 also while the modeless dialog is the active window.
        if (TFindDialog *Dialog = FLogCommands->FindDialog())
            Dialog->addActions({C.ActionFindNext, C.ActionFindPrev});
    });
    connect(C.ActionFindNext, &QAction::triggered, FLogCommands.get(), &TLogCommands::FindNext);
    connect(C.ActionFindPrev, &QAction::triggered, FLogCommands.get(), &TLogCommands::FindPrev);
    connect(C.ActionEditGoto, &QAction::triggered, FLogCommands.get(), [this] { FLogCommands->GotoLine(); });
    connect(C.ActionSelectAll, &QAction::triggered, FLogCommands.get(), &TLogCommands::SelectAll);
    connect(C.ActionEditCopy, &QAction::triggered, FLogCommands.get(), &TLogCommands::Copy);
    connect(C.ActionEditCopyAs, &QAction::triggered, FLogCommands.get(), &TLogCommands::CopyAs);
    connect(C.ActionFileSave, &QAction::triggered, FLogCommands.get(), &TLogCommands::Save);
    // Loading goes to the window and not straight to the commands, because the caption, the detail
    // memo and a running session are involved.
    connect(C.ActionFileLoad, &QAction::triggered, this, &TfrmMain::ActionFileLoadExecute);
    connect(C.ActionToolsProcesses, &QAction::triggered, this, &TfrmMain::ActionToolsProcessesExecute);
}

// Puts the stored values into the controls. setChecked emits toggled but not triggered, so the
// handlers from ConnectActions stay quiet and FormCreate applies the results itself.
void TfrmMain::RestoreSettings()
{
    const TIniManager &Ini = *IniManager();
    FFilterBar->Restore(Ini);
    C.ActionFilterBody->setChecked(Ini.FilterBody());
    C.ActionFilterPackageName->setChecked(Ini.FilterPackageName());
    // Before the splitter sizes, which are worked out from the window's height.
    ApplyWindowPlacement(*this, Ini.GetMainFormPlacement());
    const int TopHeight = Ini.TopHeight() > 0 ? static_cast<int>(Ini.TopHeight()) : DefaultTopHeight;
    C.LayoutOpeBase->resize(C.LayoutOpeBase->width(), TopHeight);
    // The grid gets what the upper pane leaves. A window 600 high with a top of 177 gives 177 and
    // 423; one 180 high would leave 3, so the grid gets 20.
    C.splitterLog->setSizes({TopHeight, std::max(height() - TopHeight, SplitterMinSize)});
    FFilterBar->SetLevelColors(LevelColorsFromSettings(Ini));
    C.ActionChangeEnableAutoScroll->setChecked(Ini.EnableAutoScroll());
    C.ActionLogGriidColumnTime->setChecked(Ini.TitleTime());
    C.ActionLogGriidColumnPID->setChecked(Ini.TitlePID());
    C.ActionLogGriidColumnTID->setChecked(Ini.TitleTID());
    C.ActionLogGriidColumnLevel->setChecked(Ini.TitleLevel());
    C.ActionLogGriidColumnAppName->setChecked(Ini.TitleAppName());
    C.ActionLogGriidColumnBody->setChecked(Ini.TitleBody());
}

void TfrmMain::SetShortcuts()
{
    C.ActionFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    C.ActionFindPrev->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    C.ActionFontSizeLarger->setShortcut(QKeySequence(QStringLiteral("Ctrl+1")));
    C.ActionFontSizeSmaller->setShortcut(QKeySequence(QStringLiteral("Ctrl+2")));
    C.ActionFontSizeDefault->setShortcut(QKeySequence(QStringLiteral("Ctrl+3")));
}

// The order is the point here: stop the input, cut the callbacks into the window, drop the
// commands, wait for the readers, store the settings, then free the parts from the users down to
// what they use.
void TfrmMain::FormDestroy()
{
    if (Logging())
        StopLogcat();
    MainWindowAlive = false;
    // The frame is not freed here, and its callbacks would otherwise reach members that are gone.
    FFrame->SetOnLookChanged({});
    FFrame->SetOnFirstShow({});
    // The module outlives the window: its hooks must not reach it any more.
    if (TCommonActioniModule *Tools = CommonActioniModule()) {
        Tools->GetDevice = {};
        Tools->OnAddStatusBar = {};
    }
    // Before the filter, the list and the grid are freed, as the bar holds references to all
    // three.
    if (FAppFollowBar)
        FAppFollowBar->Shutdown();
    // Waiting for the readers runs queued hand-offs; a load that ends meanwhile must not
    // append or open its message box over the closing window, so the commands go first.
    FLogCommands.reset();
    FSession->WaitForReaders();
    // Must come before the filter bar is deleted, because the bar writes its own settings.
    StoreSettings();

    if (FIdleRegistered)
        ApplicationIdle()->RemoveEvent(TIdleEvent(this, &TfrmMain::IdleUpdateDisplayLogEvent));
    FIdleRegistered = false;
    // The grid reads the list until it goes; take the list away before freeing it.
    C.GridLog->SetDisplayLogLineList(nullptr);
    // Deleted by hand, ahead of the usual deletion by its parent, so that it is gone before the
    // list. The null pointer then turns late calls of UpdateActions, ShowCurrentLine and the idle
    // update into no-ops.
    delete C.GridLog;
    C.GridLog = nullptr;
    // The session and the filter bar hold the list and the filter: they go first.
    delete FSession;
    // Logging, HasReader and ReaderEnded test this pointer and may still be called after the
    // deletion.
    FSession = nullptr;
    delete FFilterBar;
    FFilterBar = nullptr;
    // The list goes before the filter it points to.
    FDisplayLogLineList.reset();
    FLimitSize.reset();
    FLogFilter.reset();
}

// Auto scroll, font size and style name are not written here, since they are stored at the moment
// they change.
void TfrmMain::StoreSettings()
{
    TIniManager &Ini = *IniManager();
    // A window that was never laid out has no height of its own to store.
    if (FFrame->WasShown())
        Ini.SetTopHeight(static_cast<float>(C.LayoutOpeBase->height()));
    Ini.SetMainFormPlacement(CaptureWindowPlacement(*this));
    FFilterBar->Store(Ini);
    Ini.SetFilterBody(C.ActionFilterBody->isChecked());
    Ini.SetFilterPackageName(C.ActionFilterPackageName->isChecked());
    Ini.SetTitleTime(C.ActionLogGriidColumnTime->isChecked());
    Ini.SetTitlePID(C.ActionLogGriidColumnPID->isChecked());
    Ini.SetTitleTID(C.ActionLogGriidColumnTID->isChecked());
    Ini.SetTitleLevel(C.ActionLogGriidColumnLevel->isChecked());
    Ini.SetTitleAppName(C.ActionLogGriidColumnAppName->isChecked());
    Ini.SetTitleBody(C.ActionLogGriidColumnBody->isChecked());
}

QString TfrmMain::CurrentDeviceId() const
{
    return FFrame->DeviceRow().CurrentDeviceId();
}

const TADBDeviceArray &TfrmMain::DeviceList() const
{
    return FFrame->DeviceRow().DeviceList();
}

QWidget *TfrmMain::ShowStatusBar(const QString &Msg)
{
    return FFrame->ShowStatusBar(Msg);
}

void TfrmMain::StartGetDevice()
{
    FFrame->DeviceRow().StartGetDevice();
}

// False once the session has been deleted, so callers need no test of their own during the
// teardown.
bool TfrmMain::Logging() const
{
    return FSession != nullptr && FSession->Logging();
}

bool TfrmMain::DarkIcons() const
{
    return FFrame->DarkIcons();
}

// Not the same as Logging: the reader and the logging flag are kept apart in the session, and the
// reader is dropped when adb ends by itself.
bool TfrmMain::HasReader() const
{
    return FSession != nullptr && FSession->HasReader();
}

// Also frees the splitter handle locked by FormCreate. ShowVersionPanel does not lock it again.
void TfrmMain::ShowDetailMemo()
{
    C.LayoutDetail->setCurrentWidget(C.memoBody);
    C.splitterLog->handle(1)->setEnabled(true);
}

void TfrmMain::ShowVersionPanel()
{
    C.LayoutDetail->setCurrentWidget(C.pnlVersion);
}

void TfrmMain::ResetCaption()
{
    FSession->ResetCaption();
}

// One button for both directions, with the logging state deciding. The index is -1 when no device
// is selected, and then nothing happens, not even the switch to the memo.
void TfrmMain::btnLogcatClick()
{
    if (C.cmbbxMachines->currentIndex() < 0)
        return;
    ShowDetailMemo();
    ResetCaption();
    if (Logging())
        StopLogcat();
    else
        StartLogcat();
}

// The list is emptied and a pending load cancelled before the reader starts, so the new session's
// lines are not mixed with older ones.
void TfrmMain::StartLogcat()
{
    FDisplayLogLineList->ClearLog();
    // A file still being read would have been loaded before this clear.
    if (FLogCommands)
        FLogCommands->CancelLoading();
    FSession->Start(IniManager()->ADBPath(), CurrentDeviceId());
    SetLogging(true);
}

// Lines may still arrive afterwards, as a stopped reader can hand over the rest of its pipe.
// ReceiveLine and ReceiveLines therefore look at the tag and not at the logging state.
void TfrmMain::StopLogcat()
{
    FSession->Stop();
    SetLogging(false);
}

void TfrmMain::SetLogging(bool Value)
{
    FSession->SetLogging(Value);
    // The device cannot be changed during a session, which belongs to the one it was started with.
    C.cmbbxMachines->setEnabled(!Value);
    C.btnReload->setEnabled(C.cmbbxMachines->isEnabled());
    UpdateSessionButton();
}

void TfrmMain::UpdateSessionButton()
{
    const bool On = Logging();
    C.btnLogcat->setText(On ? TextStop : TextLogcat);
    SetImageIndex(C.btnLogcat, On ? IconStop : IconLogcat);
    // The image is looked up again from the index just set. ApplyIcons relies on this when the
    // icon set changes.
    SetButtonsImages(QList<QAbstractButton *>{C.btnLogcat}, FFrame->Images());
}

// Clears the view and leaves a running session going, so new lines keep coming in.
void TfrmMain::btnLogClearClick()
{
    FDisplayLogLineList->ClearLog();
    if (FLogCommands)
        FLogCommands->CancelLoading();
    ResetCaption();
    const QString DeviceId = CurrentDeviceId();
    const QString AdbPath = IniManager()->ADBPath();
    // Empties the device's own log buffer too. Without a selected device or an existing adb file,
    // only the window's list is cleared.
    if (!DeviceId.isEmpty() && IsExistingFile(AdbPath))
        RunOneShot(AdbPath, QStringLiteral("-s %1 logcat -c").arg(ArgumentText(DeviceId)));
}

// The level check boxes are read into the filter before the line is added. The session file then
// gets the line as it came, whether or not the filter shows it.
void TfrmMain::ReceiveLine(int Tag, const QString &Line)
{
    if (Tag != LogcatTag)
        return;
    UpdateLevelFilter();
    FDisplayLogLineList->AddLine(Line);
    FSession->Record({Line});
}

void TfrmMain::ReceiveLines(int Tag, const QStringList &Lines)
{
    if (Tag != LogcatTag)
        return;
    // The check boxes cannot change inside one batch, so the level set is read once.
    UpdateLevelFilter();
    FDisplayLogLineList->AddLines(Lines);
    FSession->Record(Lines);
}

void TfrmMain::FinishReadLine(int Tag)
{
    qDebug().noquote() << QStringLiteral("TfrmMain.FinishReadLine %1").arg(Tag);
    // Reader thread: only a queued note to the window, which Qt drops once the window is gone.
    InvokeInOrder(
        this, [this] { ReaderEnded(); }, Qt::QueuedConnection);
}

// Runs on the main thread from the queued note, which may be delivered when the session is already
// gone.
void TfrmMain::ReaderEnded()
{
    if (FSession != nullptr)
        FSession->ReaderEnded();
}

// Done is cleared when records remain, which asks for another idle round, and is otherwise left
// alone so that a request by another handler is not overwritten.
void TfrmMain::IdleUpdateDisplayLogEvent(QObject * /*Sender*/, bool &Done)
{
    if (IdleUpdateDisplayLog())
        Done = false;
}

// The session refers to the grid, so both have to exist; with either gone this reports that
// nothing remains.
bool TfrmMain::IdleUpdateDisplayLog()
{
    return FSession != nullptr && C.GridLog != nullptr && FSession->IdleUpdateDisplayLog();
}

void TfrmMain::FinishDisplayLog()
{
    if (FSession != nullptr && C.GridLog != nullptr)
        FSession->FinishDisplayLog();
}

void TfrmMain::UpdateLevelFilter()
{
    FFilterBar->UpdateLevelFilter();
}

// Also the way back from the process window, whose callback calls this with the chosen PID.
void TfrmMain::FilterByPID(const QString &PID)
{
    FFilterBar->FilterByPID(PID);
}

void TfrmMain::ApplyFilter()
{
    FFilterBar->ApplyFilter();
}

void TfrmMain::ClearFilter()
{
    FFilterBar->ClearFilter();
}

void TfrmMain::ResetDisplayLog()
{
    FFilterBar->ResetDisplayLog();
}

QStringList TfrmMain::AppNameHistory() const
{
    return FFilterBar->AppNameHistory();
}

void TfrmMain::ActionShowPIDExecute()
{
    const RowIndex Row = C.GridLog->CurrentRow();
    // The action is enabled as soon as there are rows, which does not mean that one of them is
    // current.
    if (Row.IsValid())
        FFilterBar->FilterByPID(C.GridLog->GetLogLineByRow(Row).PId());
}

void TfrmMain::ActionShowAppNameExecute()
{
    const RowIndex Row = C.GridLog->CurrentRow();
    if (Row.IsValid())
        FFilterBar->FilterByAppName(C.GridLog->GetLogLineByRow(Row).App());
}

// The session button is left out of the list, as its image depends on the logging state;
// UpdateSessionButton picks it below.
void TfrmMain::ApplyIcons(bool ADark)
{
    SetButtonsImages(QList<QAbstractButton *>{C.btnReload, C.btnLogClear, C.btnFilter, C.btnFilterClear},
                     FFrame->Images());
    C.cmbbxAppName->SetDark(ADark);
    UpdateSessionButton();
}

// Keeps the menu and the combo box in step, which works because both list the styles in the same
// order and share the index.
void TfrmMain::StyleChanged(int AStyleIndex)
{
    const QList<QAction *> StyleItems = C.menuPrefStyle->actions();
    for (int i = 0; i < StyleItems.size(); ++i)
        StyleItems[i]->setChecked(i == AStyleIndex);
    if (AStyleIndex >= 0 && AStyleIndex < C.cmbbxStyle->count()) {
        // Setting the index would otherwise emit a change signal and lead back into the style
        // change.
        const QSignalBlocker Blocker(C.cmbbxStyle);
        C.cmbbxStyle->setCurrentIndex(AStyleIndex);
        // Stored by name, which FormCreate looks up with an exact, case-sensitive match at the
        // next start.
        IniManager()->SetStyleName(C.cmbbxStyle->currentText());
    }
    ApplyStyleLook();
}

// Brings icons, labels, level colours and separators in line with the current style. The flag
// stops a nested call, since this is also the frame's look-changed hook and the work here touches
// the look.
void TfrmMain::ApplyStyleLook()
{
    if (FApplyingStyleLook || FFilterBar == nullptr)
        return;
    FApplyingStyleLook = true;
    // The text colour stands for the whole style: the frame picks the icon set from it, and the
    // separators are filled with it.
    const quint32 Text = GetStyledTextColor(FFilterBar->StyleProbe());
    ApplyIcons(FFrame->PickIcons(QColor::fromRgba(Text)));
    // A new style resets the labels' look; the pending marks go on top again.
    FFilterBar->UpdateFilterLabel();
    FFilterBar->UpdatePidTidLabels();
    // Makes sure the style has been applied to the box before its palette is read in the next
    // line.
    C.grpbxFilter->ensurePolished();
    FFilterBar->ShowLevelColorsOn(C.grpbxFilter->palette().color(QPalette::Window));
    SetRectanglesFill({C.ldSep, C.ldSep2}, Text);
    FApplyingStyleLook = false;
}

// Called periodically and after a device reload, so it polls the state instead of following each
// change. The first test covers calls made during the teardown.
void TfrmMain::UpdateActions()
{
    if (!C.GridLog || !FLogCommands)
        return;
    const bool HasRows = C.GridLog->RowCount() > 0;
    C.ActionFind->setEnabled(FLogCommands->CanFind());
    C.ActionFindNext->setEnabled(FLogCommands->CanFindNext());
    C.ActionFindPrev->setEnabled(FLogCommands->CanFindNext());
    C.ActionEditGoto->setEnabled(FLogCommands->CanGotoLine());
    C.ActionSelectAll->setEnabled(FLogCommands->CanSelectAll());
    C.ActionEditCopy->setEnabled(FLogCommands->CanCopy());
    C.ActionEditCopyAs->setEnabled(FLogCommands->CanCopy());
    C.ActionShowPID->setEnabled(HasRows);
    C.ActionShowAppName->setEnabled(HasRows);
    C.ActionToolsProcesses->setEnabled(CanShowProcesses());
    if (TCommonActioniModule *Tools = CommonActioniModule())
        Tools->UpdateActions();
    if (FCrashJump)
        FCrashJump->UpdateActions();
    if (FAppFollowBar)
        FAppFollowBar->UpdateActions();
}

// Gives -1, the value ShowCurrentLine also sets for no row, when the commands no longer exist.
int TfrmMain::FindPos() const
{
    return FLogCommands ? FLogCommands->FindPos() : -1;
}

bool TfrmMain::CanShowProcesses() const
{
    return IsExistingFile(IniManager()->ADBPath()) && !CurrentDeviceId().isEmpty();
}

// Tests again, because the adb file or the device may have gone since UpdateActions last enabled
// the action.
void TfrmMain::ActionToolsProcessesExecute()
{
    if (!CanShowProcesses())
        return;
    // The callback may be called after the window has been destroyed; the QPointer is null by then
    // and the PID is dropped.
    QPointer<TfrmMain> Self(this);
    CreateProcessForm(this, IniManager()->ADBPath(), CurrentDeviceId(), [Self](const QString &APID) {
        if (Self)
            Self->FilterByPID(APID);
    });
}

// Used both for writing the session files and for finding an unfinished one, so the two cannot
// drift apart.
QString TfrmMain::SessionsFolder() const
{
    return TSessionFolder::InDataFolder(IniManager()->Folder());
}

void TfrmMain::OfferUnfinishedSession()
{
    if (FLogCommands == nullptr)
        return;
    AskToOpenUnfinishedSession(*this, SessionsFolder(), [this](const QString &APath) {
        // As File > Load does with the file chosen.
        ShowDetailMemo();
        FSession->SetFileCaption(APath);
        // A running session would go on adding its lines to those of the file.
        if (Logging())
            StopLogcat();
        UpdateLevelFilter();
        FLogCommands->StartLoading(APath);
    });
}

// The callback gets the chosen file name and prepares the window: new caption, session stopped,
// level filter read again.
void TfrmMain::ActionFileLoadExecute()
{
    ShowDetailMemo();
    FLogCommands->Load([this](const QString &AFileName) {
        FSession->SetFileCaption(AFileName);
        if (Logging())
            StopLogcat();
        UpdateLevelFilter();
    });
}

// Ties the find position to the current row, so a search goes on from the row the user chose.
// Without a valid row the position becomes -1 and the memo is emptied.
void TfrmMain::ShowCurrentLine()
{
    if (!C.GridLog || !FLogCommands)
        return;
    const RowIndex Row = C.GridLog->CurrentRow();
    if (!Row.IsValid()) {
        FLogCommands->SetFindPos(-1);
        C.memoBody->clear();
        return;
    }
    FLogCommands->SetFindPos(Row.Value);
    C.memoBody->setPlainText(C.GridLog->CurrentDetailText());
}

void TfrmMain::edtHighlightTextChange()
{
    C.GridLog->SetHighlightText(C.edtHighlightText->text());
    // The grid is a scroll area and paints on its viewport, so the repaint has to be asked for
    // there.
    C.GridLog->viewport()->update();
}

// The states are passed by position, in the order time, PID, TID, level, app name, body.
void TfrmMain::ApplyColumnVisibility()
{
    C.GridLog->SetColumnVisible(C.ActionLogGriidColumnTime->isChecked(), C.ActionLogGriidColumnPID->isChecked(),
                                C.ActionLogGriidColumnTID->isChecked(), C.ActionLogGriidColumnLevel->isChecked(),
                                C.ActionLogGriidColumnAppName->isChecked(), C.ActionLogGriidColumnBody->isChecked());
}

void TfrmMain::ActionChangeEnableAutoScrollExecute()
{
    IniManager()->SetEnableAutoScroll(C.ActionChangeEnableAutoScroll->isChecked());
    // Read back from the settings, so the grid uses the value that was stored.
    C.GridLog->SetEnableAutoScroll(IniManager()->EnableAutoScroll());
}

// AFontSize is the stored total of size steps, not a size in points. The timer has the window as
// its context, so the call is dropped if the window goes first.
void TfrmMain::SetGridFontSize(int AFontSize)
{
    // Applied once the window has been built, like a deferred step of the creation.
    QTimer::singleShot(0, this, [this, AFontSize] {
        // ChangeGridFontSize adds to the stored value, so that is zeroed first: a stored 2 becomes
        // 0 + 2 = 2, where it would otherwise grow to 4 at this start.
        IniManager()->SetGridFontSize(0);
        ChangeGridFontSize(AFontSize);
    });
}

// Adds Delta to the stored total and passes the grid that total, not the step: with 2 stored,
// Larger stores 3 and the grid gets 3.
void TfrmMain::ChangeGridFontSize(int Delta)
{
    TIniManager &Ini = *IniManager();
    Ini.SetGridFontSize(Ini.GridFontSize() + Delta);
    C.GridLog->ChangeFontSize(Ini.GridFontSize());
    // After the grid's change, so that the memo takes the size the grid really ended up with.
    C.memoBody->SetFontSize(C.GridLog->FontSize());
}
