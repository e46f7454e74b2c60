#pragma once

#include "uStyleUtils.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QVBoxLayout;
class QWidget;
class TDeviceRow;

// The entries every main window's Preference menu starts with; the window adds its own
// entries (the tools module's Reset ADB among them) and places the style menu where it
// wants it.
struct TPreferenceMenu {
    QMenu *Menu = nullptr;
    QAction *SetADBPath = nullptr; // "menuPrefAdb"
    QAction *Refresh = nullptr;    // "ActionPreferenceRefresh", runs the device row's reload
    QMenu *Style = nullptr;        // "menuPrefStyle", not yet added to Menu
};

// The frame that every main window of the suite composes: the central widget with the
// status-bar area at its very bottom, the device row, the adb check on the first show,
// the "Set ADB path" command, the Preference menu's shared entries, the icon sets and the
// style hooks. Owned by (a child of) the window.
class TApplicationFrame : public QObject {
    Q_OBJECT
public:
    explicit TApplicationFrame(QMainWindow &AWindow);

    // Makes the window's central widget; returns the layout that the window fills (above
    // the status-bar area).
    QVBoxLayout &BuildCentral();
    // The device row on AParent; its reload shows ShowStatusBar.
    TDeviceRow &CreateDeviceRow(QWidget *AParent, const QString &ALabelText, const char *ALabelName,
                                const char *AComboName);
    [[nodiscard]] TDeviceRow &DeviceRow() const { return *FDeviceRow; }
    TPreferenceMenu BuildPreferenceMenu(QMenuBar &AMenuBar, const QString &ARefreshText);

    // Runs AUpdate now and every 100 ms from then on, as long as the window lives: the pass
    // in which a window sets its actions' enabled and checked states.
    void StartActionUpdates(std::function<void()> AUpdate);

    // A status bar at the window's very bottom showing AMsg; the caller hides and deletes it.
    QWidget *ShowStatusBar(const QString &AMsg);
    // Where ShowStatusBar gets its bars (default: the tools module's CreateStatusBar on the
    // window).
    void SetStatusBarMaker(std::function<QWidget *(const QString &)> AMaker) { FStatusBarMaker = std::move(AMaker); }

    // "Set ADB path": the dialog; a path that names a file reloads the devices and runs
    // the window's OnADBPathSet, any other is reported in an error box.
    void QueryADBPath();
    void SetOnADBPathSet(std::function<void()> AHandler) { FOnADBPathSet = std::move(AHandler); }
    // Runs once after the first show's adb check, for the window's own first questions.
    void SetOnFirstShow(std::function<void()> AHandler) { FOnFirstShow = std::move(AHandler); }
    // Whether the window has been shown (laid out) at least once.
    [[nodiscard]] bool WasShown() const { return FWasShown; }

    // Called by the style module after a style was applied, with its index.
    void StyleChanged(int AStyleIndex);
    void SetOnStyleChanged(std::function<void(int)> AHandler) { FOnStyleChanged = std::move(AHandler); }
    // Runs, deferred, after any palette or style change of the window, so that the
    // controls have taken the new look first.
    void SetOnLookChanged(std::function<void()> AHandler) { FOnLookChanged = std::move(AHandler); }
    // Whether AText (a label's text colour under the current style) calls for the dark
    // icon set (IsLightColor); takes that set for Images and the device row's icon.
    bool PickIcons(const QColor &AText);
    [[nodiscard]] bool DarkIcons() const { return FDarkIcons; }
    // The tool buttons' icons of the picked set, addressed by image index (QuillonToolIconNames).
    [[nodiscard]] const TImageList &Images() const { return FImages; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FirstShow();

    QMainWindow &FWindow;
    TDeviceRow *FDeviceRow = nullptr;
    TImageList FImages;
    bool FDarkIcons = false;
    bool FWasShown = false;
    bool FFirstShowDone = false;
    bool FLookPending = false;
    std::function<QWidget *(const QString &)> FStatusBarMaker;
    std::function<void()> FOnADBPathSet;
    std::function<void()> FOnFirstShow;
    std::function<void(int)> FOnStyleChanged;
    std::function<void()> FOnLookChanged;
};
