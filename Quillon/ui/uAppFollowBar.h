#pragma once

#include "uAppFollow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QCompleter;
class QLabel;
class QLineEdit;
class QMenu;
class QStringListModel;
class QTimer;
class QWidget;
class TLogFilter;
class TLogGrid;
class TTaskRunner;
struct TFilterBarControls;

// The app filter of the main window: the package field beside PID/TID (with completion from
// the device's package list), "Show with this app" on a row, and the light poll of the
// device's process list while the filter is set and the session runs. The filter keeps
// showing the app's lines across restarts (TAppFollow); the package is matched here and
// never sent to the device.
class TAppFollowBar : public QObject {
    Q_OBJECT
public:
    static constexpr int PollIntervalMs = 2000;
    // A process listing longer than this is cut (a real one is about 100 KB).
    static constexpr qsizetype MaxListingChars = 8 << 20;

    struct TContext {
        std::function<QString()> ADBPath;
        std::function<QString()> DeviceId;
        std::function<bool()> Logging; // a logcat session runs
    };

    TAppFollowBar(QWidget &AWindow, TLogFilter &AFilter, TDisplayLogLineList &AList, TLogGrid &AGrid,
                  const TFilterBarControls &AFilterBar, TContext AContext);
    ~TAppFollowBar() override;

    [[nodiscard]] QLabel *lblFollowApp() const { return FLabel; }
    [[nodiscard]] QLineEdit *edtFollowApp() const { return FEdit; }
    [[nodiscard]] QAction *ActionShowApp() const { return FActionShowApp; }
    // Puts "Show with this app" after AAfter in AMenu.
    void AddToPopup(QMenu &AMenu, QAction *AAfter);

    // Follows APackage (trimmed); empty stops following. Re-filters the rows.
    void FollowApp(const QString &APackage);
    [[nodiscard]] const TAppFollow *Follow() const { return FFollow.get(); }
    // The package of the current row's process, from the stream or the process list.
    void ShowWithThisApp();
    // The device's packages for the completion (loaded once per device).
    void LoadPackages();
    [[nodiscard]] QStringList Packages() const;
    void UpdateActions();
    // The window goes: no hand-back reaches the list or filter from now on.
    void Shutdown();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void Poll();
    void PollEnded(const QString &APackage, const QString &ADeviceId, std::int32_t AListedAt,
                   const std::vector<int> &APids);
    void UpdateLabel();
    void ShowNote(const QString &AText);
    [[nodiscard]] bool CanAskDevice() const;

    TLogFilter &FFilter;
    TDisplayLogLineList &FList;
    TLogGrid &FGrid;
    QWidget &FWindow;
    TContext FContext;
    QLabel *FLabel = nullptr;
    QLineEdit *FEdit = nullptr;
    QCompleter *FCompleter = nullptr;
    QStringListModel *FPackageModel = nullptr;
    QAction *FActionShowApp = nullptr;
    QTimer *FPollTimer = nullptr;
    std::unique_ptr<TAppFollow> FFollow;
    std::unique_ptr<TTaskRunner> FPollRunner;
    std::unique_ptr<TTaskRunner> FPackageRunner;
    std::unique_ptr<TTaskRunner> FLookupRunner;
    QString FPackagesDevice;
    bool FPolling = false;
    bool FShutDown = false;
    QPointer<QWidget> FNoteBar;
};
