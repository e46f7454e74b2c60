#pragma once

#include "uAAPTUtils.h"
#include "uADBDevice.h"
#include "uSkiffwayTask.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>

class QAction;
class QComboBox;
class QDragMoveEvent;
class QDropEvent;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class TApplicationFrame;
class TFormStyleSetting;
class TMemo;

// Skiffway's one window: a device, aapt and an APK, and the four tasks (list the APK's
// contents, install, launch, install and launch) whose tool output goes into the log.
// The tasks run on workers of the task runner and reach the window only through
// hand-backs to the main thread.
class TfrmSkiffway : public QMainWindow {
    Q_OBJECT
public:
    // AArguments: the program's arguments after its name; the first one is the serial of
    // the device to select at the first device load.
    explicit TfrmSkiffway(const QStringList &AArguments = DefaultArguments(), QWidget *AParent = nullptr);
    ~TfrmSkiffway() override;

    static QStringList DefaultArguments();

    // Starts an install/launch task (AType: TSkiffwayTaskType bits).
    void Run(int AType);
    // Appends one entry to the log (several lines when it holds line breaks). Main thread.
    void AddLog(const QString &ALog);
    // The eight input controls, in their order. Main thread.
    void SetControlEnabled(bool AEnabled);
    // The busy mark; when it goes while a close was asked for, the close is queued.
    void SetDOSExecuting(bool AExecuting);
    [[nodiscard]] bool DOSExecuting() const { return FDOSExecuting; }
    void StartGetDevice();
    [[nodiscard]] QString CurrentDeviceId() const;
    [[nodiscard]] const TADBDeviceArray &DeviceList() const;
    QWidget *ShowStatusBar(const QString &Msg);
    void StyleChanged(int AStyleIndex);
    // The reload icons (and the browse buttons') of the light or dark set, by the label's text.
    void ApplyStyleIcons();
    [[nodiscard]] bool CanRunTask() const;
    void ChangeMemoFontSize(int ADelta);
    [[nodiscard]] bool DeviceExists(const QString &ASerialNo) const;
    void SuggestAaptPath();
    void SelectStyle(const QString &AStyleName);
    // Presets the dialog, runs it and on OK puts the chosen file into AEdit.
    void BrowseFile(QFileDialog *ADialog, QLineEdit *AEdit, const QString &AFileName, const QString &AInitialDir);
    // The periodic update pass of the actions.
    void UpdateActions();

    void menuPrefAdbClick();
    void btnReloadClick();
    void ActionListContentsExecute();
    void EllipsesEditButtonAAPTPathClick();
    void EllipsesEditButtonApkPathClick();
    void edtApkPathDragOver(QDragMoveEvent *AEvent);
    void edtApkPathDragDrop(QDropEvent *AEvent);

    QLabel *LabelTargetDevice = nullptr;
    QComboBox *ComboBoxTargetDevice = nullptr;
    QPushButton *btnReload = nullptr;
    QProgressBar *AniIndicatorReload = nullptr;
    QLabel *LabelAAPTPath = nullptr;
    QLineEdit *edtAAPTPath = nullptr;
    QAction *EllipsesEditButtonAAPTPath = nullptr;
    QLabel *LabelApkPath = nullptr;
    QLineEdit *edtApkPath = nullptr;
    QAction *EllipsesEditButtonApkPath = nullptr;
    QPushButton *ButtonListContents = nullptr;
    QPushButton *ButtonInstallOnly = nullptr;
    QPushButton *ButtonLaunchOnly = nullptr;
    QPushButton *ButtonRun = nullptr;
    QProgressBar *AniIndicatorRun = nullptr;
    QLabel *lblLog = nullptr;
    TMemo *MemoLog = nullptr;
    QFileDialog *dlgOpenAapt = nullptr;
    QFileDialog *dlgOpenApk = nullptr;

    QAction *ActionListContents = nullptr;
    QAction *ActionInstallOnly = nullptr;
    QAction *ActionLaunchOnly = nullptr;
    QAction *ActionInstallLaunch = nullptr;
    QAction *ActionFontSizeLarger = nullptr;
    QAction *ActionFontSizeSmaller = nullptr;
    QAction *ActionFontSizeDefault = nullptr;
    QAction *ActionFileClose = nullptr;

    QMenu *menuFile = nullptr;
    QAction *menuFileSetApkPath = nullptr;
    QMenu *menuPref = nullptr;
    QAction *menuPrefAdb = nullptr;
    QAction *ActionPreferenceRefresh = nullptr;
    QMenu *menuPrefStyle = nullptr;
    QMenu *menuPrefFontSize = nullptr;
    QAction *menuPrefSetAaptPath = nullptr;
    QMenu *menuTools = nullptr;
    QMenu *menuHelp = nullptr;

protected:
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildControls();
    void BuildPathRows(QGridLayout &AGrid, QWidget *AParent);
    void BuildTaskRow(QVBoxLayout &AContent, QWidget *AParent);
    void BuildLog(QVBoxLayout &AContent, QWidget *AParent);
    void ConnectActions();
    void FormCreate();
    void BindTools();
    void CreateStyleSetting();
    void FormDestroy();
    bool FormCloseQuery();
    void FormClose();
    void StartTask(const TSkiffwayTask &ATask, const QPointer<QWidget> &AStatusBar);
    void EndTask(const QPointer<QWidget> &AStatusBar);
    void SetRunIndicator(bool ARunning);
    void SyncTaskButtons();
    [[nodiscard]] QList<QWidget *> InputControls() const;

    TApplicationFrame *FFrame = nullptr;
    QStringList FArguments;
    // Read and written from task workers as well as the main thread.
    std::atomic<bool> FDOSExecuting{false};
    std::atomic<bool> FFormCloseQuery{false};
    QString FDeviceId;
    float FMemoDefaultFontSize = 12;
    TFormStyleSetting *FFormStyleSetting = nullptr;
};
