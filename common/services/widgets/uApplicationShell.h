#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QMainWindow;
class QObject;

// The message for a start with no display the platform plugin could reach, or none when
// one is there. APlatform is QT_QPA_PLATFORM (may be empty or a ';' list), ADisplay and
// AWaylandDisplay the X11 and Wayland variables. Platforms that need no display server
// (offscreen, minimal, vnc, framebuffers) always pass.
[[nodiscard]] std::optional<QString> MissingDisplayMessage(const QString &AProgram, const QByteArray &APlatform,
                                                           const QByteArray &ADisplay,
                                                           const QByteArray &AWaylandDisplay);

// The start and end of every program of the suite, in one place:
//   settings object (loads the file) and idle multiplexer; application title; the tools
//   module; the style module; the main window; the message loop; the main window goes,
//   then the modules; the settings file is written, a refused write shown in an error box.
// A program without settings (the data-removal program) turns them off.
class TApplicationShell {
public:
    using TModuleFactory = std::function<std::unique_ptr<QObject>()>;
    using TWindowFactory = std::function<std::unique_ptr<QMainWindow>()>;

    // ATitle is the application title (and the prefix of the missing-display message).
    TApplicationShell(int &argc, char **argv, QString ATitle);
    ~TApplicationShell();
    TApplicationShell(const TApplicationShell &) = delete;
    TApplicationShell &operator=(const TApplicationShell &) = delete;

    void SetUseSettings(bool AValue) { FUseSettings = AValue; }
    // Creation points of the shared tools module (TCommonActioniModule) and of the style
    // module; each runs after the title is set and before the main window is made, and
    // its object lives until the main window is gone. Empty until those modules exist.
    void SetCreateToolsModule(TModuleFactory AFactory) { FCreateToolsModule = std::move(AFactory); }
    void SetCreateStyleModule(TModuleFactory AFactory) { FCreateStyleModule = std::move(AFactory); }

    // Runs the program; returns its exit status. Without a display: the message on
    // standard error and 1, before any Qt window code runs.
    int Run(const TWindowFactory &ACreateMainWindow);

private:
    int &FArgc;
    char **FArgv;
    QString FTitle;
    bool FUseSettings = true;
    TModuleFactory FCreateToolsModule;
    TModuleFactory FCreateStyleModule;
};
