#pragma once

#include "uProcess.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TNotifier;
class TProcessGrid;

// Hands a process id to the main window's log filter ("Show with this PID").
using TFilterByPIDEvent = std::function<void(const QString &APID)>;

// "Processes": the selected device's processes, filtered by name as the user types,
// sortable by either column. One exists at a time; it deletes itself when closed.
class TProcessForm : public QMainWindow {
    Q_OBJECT
public:
    TProcessForm(QWidget *AOwner, TFilterByPIDEvent AOnFilterByPID);
    ~TProcessForm() override;

    // The open window, or null.
    [[nodiscard]] static TProcessForm *Instance();

    void SetTarget(const QString &AAdbPath, const QString &ADeviceId);
    void SetOnFilterByPID(TFilterByPIDEvent AOnFilterByPID) { FOnFilterByPID = std::move(AOnFilterByPID); }
    // Empties the filter edit and the grid's filter.
    void Init();
    // Runs the listing on a worker under the overlay "Please wait !" / "Executing adb ...".
    // Overlapping reloads each show an overlay; the one that finishes last wins. A reload
    // still running when the window goes delivers nothing.
    void StartReloading();

    // Replaces the adb run, for tests; null restores RunProgramCaptured on the adb path.
    void SetAdbRunner(TAdbRunner ARunner) { FAdbRunner = std::move(ARunner); }
    // Reloads whose worker has not yet handed its result over, in all windows.
    [[nodiscard]] static int RunningReloads();

    [[nodiscard]] TProcessGrid *Grid() const { return FProcessGrid; }
    [[nodiscard]] const QString &AdbPath() const { return FAdbPath; }
    [[nodiscard]] const QString &DeviceId() const { return FDeviceId; }
    // Whether a cell is current (the enabled rule of Copy and Show with this PID).
    [[nodiscard]] bool HasCurrentCell() const;

    QWidget *Layout1 = nullptr;
    QLabel *LabelFilter = nullptr;
    QLineEdit *EditFilter = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QMenu *PopupMenuGrid = nullptr;
    QAction *ActionSortByPID = nullptr;
    QAction *ActionSortByProcess = nullptr;
    QAction *ActionCopyCellText = nullptr;
    QAction *ActionShowPID = nullptr;
    QAction *ActionReload = nullptr;

private:
    void FirstIdle(QObject *ASender, bool &ADone);
    // The refresh icon of the style's ink: the light twin when the text is light.
    void PickReloadIcon();
    void FinishReloading(int AReloadId, const QStringList &AProcesses);
    void EditFilterChange();
    void ActionCopyCellTextExecute();
    void ActionShowPIDExecute();
    void UpdateActions();

    QString FAdbPath;
    QString FDeviceId;
    TProcessGrid *FProcessGrid = nullptr; // child widget
    TFilterByPIDEvent FOnFilterByPID;
    TAdbRunner FAdbRunner;
    int FLastReloadId = 0;
    // Each running reload holds its overlay until its result is applied.
    std::map<int, std::shared_ptr<TNotifier>> FNotify;
};

// Opens the process window owned by AForm, or reuses the open one; takes the adb path
// and device, clears the filter, shows the window and starts a reload. Runs on the
// main thread (a call from another thread waits for it there). Returns the window.
TProcessForm *CreateProcessForm(QWidget *AForm, const QString &AAdbPath, const QString &ADeviceId,
                                TFilterByPIDEvent AOnFilterByPID);
