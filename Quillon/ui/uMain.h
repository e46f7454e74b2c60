#pragma once

#include "uADBDevice.h"
#include "uDisplayLogLineList.h"
#include "uFilterBar.h"
#include "uLogcatSession.h"
#include "uLogIndex.h"
#include "uReadADB.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QStackedWidget;
class TAppFollowBar;
class TApplicationFrame;
class TCrashJump;
class TDeviceRow;
class TDropDownEdit;
class TFilterBar;
class TFormStyleSetting;
class TLimitSize;
class TLogFilter;
class TLogCommands;
class TLogcatSession;
class TLogGrid;
class TMemo;

// The controls, menus and actions of the main window, named as in the form (also their
// object names), the filter bar's among them; the window's parts own them.
struct TMainControls : TFilterBarControls {
    QWidget *LayoutOpeBase = nullptr;
    QLabel *lblDevices = nullptr;
    QComboBox *cmbbxMachines = nullptr;
    QPushButton *btnReload = nullptr;
    QProgressBar *AniIndicatorReload = nullptr;
    QPushButton *btnLogcat = nullptr;
    QPushButton *btnLogClear = nullptr;
    QPushButton *btnExit = nullptr;
    QAction *DropDownEditButtonAppName = nullptr;
    QFrame *PopupAppName = nullptr;
    QListWidget *ListBoxAppName = nullptr;
    QStackedWidget *LayoutDetail = nullptr;
    TMemo *memoBody = nullptr;
    QWidget *pnlVersion = nullptr;
    QWidget *pnlVersionPlate = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblStyle = nullptr;
    QComboBox *cmbbxStyle = nullptr;
    QFrame *ldSep = nullptr;
    QFrame *ldSep2 = nullptr;
    QSplitter *splitterLog = nullptr;
    TLogGrid *GridLog = nullptr;
    QMenu *PopupMenuGridLog = nullptr;
    QMenu *popupTitleBar = nullptr;

    // Menus.
    QMenu *menuFile = nullptr;
    QMenu *menuEdit = nullptr;
    QMenu *menuPref = nullptr;
    QMenu *menuPrefFontSize = nullptr;
    QMenu *menuPrefStyle = nullptr;
    QMenu *menuTools = nullptr;
    QMenu *menuHelp = nullptr;
    QAction *menuPrefAdb = nullptr;

    // Actions.
    QAction *ActionFileExit = nullptr;
    QAction *ActionFileLoad = nullptr;
    QAction *ActionFileSave = nullptr;
    QAction *ActionPreferenceRefresh = nullptr;
    QAction *ActionPreferenceResetADB = nullptr;
    QAction *ActionFind = nullptr;
    QAction *ActionFindNext = nullptr;
    QAction *ActionFindPrev = nullptr;
    QAction *ActionEditGoto = nullptr;
    QAction *ActionEditCopy = nullptr;
    QAction *ActionEditCopyAs = nullptr;
    QAction *ActionSelectAll = nullptr;
    QAction *ActionToolsProcesses = nullptr;
    QAction *ActionShowPID = nullptr;
    QAction *ActionShowAppName = nullptr;
    QAction *ActionFilterPackageName = nullptr;
    QAction *ActionFilterBody = nullptr;
    QAction *ActionChangeEnableAutoScroll = nullptr;
    QAction *ActionFontSizeLarger = nullptr;
    QAction *ActionFontSizeSmaller = nullptr;
    QAction *ActionFontSizeDefault = nullptr;
    QAction *ActionLogGriidColumnTime = nullptr;
    QAction *ActionLogGriidColumnPID = nullptr;
    QAction *ActionLogGriidColumnTID = nullptr;
    QAction *ActionLogGriidColumnLevel = nullptr;
    QAction *ActionLogGriidColumnAppName = nullptr;
    QAction *ActionLogGriidColumnBody = nullptr;
    // The menu entries bound to the filter actions.
    QAction *menuFilterPackageName = nullptr;
    QAction *menuFilterBody = nullptr;
};

// Quillon's main window: composes the shared frame (device row, status bars, adb check,
// Preference menu, icons), the filter bar, the logcat session and the grid commands, and
// wires them to its controls and menus.
// Every method runs on the main thread, except FinishReadLine (reader thread).
class TfrmMain : public QMainWindow, public IFormMain {
    Q_OBJECT
public:
    // The reader's tag of the logcat session; reports with other tags are ignored.
    static constexpr int LogcatTag = TLogcatSession::LogcatTag;
    static constexpr int MinWidth = 760;
    static constexpr int MinHeight = 300;

    explicit TfrmMain(QWidget *AParent = nullptr);
    ~TfrmMain() override;

    // IFormMain.
    void ReceiveLine(int Tag, const QString &Line) override;
    void ReceiveLines(int Tag, const QStringList &Lines) override;
    void FinishReadLine(int Tag) override;

