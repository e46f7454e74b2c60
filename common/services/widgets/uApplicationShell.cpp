#include "uApplicationShell.h"

#include "ApplicationIdle.h"
#include "WindowPlacement.h"
#include "uIniManager.h"
#include "uTaskRunner.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace {

// How long the end waits for worker threads still running.
constexpr int ExitWaitMs = 3000;

// Whether one platform plugin name (with its ":options") can start with these variables.
bool PlatformReachable(QByteArray APlatform, const QByteArray &ADisplay, const QByteArray &AWaylandDisplay)
{
    if (const qsizetype Colon = APlatform.indexOf(':'); Colon >= 0)
        APlatform.truncate(Colon);
    APlatform = APlatform.trimmed();
    if (APlatform.isEmpty())
        return !ADisplay.isEmpty() || !AWaylandDisplay.isEmpty();
    if (APlatform == "xcb")
        return !ADisplay.isEmpty();
    if (APlatform.startsWith("wayland"))
        return !AWaylandDisplay.isEmpty();
    return true;
}

} // namespace

std::optional<QString> MissingDisplayMessage(const QString &AProgram, const QByteArray &APlatform,
                                             const QByteArray &ADisplay, const QByteArray &AWaylandDisplay)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    for (const QByteArray &Platform : APlatform.split(';'))
        if (PlatformReachable(Platform, ADisplay, AWaylandDisplay))
            return std::nullopt;
    return QStringLiteral("%1: a graphical session is needed, but no display was found "
                          "(DISPLAY or WAYLAND_DISPLAY is not set for the platform \"%2\").\n"
                          "Start it from a desktop session, or over SSH with X forwarding (ssh -X).")
        .arg(AProgram, APlatform.isEmpty() ? QStringLiteral("xcb or wayland") : QString::fromLocal8Bit(APlatform));
#else
    Q_UNUSED(AProgram);
    Q_UNUSED(APlatform);
    Q_UNUSED(ADisplay);
    Q_UNUSED(AWaylandDisplay);
    return std::nullopt;
#endif
}

TApplicationShell::TApplicationShell(int &argc, char **argv, QString ATitle)
    : FArgc(argc), FArgv(argv), FTitle(std::move(ATitle))
{}

TApplicationShell::~TApplicationShell() = default;

int TApplicationShell::Run(const TWindowFactory &ACreateMainWindow)
{
    // Checked before QApplication, whose own failure is an abort with a misleading hint.
    if (const auto Missing =
            MissingDisplayMessage(FTitle, qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"))) {
        std::fputs(qPrintable(*Missing + QLatin1Char('\n')), stderr);
        return 1;
    }
    QApplication App(FArgc, FArgv);
    // Settings and the idle multiplexer exist before any window and outlive them all;
    // the settings file is written after the message loop.
    std::optional<TIniManagerScope> Settings;
    if (FUseSettings)
        Settings.emplace(QString(), PrimaryWorkAreaSize());
    ApplicationIdle();

    // The title only: a display name would be appended to every window's caption on X11.
    QApplication::setApplicationName(FTitle);

    int Result = 0;
    {
        const std::unique_ptr<QObject> Tools = FCreateToolsModule ? FCreateToolsModule() : nullptr;
        const std::unique_ptr<QObject> Style = FCreateStyleModule ? FCreateStyleModule() : nullptr;
        const std::unique_ptr<QMainWindow> Main = ACreateMainWindow();
        Main->show();
        Result = QApplication::exec();
    }
    if (Settings) {
        // Written while the application can still show a refused write to the user.
        Settings->Finish([](const QString &AMessage) {
            QMessageBox::critical(nullptr, QApplication::applicationName(), AMessage, QMessageBox::Ok);
        });
    }
    // A job still asking adb would use the globals that exit tears down: it gets a moment
    // to end, and one that hangs does not hold the program (nothing is left to write).
    if (!TTaskRunner::WaitForRunningJobs(ExitWaitMs)) {
        std::fflush(nullptr);
        std::_Exit(Result);
    }
    return Result;
}
