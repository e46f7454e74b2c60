#pragma once

#include "uADBDevice.h"
#include "uDisplayLogLineList.h"
#include "uLogIndex.h"
#include "uReadADB.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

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
class QTimer;
class QVBoxLayout;
class TFindDialog;
class TLimitSize;
class TLogFilter;
class TLogCommands;
class TLogGrid;
class TMemo;

// Quillon's main window: the device selector, the logcat session, the filter bar, the log
// grid with its detail memo, and the commands that work on the grid.
// Every method runs on the main thread, except FinishReadLine (reader thread).
class TfrmMain : public QMainWindow, public IFormMain
{
    Q_OBJECT
public:
    // The reader's tag of the logcat session; reports with other tags are ignored.
    static constexpr int LogcatTag = 1;
    static constexpr int MinWidth = 760;
    static constexpr int MinHeight = 300;

    explicit TfrmMain(QWidget* AParent = nullptr);
    ~TfrmMain() override;

    // IFormMain.
    void ReceiveLine(int Tag, const QString& Line) override;
    void ReceiveLines(int Tag, const QStringList& Lines) override;
    void FinishReadLine(int Tag) override;

    // The DeviceId of the selected device, or empty.
    [[nodiscard]] QString CurrentDeviceId() const;
    // A bar at the window's very bottom showing Msg; the caller hides and deletes it.
    QWidget* ShowStatusBar(const QString& Msg);
    void StartGetDevice();
    void ShowDetailMemo();
    void ShowVersionPanel();
    void ResetCaption();
    void StartLogcat();
    void StopLogcat();
    void SetLogging(bool Value);
    void UpdateLevelFilter();
    void StyleChanged(int AStyleIndex);

    // Filter bar.
    void FilterByPID(const QString& PID);
    void ApplyFilter();
    void ClearFilter();
    void ResetDisplayLog();
    void SetLabelMarked(QLabel* Label, bool Marked);
    void UpdateFilterLabel();
    void UpdatePidTidLabels();

    // Grid handlers that live in the window.
    void ShowCurrentLine();
    void ChangeGridFontSize(int Delta);
    void ApplyColumnVisibility();

    // The enabled and checked states of the actions; runs from a periodic pass.
    void UpdateActions();

    [[nodiscard]] bool Logging() const { return FLogging; }
    // Whether the buttons carry the icon set for dark styles.
    [[nodiscard]] bool DarkIcons() const { return FDarkIcons; }
    // Whether the window still holds a reader it may stop (false once adb ended by itself).
    [[nodiscard]] bool HasReader() const { return FReadADBThread != nullptr; }
    [[nodiscard]] const TADBDeviceArray& DeviceList() const { return FADBDeviceList; }
    [[nodiscard]] TDisplayLogLineList& DisplayLogLineList() const { return *FDisplayLogLineList; }
    [[nodiscard]] TLogFilter& LogFilter() const { return *FLogFilter; }
    [[nodiscard]] int FindPos() const;
    // The Edit and File commands on the grid (find, go to, copy, load, save).
    [[nodiscard]] TLogCommands& LogCommands() const { return *FLogCommands; }
    // A file exists at the adb path and a device is selected.
    [[nodiscard]] bool CanShowProcesses() const;
    // The application-name history, most recent first.
    [[nodiscard]] QStringList AppNameHistory() const;
    // The idle update: filters the records added since the last one and refreshes the grid,
    // in steps of about 20 ms so a re-filter of millions of records leaves the window
    // responsive; returns whether untested records remain (the idle handler then asks
    // for another pass at once).
    bool IdleUpdateDisplayLog();
    // Tests every untested record now, for the commands that need all rows.
    void FinishDisplayLog();