    [[nodiscard]] const TMainControls &Controls() const { return C; }

    // The DeviceId of the selected device, or empty.
    [[nodiscard]] QString CurrentDeviceId() const;
    // A bar at the window's very bottom showing Msg; the caller hides and deletes it.
    QWidget *ShowStatusBar(const QString &Msg);
    void StartGetDevice();
    void ShowDetailMemo();
    void ShowVersionPanel();
    void ResetCaption();
    void StartLogcat();
    void StopLogcat();
    void SetLogging(bool Value);
    void UpdateLevelFilter();
    // The style module's notice that the style at AStyleIndex was applied.
    void StyleChanged(int AStyleIndex);

    // Filter bar.
    void FilterByPID(const QString &PID);
    void ApplyFilter();
    void ClearFilter();
    void ResetDisplayLog();

    // Grid handlers that live in the window.
    void ShowCurrentLine();
    void ChangeGridFontSize(int Delta);
    void ApplyColumnVisibility();

    // The enabled and checked states of the actions; runs from a periodic pass.
    void UpdateActions();

    [[nodiscard]] bool Logging() const;
    // Whether the buttons carry the icon set for dark styles.
    [[nodiscard]] bool DarkIcons() const;
    // Whether the window still holds a reader it may stop (false once adb ended by itself).
    [[nodiscard]] bool HasReader() const;
    [[nodiscard]] const TADBDeviceArray &DeviceList() const;
    [[nodiscard]] TDisplayLogLineList &DisplayLogLineList() const { return *FDisplayLogLineList; }
    [[nodiscard]] TLogFilter &LogFilter() const { return *FLogFilter; }
    [[nodiscard]] int FindPos() const;
    // The Edit and File commands on the grid (find, go to, copy, load, save).
    [[nodiscard]] TLogCommands &LogCommands() const { return *FLogCommands; }
    // A file exists at the adb path and a device is selected.
    [[nodiscard]] bool CanShowProcesses() const;
    // The application-name history, most recent first.
    [[nodiscard]] QStringList AppNameHistory() const;
    // The idle update (TLogcatSession::IdleUpdateDisplayLog); returns whether untested
    // records remain.
    bool IdleUpdateDisplayLog();
    // Tests every untested record now, for the commands that need all rows.
    void FinishDisplayLog();
    // Next/previous crash and the app filter.
    [[nodiscard]] TCrashJump &CrashJump() const { return *FCrashJump; }
    [[nodiscard]] TAppFollowBar &AppFollowBar() const { return *FAppFollowBar; }
    // The logcat session (reader, idle update, session file).
    [[nodiscard]] TLogcatSession &Session() const { return *FSession; }

private:
    void BuildActions();
    void BuildMenus();
    void BuildPopupMenus();
    void ConnectActions();
    void BuildControls();
    void BuildDeviceRow(QWidget *AParent);
    void BuildDetail(QWidget *AParent);
    void BuildGrid();
    void CreateSession();
    void CreateLogTools();
    void StartPeriodicWork();
    void ConnectLogCommands();
    void RestoreSettings();
    void SetShortcuts();
    void FormCreate();
    void FormDestroy();
    void StoreSettings();
    void ApplyIcons(bool ADark);
    // Steps of a style change that follow from the style's text colour.
    void ApplyStyleLook();
    void UpdateSessionButton();

    void btnLogcatClick();
    void btnLogClearClick();
    void ReaderEnded();
    void IdleUpdateDisplayLogEvent(QObject *Sender, bool &Done);

    void ActionShowPIDExecute();
    void ActionShowAppNameExecute();
    void edtHighlightTextChange();
    void ActionChangeEnableAutoScrollExecute();
    void SetGridFontSize(int AFontSize);
    void ActionFileLoadExecute();
    // The data folder's "sessions" subfolder, where every logcat session is kept.
    [[nodiscard]] QString SessionsFolder() const;
    // At the first show: the last session, when a crash left it, is offered for a load.
    void OfferUnfinishedSession();
    void ActionToolsProcessesExecute();

    TMainControls C;
    TApplicationFrame *FFrame = nullptr;            // child of the window
    TFilterBar *FFilterBar = nullptr;               // child of the window
    TLogcatSession *FSession = nullptr;             // child of the window
    TFormStyleSetting *FFormStyleSetting = nullptr; // child of the window
    TCrashJump *FCrashJump = nullptr;               // child of the window
    TAppFollowBar *FAppFollowBar = nullptr;         // child of the window
    std::unique_ptr<TLogFilter> FLogFilter;
    std::unique_ptr<TDisplayLogLineList> FDisplayLogLineList;
    std::unique_ptr<TLimitSize> FLimitSize;
    std::unique_ptr<TLogCommands> FLogCommands;
    float FGridDefaultFontSize = 12;
    bool FApplyingStyleLook = false;
    bool FIdleRegistered = false;
};
