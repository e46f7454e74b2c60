#pragma once

#include "uADBDevice.h"

#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QWidget;

// Runs the devices a reload found, on the main thread, after the selector was refilled.
using TAfterProc = std::function<void(const TADBDeviceArray &ADevices)>;

// The device selector's operations; the combo box is their subject. Item n of the combo
// box always shows device n of the array handed to the after-procedure.
class TTargetDeviceComboBoxHelper {
public:
    TTargetDeviceComboBoxHelper() = delete;

    // Refills ACombo in the background and returns at once. When AADBPath names no existing
    // file nothing happens at all. Otherwise: AControls disabled, AAniIndicatorReload enabled
    // and shown, ABeforeProc run; a worker lists the devices; then, on the main thread: the
    // combo box refilled, the first item selected when none is, ASelectedDeviceId selected
    // again when still listed, focus to the combo box, AControls enabled, the indicator
    // disabled and hidden, AAfterProc run. A combo box destroyed meanwhile gets nothing and
    // no procedure runs.
    static void ReloadDeviceList(QComboBox *ACombo, const QString &AADBPath, const QList<QWidget *> &AControls,
                                 QWidget *AAniIndicatorReload, const QString &ASelectedDeviceId,
                                 const std::function<void()> &ABeforeProc, const TAfterProc &AAfterProc);

    // Selects the first item whose device has DeviceId == ADeviceId (exact); otherwise the
    // selection stays. Main thread.
    static void SelectDevice(QComboBox *ACombo, const QString &ADeviceId, const TADBDeviceArray &ADevices);
};