    // Controls, named as in the form (also their object names).
    QWidget* LayoutOpeBase = nullptr;
    QLabel* lblDevices = nullptr;
    QComboBox* cmbbxMachines = nullptr;
    QPushButton* btnReload = nullptr;
    QProgressBar* AniIndicatorReload = nullptr;
    QPushButton* btnLogcat = nullptr;
    QPushButton* btnLogClear = nullptr;
    QPushButton* btnExit = nullptr;
    QGroupBox* grpbxFilter = nullptr;
    QCheckBox* chbxVerbose = nullptr;
    QCheckBox* chbxDebug = nullptr;
    QCheckBox* chbxInfo = nullptr;
    QCheckBox* chbxWarn = nullptr;
    QCheckBox* chbxError = nullptr;
    QCheckBox* chbxFatal = nullptr;
    QFrame* ldVerbose = nullptr;
    QFrame* ldDebug = nullptr;
    QFrame* ldInfo = nullptr;
    QFrame* ldWarn = nullptr;
    QFrame* ldError = nullptr;
    QFrame* ldFatal = nullptr;
    QLabel* lblHighlightText = nullptr;
    QLineEdit* edtHighlightText = nullptr;
    QLabel* lblPid = nullptr;
    QLineEdit* edtPID = nullptr;
    QLabel* lblTID = nullptr;
    QLineEdit* edtTID = nullptr;
    QLabel* lblFilter = nullptr;
    QLineEdit* cmbbxAppName = nullptr;
    QAction* DropDownEditButtonAppName = nullptr;
    QPushButton* btnFilter = nullptr;
    QPushButton* btnFilterClear = nullptr;
    QFrame* PopupAppName = nullptr;
    QListWidget* ListBoxAppName = nullptr;
    QMenu* popupMenuFilter = nullptr;
    QStackedWidget* LayoutDetail = nullptr;
    TMemo* memoBody = nullptr;
    QWidget* pnlVersion = nullptr;
    QWidget* pnlVersionPlate = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblStyle = nullptr;
    QComboBox* cmbbxStyle = nullptr;
    QFrame* ldSep = nullptr;
    QFrame* ldSep2 = nullptr;
    QSplitter* splitterLog = nullptr;
    TLogGrid* GridLog = nullptr;
    QMenu* PopupMenuGridLog = nullptr;
    QMenu* popupTitleBar = nullptr;

    // Menus.
    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuPref = nullptr;
    QMenu* menuPrefFontSize = nullptr;
    QMenu* menuPrefStyle = nullptr;
    QMenu* menuTools = nullptr;
    QMenu* menuHelp = nullptr;
    QAction* menuPrefAdb = nullptr;

    // Actions.
    QAction* ActionFileExit = nullptr;
    QAction* ActionFileLoad = nullptr;
    QAction* ActionFileSave = nullptr;
    QAction* ActionPreferenceRefresh = nullptr;
    QAction* ActionPreferenceResetADB = nullptr;
    QAction* ActionFind = nullptr;
    QAction* ActionFindNext = nullptr;
    QAction* ActionFindPrev = nullptr;
    QAction* ActionEditGoto = nullptr;
    QAction* ActionEditCopy = nullptr;
    QAction* ActionEditCopyAs = nullptr;
    QAction* ActionSelectAll = nullptr;
    QAction* ActionToolsProcesses = nullptr;
    QAction* ActionShowPID = nullptr;
    QAction* ActionShowAppName = nullptr;
    QAction* ActionFilterPackageName = nullptr;
    QAction* ActionFilterBody = nullptr;
    QAction* ActionChangeEnableAutoScroll = nullptr;
    QAction* ActionFontSizeLarger = nullptr;
    QAction* ActionFontSizeSmaller = nullptr;
    QAction* ActionFontSizeDefault = nullptr;
    QAction* ActionLogGriidColumnTime = nullptr;
    QAction* ActionLogGriidColumnPID = nullptr;
    QAction* ActionLogGriidColumnTID = nullptr;
    QAction* ActionLogGriidColumnLevel = nullptr;
    QAction* ActionLogGriidColumnAppName = nullptr;
    QAction* ActionLogGriidColumnBody = nullptr;
    // The menu entries bound to the filter actions.
    QAction* menuFilterPackageName = nullptr;
    QAction* menuFilterBody = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void BuildMenus();
    void BuildControls();
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void MakeIcons();
    void ApplyIcons(bool ADark);
    // Steps of a style change that follow from the style's text colour.
    void ApplyStyleLook();
    void UpdateSessionButton();

