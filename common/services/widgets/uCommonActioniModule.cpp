#include "uCommonActioniModule.h"

#include "uBatchFile.h"
#include "uConsole.h"
#include "uFiles.h"
#include "uShellOpen.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uTaskRunner.h"
#include "uUserFolders.h"
#include "uIniManager.h"
#include "uResetADB.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

#include <array>
#include <memory>
#include <system_error>

namespace {

const QString StatusBarAreaName = QStringLiteral("StatusBarArea");
const QString ShellTitle = QStringLiteral("adb shell");
const QString ManualNotFound = QStringLiteral("Manual not found !");

TCommonActioniModule *TheModule = nullptr;

// The members in the order of the action table.
using TActionMember = QAction *TCommonActioniModule::*;
constexpr std::array<TActionMember, 17> Members{
    &TCommonActioniModule::ActionToolsLaunchCmd,
    &TCommonActioniModule::ActionToolsLaunchShell,
    &TCommonActioniModule::ActionToolsDDMS,
    &TCommonActioniModule::ActionToolAndroidDebugMonitor,
    &TCommonActioniModule::ActionToolAndroidSDKManager,
    &TCommonActioniModule::ActionToolUIAutomatorViewer,
    &TCommonActioniModule::ActionToolDraw9patch,
    &TCommonActioniModule::ActionToolsAndroidQuillon,
    &TCommonActioniModule::ActionToolsSkiffway,
    &TCommonActioniModule::ActionToolsTessaly,
    &TCommonActioniModule::ActionToolsListMarrowby,
    &TCommonActioniModule::ActionToolsGlintcove,
    &TCommonActioniModule::ActionToolReboot,
    &TCommonActioniModule::ActionToolsTurnOffScreen,
    &TCommonActioniModule::ActionPreferenceResetADB,
    &TCommonActioniModule::ActionHelpVersion,
    &TCommonActioniModule::ActionHelpShowHelp,
};

// The owner's status bar area; made at the bottom of its central layout when missing.
QWidget *StatusBarArea(QWidget *AOwner)
{
    if (auto *Area = AOwner->findChild<QWidget *>(StatusBarAreaName))
        return Area;
    QWidget *Host = AOwner;
    if (auto *Main = qobject_cast<QMainWindow *>(AOwner)) {
        if (Main->centralWidget() == nullptr)
            Main->setCentralWidget(new QWidget(Main));
        Host = Main->centralWidget();
    }
    if (Host->layout() == nullptr) {
        auto *HostLayout = new QVBoxLayout(Host);
        HostLayout->setContentsMargins(0, 0, 0, 0);
        HostLayout->setSpacing(0);
        HostLayout->addStretch(1);
    }
    auto *Area = new QWidget(Host);
    Area->setObjectName(StatusBarAreaName);
    auto *AreaLayout = new QVBoxLayout(Area);
    AreaLayout->setContentsMargins(0, 0, 0, 0);
    AreaLayout->setSpacing(0);
    // Appended last: the bottom of a vertical layout.
    Host->layout()->addWidget(Area);
    return Area;
}

void RemoveStatusBar(const QPointer<QWidget> &ABar)
{
    if (ABar) {
        ABar->hide();
        delete ABar.data();
    }
}

} // namespace

QWidget *CreateStatusBar(QWidget *AOwner, const QString &Msg)
{
    if (AOwner == nullptr)
        return nullptr;
    QWidget *Area = StatusBarArea(AOwner);
    auto *Bar = new QFrame(Area);
    Bar->setObjectName(QStringLiteral("StatusBar"));
    Bar->setFrameShape(QFrame::StyledPanel);
    auto *Layout = new QHBoxLayout(Bar);
    Layout->setContentsMargins(6, 2, 6, 2);
    auto *Label = new QLabel(Msg, Bar);
    Label->setObjectName(QStringLiteral("StatusBarLabel"));
    Layout->addWidget(Label, 1);
    if (Area->layout() == nullptr)
        new QVBoxLayout(Area);
    Area->layout()->addWidget(Bar);
    Bar->setVisible(true);
    return Bar;
}

TCommonActioniModule *CommonActioniModule()
{
    return TheModule;
}

TCommonActioniModule::TCommonActioniModule(QObject *AParent)
    : QObject(AParent), OpenDocument([](const QString &APath) { OpenWithAssociatedProgram(APath, QString()); }),
      FApplicationFolder(GetApplicationFolder()), FProgramName(QStringLiteral(SUITE_SHARE_NAME))
{
    setObjectName(QStringLiteral("CommonActioniModule"));
    if (TheModule == nullptr)
        TheModule = this;
    CreateActions();
}

