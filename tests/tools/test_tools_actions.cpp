// The action table as the user meets it: enabled states, menu arrangement, help, version.
#include "ToolsFixture.h"
#include "uCommandLine.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace {

using Actions = ToolsFixture;

// The disabled actions in each situation; every other action is enabled.
TEST_F(Actions, EnabledRulesFollowTheAdbPathAndTheDevice)
{
    const QString Existing = WriteFile(QStringLiteral("sdk/platform-tools/adb"), "x");
    const QString Missing = Path(QStringLiteral("nowhere/adb"));
    const QStringList OnText{QStringLiteral("ActionToolsLaunchShell"), QStringLiteral("ActionToolsDDMS"),
                             QStringLiteral("ActionToolAndroidDebugMonitor")};
    const QStringList OnFile{QStringLiteral("ActionToolAndroidSDKManager"),
                             QStringLiteral("ActionToolUIAutomatorViewer"), QStringLiteral("ActionToolDraw9patch")};
    const QStringList OnDevice{QStringLiteral("ActionToolReboot"), QStringLiteral("ActionToolsTurnOffScreen")};
    struct Case {
        QString ADBPath;
        QString Device;
        QStringList Disabled;
    };
    const Case Cases[] = {
        {QString(), QString(), OnText + OnFile + OnDevice},
        {QString(), QStringLiteral("emulator-5554"), OnText + OnFile + OnDevice},
        {Missing, QString(), OnFile + OnDevice},
        {Missing, QStringLiteral("emulator-5554"), OnFile + OnDevice},
        {Existing, QString(), OnDevice},
        {Existing, QStringLiteral("emulator-5554"), {}},
    };
    for (const Case &C : Cases) {
        SetADBPath(C.ADBPath);
        Device = C.Device;
        Module->UpdateActions();
        QStringList Disabled;
        for (QAction *A : Module->Actions())
            if (!A->isEnabled())
                Disabled << A->objectName();
        EXPECT_EQ(Disabled, C.Disabled) << "adb path \"" << C.ADBPath.toStdString() << "\", device \""
                                        << C.Device.toStdString() << "\"";
    }
}

QStringList MenuText(const QMenu *AMenu)
{
    QStringList Result;
    for (const QAction *A : AMenu->actions())
        Result << (A->isSeparator() ? QStringLiteral("-") : A->text());
    return Result;
}

TEST_F(Actions, MenusShowTheSharedArrangement)
{
    QMenuBar *Bar = Window->menuBar();
    QMenu *Pref = Bar->addMenu(QStringLiteral("Preference (&P)"));
    QAction *SetPath = Pref->addAction(QStringLiteral("Set ADB path (&A)..."));
    QAction *Refresh = Pref->addAction(QStringLiteral("Re-detect Devices (&R)"));
    QAction *Sep = Pref->addSeparator();
    (void)SetPath;
    (void)Refresh;
    Module->AddToMenuBar(Bar, Pref, Sep);

    QStringList Titles;
    for (QAction *A : Bar->actions())
        Titles << A->text();
    EXPECT_EQ(Titles, (QStringList{QStringLiteral("Preference (&P)"), QStringLiteral("Tools (&T)"),
                                   QStringLiteral("Help (&H)")}));
    auto *Tools = Bar->findChild<QMenu *>(QStringLiteral("menuTools"));
    auto *Help = Bar->findChild<QMenu *>(QStringLiteral("menuHelp"));
    ASSERT_NE(Tools, nullptr);
    ASSERT_NE(Help, nullptr);
#ifdef Q_OS_WIN
    const QString Cmd = QStringLiteral("Launch CMD.exe (&C)");
#else
    const QString Cmd = QStringLiteral("Launch terminal (&C)");
#endif
    EXPECT_EQ(MenuText(Tools),
              (QStringList{Cmd, QStringLiteral("Launch ADB shell (&A)"), QStringLiteral("-"),
                           QStringLiteral("Android Debug Monitor"), QStringLiteral("DDMS"),
                           QStringLiteral("Android SDK Manager"), QStringLiteral("UI Automator Viewer"),
                           QStringLiteral("Draw 9-patch"), QStringLiteral("-"), QStringLiteral("Quillon(&L)"),
                           QStringLiteral("Skiffway apk (&I)..."), QStringLiteral("Tessaly (&V)"),
                           QStringLiteral("Marrowby(&P)"), QStringLiteral("Glintcove(&S)"), QStringLiteral("-"),
                           QStringLiteral("Reboot Device"), QStringLiteral("Turn on/off the screen")}));
    EXPECT_EQ(MenuText(Help), (QStringList{QStringLiteral("Show help (&P)"), QStringLiteral("Version info (&V)")}));
    EXPECT_EQ(MenuText(Pref),
              (QStringList{QStringLiteral("Set ADB path (&A)..."), QStringLiteral("Re-detect Devices (&R)"),
                           QStringLiteral("Reset ADB(&S)"), QStringLiteral("-")}));

    EXPECT_EQ(Module->ActionToolsLaunchCmd->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    EXPECT_EQ(Module->ActionToolsLaunchShell->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
    EXPECT_EQ(Module->ActionPreferenceResetADB->property("Category").toString(), QStringLiteral("Preference"));
    EXPECT_EQ(Module->ActionHelpShowHelp->property("Category").toString(), QStringLiteral("Help"));
    EXPECT_EQ(Module->ActionToolReboot->property("Category").toString(), QStringLiteral("Tools"));
    EXPECT_EQ(Module->Actions().size(), CommonActionTable().size());
    EXPECT_EQ(CommonActioniModule(), Module.get());

    // A picture of the open Tools menu for a person to look at, when asked for.
    if (const QString Shots = qEnvironmentVariable("QUILLON_SCREENSHOT_DIR"); !Shots.isEmpty()) {
        Tools->popup(Window->mapToGlobal(QPoint(0, 0)));
        WaitUntil([&] { return Tools->isVisible(); }, 2000);
        EXPECT_TRUE(Tools->grab().save(QDir(Shots).filePath(QStringLiteral("tools-menu.png"))));
        Tools->hide();
    }
}

TEST_F(Actions, OpeningTheToolsMenuUpdatesItsEntries)
{
    auto *Tools = Window->menuBar()->addMenu(QStringLiteral("Tools (&T)"));
    Module->FillToolsMenu(Tools);
    Module->UpdateActions();
    EXPECT_FALSE(Module->ActionToolReboot->isEnabled());
    SetADBPath(WriteFile(QStringLiteral("adb"), "x"));
    Device = QStringLiteral("emulator-5554");
    emit Tools->aboutToShow();
    EXPECT_TRUE(Module->ActionToolReboot->isEnabled());
}

// Closes the next modal message box and keeps its text.
class TBoxCloser {
public:
    TBoxCloser()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                Text = Box->text();
                Icon = Box->icon();
                Box->accept();
            }
        });
        FTimer.start(20);
    }
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;