    void btnReloadClick();
    void btnLogcatClick();
    void btnLogClearClick();
    void menuPrefAdbClick();
    void ReaderEnded();
    void CheckReaderEnded(const std::weak_ptr<TReadADB>& AReader, int ATriesLeft);
    void IdleUpdateDisplayLogEvent(QObject* Sender, bool& Done);
    // After an update step: the grid's rules that one whole update would have applied.
    void DisplayLogStepped(bool AWasAtLastRow, bool AMore);
    void KeepNotedRecordInView(bool AMore);
    void ForgetEndedReaders();
    void WaitForReaders();

    // Filter bar handlers.
    void FilterCheckBoxClick();
    void edtPIDChange();
    void edtTIDChange();
    void cmbbxAppNameChange();
    void DropDownEditButtonAppNameClick();
    void ListBoxAppNameClick();
    void ActionFilterPackageNameExecute();
    void ActionShowPIDExecute();
    void ActionShowAppNameExecute();
    void btnFilterClick() { ApplyFilter(); }
    void btnFilterClearClick() { ClearFilter(); }
    void StoreAppNameHistory();

    // Grid handlers.
    void gridLogClick() { ShowCurrentLine(); }
    void edtHighlightTextChange();
    void ActionLogGriidColumnTimeExecute();
    void ActionChangeEnableAutoScrollExecute();
    void SetGridFontSize(int AFontSize);

    // Command handlers.
    void ActionFileLoadExecute();
    void ActionToolsProcessesExecute();

    bool FIsFirstActivate = true;
    bool FWasShown = false;
    std::shared_ptr<TReadADB> FReadADBThread;
    bool FLogging = false;
    TADBDeviceArray FADBDeviceList;
    std::unique_ptr<TLogFilter> FLogFilter;
    std::unique_ptr<TDisplayLogLineList> FDisplayLogLineList;
    std::unique_ptr<TLimitSize> FLimitSize;
    std::unique_ptr<TLogCommands> FLogCommands;
    float FGridDefaultFontSize = 12;

    // Readers stopped or ended that may still report; the window waits for them when it goes.
    std::vector<std::shared_ptr<TReadADB>> FOldReaders;
    std::array<QIcon, 7> FIcons;
    std::array<QIcon, 7> FIconsDark;
    bool FDarkIcons = false;
    bool FApplyingStyleLook = false;
    bool FStyleLookPending = false;
    QVBoxLayout* FStatusArea = nullptr;
    QTimer* FActionUpdateTimer = nullptr;
    bool FIdleRegistered = false;
    TUpdateStepBudget FUpdateBudget;
    // A re-filter from the first record is running and the current row is its last row,
    // as the grid makes it after a clear: it stays on the last row as the rows grow.
    bool FFollowRefilter = false;
    // The record that the filter clear brings into view once its row is known, and the
    // clear of the rows it belongs to.
    RecordIndex FKeepRecord = NoRecord;
    std::uint64_t FKeepGeneration = 0;
};

// The row that shows ARecord, or the row of the next shown record after it (the last row
// when none follows); none without rows.
RowIndex RowOfRecord(const TDisplayLogLineList& AList, RecordIndex ARecord);

// The application-name history rule: Text (when not empty) moves to the top, replacing
// the first entry equal to it with ASCII letter case ignored; at most MaxCount entries.
void AddAppNameHistory(QStringList& AHistory, const QString& AText, int AMaxCount = 20);