TCommonActioniModule::~TCommonActioniModule()
{
    if (TheModule == this)
        TheModule = nullptr;
}

void TCommonActioniModule::CreateActions()
{
    const auto Table = CommonActionTable();
    static_assert(Members.size() == 17);
    for (std::size_t I = 0; I < Table.size() && I < Members.size(); ++I) {
        const TCommonActionEntry &Entry = Table[I];
        auto *A = new QAction(QString::fromUtf8(Entry.Caption), this);
        A->setObjectName(QString::fromUtf8(Entry.Name));
        A->setShortcut(QKeySequence(QString::fromUtf8(Entry.Shortcut)));
        A->setProperty("Category", QString::fromUtf8(Entry.Category));
        connect(A, &QAction::triggered, this, [this, &Entry] { Execute(Entry); });
        this->*Members[I] = A;
        FActions.push_back(A);
    }
}

QAction *TCommonActioniModule::Action(const QString &AName) const
{
    for (QAction *A : FActions)
        if (A->objectName() == AName)
            return A;
    return nullptr;
}

QString TCommonActioniModule::CurrentDevice() const
{
    return GetDevice ? GetDevice() : QString();
}

void TCommonActioniModule::UpdateActions()
{
    const TToolsSituation Situation = TToolsSituation::Of(IniManager()->ADBPath(), CurrentDevice());
    const auto Table = CommonActionTable();
    for (std::size_t I = 0; I < FActions.size(); ++I)
        FActions[I]->setEnabled(IsToolsActionEnabled(Table[I].Rule, Situation));
}

void TCommonActioniModule::Execute(const TCommonActionEntry &AEntry)
{
    const QString Target = QString::fromUtf8(AEntry.Target);
    const QString Status = QString::fromUtf8(AEntry.StatusText);
    switch (AEntry.Kind) {
    case TToolsActionKind::CommandPrompt:
        ActionToolsLaunchCmdExecute();
        break;
    case TToolsActionKind::AdbShell:
        ActionToolsLaunchShellExecute();
        break;
    case TToolsActionKind::BatchFile:
        StartMonitorBatchFile(Target, Status);
        break;
    case TToolsActionKind::Sibling:
        SiblingExecute(Target);
        break;
    case TToolsActionKind::AdbCommand:
        AdbCommandExecute(Target, Status);
        break;
    case TToolsActionKind::ResetADB:
        ActionPreferenceResetADBExecute();
        break;
    case TToolsActionKind::Version:
        ActionHelpVersionExecute();
        break;
    case TToolsActionKind::ShowHelp:
        ActionHelpShowHelpExecute();
        break;
    }
}

void TCommonActioniModule::ActionToolsLaunchCmdExecute()
{
    const QString Folder = CommandPromptFolder(IniManager()->ADBPath());
    if (!Folder.isEmpty() && QFileInfo(Folder).isDir())
        OpenCommandPrompt(Folder);
}

void TCommonActioniModule::ActionToolsLaunchShellExecute()
{
    const QString ADBPath = IniManager()->ADBPath();
    if (!IsExistingFile(ADBPath))
        return;
    const TCommandProgramArgs Command = MakeShellCommand(ADBPath, CurrentDevice());
    if (!Command.IsEmpty())
        StartInNewConsole(ShellTitle, Command.ProgramPath, Command.Args);
}

void TCommonActioniModule::SiblingExecute(const QString &AExecutableName)
{
    ShellOpenProgram(SiblingProgramPath(FApplicationFolder, AExecutableName), {CurrentDevice()});
}

void TCommonActioniModule::AdbCommandExecute(const QString &AArgs, const QString &Msg)
{
    // The rule keeps these off without a device; a selection that went since the last
    // update must not send an unaddressed command to whichever device adb picks.
    const QString Device = CurrentDevice();
    if (Device.isEmpty())
        return;
    QStringList Args{QStringLiteral("-s"), ArgumentText(Device)};
    Args << AArgs.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    DoADBCommandWithStatusBar(Args, Msg);
}

void TCommonActioniModule::ActionPreferenceResetADBExecute()
{
    ResetADB(nullptr, IniManager()->ADBPath());
}

void TCommonActioniModule::ActionHelpVersionExecute()
{
    if (OnShowVersion)
        OnShowVersion(FApplicationType);
}