private:
    QTimer FTimer;
};

TEST_F(Actions, ManualIsOpenedFromBesideTheProgramOrTheShareFolder)
{
    QStringList Opened;
    Module->OpenDocument = [&](const QString &APath) { Opened << APath; };
    Module->SetApplicationFolder(Path(QStringLiteral("prefix/bin")));
    Module->SetProgramName(QStringLiteral("quillon2"));
    QDir().mkpath(Path(QStringLiteral("prefix/bin")));

    {
        TBoxCloser Closer;
        Module->ActionHelpShowHelp->trigger();
        EXPECT_EQ(Closer.Text, QStringLiteral("Manual not found !"));
        EXPECT_EQ(Closer.Icon, QMessageBox::Critical);
    }
    EXPECT_TRUE(Opened.isEmpty());

    const QString Shared = WriteFile(QStringLiteral("prefix/share/quillon2/manual/index.html"), "<html/>");
    Module->ActionHelpShowHelp->trigger();
    const QString Beside = WriteFile(QStringLiteral("prefix/bin/manual/index.html"), "<html/>");
    Module->ActionHelpShowHelp->trigger();
    EXPECT_EQ(Opened, (QStringList{QDir::cleanPath(Shared), Beside}));
}

TEST_F(Actions, VersionWindowIsAskedForTheApplicationsTool)
{
    QList<TApplicationType> Shown;
    Module->OnShowVersion = [&](TApplicationType AType) { Shown << AType; };
    Module->ActionHelpVersion->trigger();
    Module->SetApplicationType(TApplicationType::Skiffway);
    Module->ActionHelpVersion->trigger();
    EXPECT_EQ(Shown, (QList<TApplicationType>{TApplicationType::Quillon, TApplicationType::Skiffway}));
    Module->OnShowVersion = nullptr;
    Module->ActionHelpVersion->trigger(); // without the hook: nothing, no crash
}

TEST(ShellCommand, SerialAndPathStayWholeArguments)
{
    EXPECT_TRUE(MakeShellCommand(QStringLiteral("/sdk/adb"), QString()).IsEmpty());

    const QString Adb = QStringLiteral("/my sdk/platform-tools/adb");
    const QString Serial = QStringLiteral("my \"dev\" & rm -rf ~");
    const TCommandProgramArgs C = MakeShellCommand(Adb, Serial);
    EXPECT_FALSE(C.IsEmpty());
    EXPECT_EQ(C.ProgramPath, Adb);
    EXPECT_EQ(C.Args, (QStringList{QStringLiteral("-s"), Serial, QStringLiteral("shell")}));
    // The text form gives back exactly the program and its arguments.
    EXPECT_EQ(SplitCommandLine(C.CommandLine), QStringList{Adb} + C.Args);
}

TEST(ToolTexts, StatusFolderAndSiblingNames)
{
    EXPECT_EQ(MonitorStatusText(QStringLiteral("Android Debug Mointor")),
              QStringLiteral("Android Debug Mointor Stating..."));
    EXPECT_EQ(MonitorStatusText(QStringLiteral("%1 odd")), QStringLiteral("%1 odd Stating..."));
    EXPECT_EQ(CommandPromptFolder(QString()), QString());
#ifdef Q_OS_WIN
    EXPECT_EQ(SiblingProgramPath(QStringLiteral("C:/suite"), QStringLiteral("Skiffway")),
              QStringLiteral("C:/suite/Skiffway.exe"));
#else
    EXPECT_EQ(CommandPromptFolder(QStringLiteral("/sdk/platform-tools/adb")), QStringLiteral("/sdk/platform-tools/"));
    EXPECT_EQ(SiblingProgramPath(QStringLiteral("/opt/suite"), QStringLiteral("Skiffway")),
              QStringLiteral("/opt/suite/Skiffway"));
#endif
}

} // namespace
