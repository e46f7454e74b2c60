#pragma once

#include "uADBDevice.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The device selector of a main window: a label, the combo box of attached devices and
// the reload button holding its activity indicator, bound to ReloadDeviceList. Item n of
// the combo box shows device n of DeviceList.
class TDeviceRow : public QObject {
    Q_OBJECT
public:
    static constexpr const char *TextDetecting = "detecting all attached device instances.";

    // The children go on AParent; the caller places them (AddTo or its own layout).
    TDeviceRow(QWidget *AParent, const QString &ALabelText, const char *ALabelName, const char *AComboName);

    void AddTo(QHBoxLayout &ARow) const;

    // The status bar shown while a reload runs; the row hides and deletes it after.
    void SetStatusBarMaker(std::function<QWidget *(const QString &)> AMaker) { FStatusBarMaker = std::move(AMaker); }
    // The controls disabled while a reload runs (default: the combo box and the button).
    void SetControlsToDisable(QList<QWidget *> AControls) { FControls = std::move(AControls); }
    // A device to select at the next reload instead of the current one (a program's
    // command-line argument); forgotten after that reload.
    void SetPreselectDeviceId(const QString &ADeviceId) { FPreselect = ADeviceId; }
    // Runs on the main thread after each reload stored the devices.
    void SetOnLoaded(std::function<void()> AOnLoaded) { FOnLoaded = std::move(AOnLoaded); }

    // The DeviceId of the selected device, or empty.
    [[nodiscard]] QString CurrentDeviceId() const;
    [[nodiscard]] const TADBDeviceArray &DeviceList() const { return FDevices; }
    // Reloads the selector with the settings' adb path (nothing when it names no file).
    void StartGetDevice();
    // The reload button and "Re-detect Devices": StartGetDevice when the adb path is a file.
    void ReloadClick();

    QLabel *Label = nullptr;
    QComboBox *Combo = nullptr;
    QPushButton *Reload = nullptr;
    QProgressBar *Indicator = nullptr;

private:
    TADBDeviceArray FDevices;
    QList<QWidget *> FControls;
    QString FPreselect;
    std::function<QWidget *(const QString &)> FStatusBarMaker;
    std::function<void()> FOnLoaded;
};