void TCommonActioniModule::ActionHelpShowHelpExecute()
{
    const QString Manual = FindManual(FApplicationFolder, FProgramName);
    if (Manual.isEmpty()) {
        QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(), ManualNotFound,
                              QMessageBox::Ok);
        return;
    }
    if (OpenDocument)
        OpenDocument(Manual);
}

void TCommonActioniModule::DoProcWithStatusBar(const QString &Msg, std::function<void()> AProc)
{
    QPointer<QWidget> Bar = OnAddStatusBar ? OnAddStatusBar(Msg) : nullptr;
    try {
        // One runner per call: background actions never supersede one another. The end
        // step runs also when the work threw (background tools report nothing); once the
        // module is gone at program end it is dropped with the window's bars.
        TTaskRunner(this).Start(
            [Proc = std::move(AProc)](const TTaskContext &) {
                if (Proc)
                    Proc();
            },
            [Bar](const TTaskEnd &) { RemoveStatusBar(Bar); });
    } catch (const std::system_error &) {
        RemoveStatusBar(Bar);
    }
}

void TCommonActioniModule::DoADBCommandWithStatusBar(const QStringList &AArgs, const QString &Msg)
{
    // Read here, on the main thread that writes it, and handed to the worker.
    const QString ADBPath = IniManager()->ADBPath();
    DoProcWithStatusBar(Msg, [ADBPath, AArgs] {
        QString Output;
        RunProgramCaptured(ADBPath, AArgs, Output);
    });
}

void TCommonActioniModule::StartMonitorBatchFile(const QString &APath, const QString &ACaption)
{
    const QString ADBPath = IniManager()->ADBPath();
    if (!IsExistingFile(ADBPath))
        return;
    const std::chrono::milliseconds Timeout = FBatchWaitTimeout;
    DoProcWithStatusBar(MonitorStatusText(ACaption), [APath, ADBPath, Timeout] {
        StartBatchFileRelative(APath, ADBPath, static_cast<int>(Timeout.count()));
    });
}

void TCommonActioniModule::FillToolsMenu(QMenu *AMenu)
{
    if (AMenu == nullptr)
        return;
    AMenu->addAction(ActionToolsLaunchCmd);
    AMenu->addAction(ActionToolsLaunchShell);
    AMenu->addSeparator();
    AMenu->addAction(ActionToolAndroidDebugMonitor);
    AMenu->addAction(ActionToolsDDMS);
    AMenu->addAction(ActionToolAndroidSDKManager);
    AMenu->addAction(ActionToolUIAutomatorViewer);
    AMenu->addAction(ActionToolDraw9patch);
    AMenu->addSeparator();
    AMenu->addAction(ActionToolsAndroidQuillon);
    AMenu->addAction(ActionToolsSkiffway);
    AMenu->addAction(ActionToolsTessaly);
    AMenu->addAction(ActionToolsListMarrowby);
    AMenu->addAction(ActionToolsGlintcove);
    AMenu->addSeparator();
    AMenu->addAction(ActionToolReboot);
    AMenu->addAction(ActionToolsTurnOffScreen);
    // The menu is current when it opens, whatever the window's update rhythm.
    connect(AMenu, &QMenu::aboutToShow, this, &TCommonActioniModule::UpdateActions);
}

void TCommonActioniModule::FillHelpMenu(QMenu *AMenu)
{
    if (AMenu == nullptr)
        return;
    AMenu->addAction(ActionHelpShowHelp);
    AMenu->addAction(ActionHelpVersion);
}

void TCommonActioniModule::AddPreferenceEntries(QMenu *AMenu, QAction *ABefore)
{
    if (AMenu != nullptr)
        AMenu->insertAction(ABefore, ActionPreferenceResetADB);
}

void TCommonActioniModule::AddToMenuBar(QMenuBar *AMenuBar, QMenu *APreference, QAction *APreferenceBefore)
{
    if (AMenuBar == nullptr)
        return;
    QMenu *Tools = AMenuBar->addMenu(QStringLiteral("Tools (&T)"));
    Tools->setObjectName(QStringLiteral("menuTools"));
    FillToolsMenu(Tools);
    QMenu *Help = AMenuBar->addMenu(QStringLiteral("Help (&H)"));
    Help->setObjectName(QStringLiteral("menuHelp"));
    FillHelpMenu(Help);
    AddPreferenceEntries(APreference, APreferenceBefore);
}
