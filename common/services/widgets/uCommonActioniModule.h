#pragma once

#include "ApplicationType.h"
#include "uCommonActions.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The selected device's serial; "" when none is selected.
using TGetDeviceId = std::function<QString()>;
// Puts a status bar showing Msg on the main window and returns it; the caller owns it then.
using TAddStatusBarEvent = std::function<QWidget *(const QString &Msg)>;

// Shows a status bar with Msg at the very bottom of AOwner, below the bars already there:
// a QFrame "StatusBar" holding the label "StatusBarLabel", in the owner's "StatusBarArea"
// (made at the bottom of its central layout when the owner has none). Visible; owned by
// AOwner's widget tree; the caller hides and deletes it.
QWidget *CreateStatusBar(QWidget *AOwner, const QString &Msg);

// The actions that the suite's main windows share: Tools menu, Reset ADB of the Preference
// menu, Help menu. One per program, made by main() before the main window and owned by the
// application. Main thread only; the background work it starts hands back to the main
// thread only to remove its status bar.
class TCommonActioniModule : public QObject {
    Q_OBJECT
public:
    // The first module made becomes the process's CommonActioniModule() until it goes.
    explicit TCommonActioniModule(QObject *AParent = nullptr);
    ~TCommonActioniModule() override;

    // Hooks the main window sets when it is created.
    TGetDeviceId GetDevice;
    TAddStatusBarEvent OnAddStatusBar;
    // Opens the version window for a tool (the program sets ShowVersionWindow here).
    std::function<void(TApplicationType)> OnShowVersion;
    // Opens a document with the desktop's program for it; OpenWithAssociatedProgram by default.
    std::function<void(const QString &APath)> OpenDocument;

    void SetApplicationType(TApplicationType AType) { FApplicationType = AType; }
    TApplicationType ApplicationType() const { return FApplicationType; }
    // Where the siblings and the manual are looked for; GetApplicationFolder() by default.
    QString ApplicationFolder() const { return FApplicationFolder; }
    void SetApplicationFolder(const QString &AFolder) { FApplicationFolder = AFolder; }
    // The name under share/ of an installed manual; the suite's package name by default.
    QString ProgramName() const { return FProgramName; }
    void SetProgramName(const QString &AName) { FProgramName = AName; }
    // How long an SDK tool start keeps its status bar without a window; 10 s by default.
    void SetBatchWaitTimeout(std::chrono::milliseconds ATimeout) { FBatchWaitTimeout = ATimeout; }

    // Sets every action's enabled state from the adb path and the selected device. The
    // window's periodic update calls it (and a Tools menu does before it opens).
    void UpdateActions();

    // Runs AProc on a worker while a status bar shows Msg; returns at once. The bar goes when
    // AProc ends, also when it throws.
    void DoProcWithStatusBar(const QString &Msg, std::function<void()> AProc);
    // Runs the settings' adb with AArgs in the background under a status bar; output dropped.
    void DoADBCommandWithStatusBar(const QStringList &AArgs, const QString &Msg);
    // Starts an SDK tool's script (APath relative to adb's folder) under the status bar
    // "<ACaption> Stating...", which stays until the tool shows a window or the wait ends.
    // Nothing happens when the adb path is not an existing file.
    void StartMonitorBatchFile(const QString &APath, const QString &ACaption);

    // Tools menu: shell tools, separator, SDK tools, separator, siblings, separator, device.
    void FillToolsMenu(QMenu *AMenu);
    // Help menu: manual, version.
    void FillHelpMenu(QMenu *AMenu);
    // Puts Reset ADB into a Preference menu before ABefore (null: at the end).
    void AddPreferenceEntries(QMenu *AMenu, QAction *ABefore = nullptr);
    // Appends "Tools (&T)" (menuTools) and "Help (&H)" (menuHelp), filled, to AMenuBar and
    // puts Reset ADB into APreference (when given) before APreferenceBefore.
    void AddToMenuBar(QMenuBar *AMenuBar, QMenu *APreference = nullptr, QAction *APreferenceBefore = nullptr);

    // The actions, in the order of the table.
    const std::vector<QAction *> &Actions() const { return FActions; }
    QAction *Action(const QString &AName) const;

    QAction *ActionToolsLaunchCmd = nullptr;
    QAction *ActionToolsLaunchShell = nullptr;
    QAction *ActionToolsDDMS = nullptr;
    QAction *ActionToolAndroidDebugMonitor = nullptr;
    QAction *ActionToolAndroidSDKManager = nullptr;
    QAction *ActionToolUIAutomatorViewer = nullptr;
    QAction *ActionToolDraw9patch = nullptr;
    QAction *ActionToolsAndroidQuillon = nullptr;
    QAction *ActionToolsSkiffway = nullptr;
    QAction *ActionToolsTessaly = nullptr;
    QAction *ActionToolsListMarrowby = nullptr;
    QAction *ActionToolsGlintcove = nullptr;
    QAction *ActionToolReboot = nullptr;
    QAction *ActionToolsTurnOffScreen = nullptr;
    QAction *ActionPreferenceResetADB = nullptr;
    QAction *ActionHelpVersion = nullptr;
    QAction *ActionHelpShowHelp = nullptr;

private:
    void CreateActions();
    void Execute(const TCommonActionEntry &AEntry);
    void ActionToolsLaunchCmdExecute();
    void ActionToolsLaunchShellExecute();
    void SiblingExecute(const QString &AExecutableName);
    void AdbCommandExecute(const QString &AArgs, const QString &Msg);
    void ActionPreferenceResetADBExecute();
    void ActionHelpVersionExecute();
    void ActionHelpShowHelpExecute();
    QString CurrentDevice() const;

    std::vector<QAction *> FActions;
    TApplicationType FApplicationType = TApplicationType::Quillon;
    QString FApplicationFolder;
    QString FProgramName;
    std::chrono::milliseconds FBatchWaitTimeout{10000};
};

// The process's module; null before main() made it and after it went.
TCommonActioniModule *CommonActioniModule();
