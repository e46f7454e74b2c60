#include "TargetDeviceComboBoxHelper.h"

#include "uFiles.h"
#include "uTaskRunner.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <system_error>

void TTargetDeviceComboBoxHelper::SelectDevice(QComboBox *ACombo, const QString &ADeviceId,
                                               const TADBDeviceArray &ADevices)
{
    if (!ACombo)
        return;
    for (qsizetype i = 0; i < ADevices.size(); ++i) {
        if (ADevices.at(i).DeviceId == ADeviceId) {
            if (i < ACombo->count())
                ACombo->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
}

void TTargetDeviceComboBoxHelper::ReloadDeviceList(QComboBox *ACombo, const QString &AADBPath,
                                                   const QList<QWidget *> &AControls, QWidget *AAniIndicatorReload,
                                                   const QString &ASelectedDeviceId,
                                                   const std::function<void()> &ABeforeProc,
                                                   const TAfterProc &AAfterProc)
{
    if (!ACombo || !IsExistingFile(AADBPath))
        return;

    QList<QPointer<QWidget>> controls;
    for (QWidget *w : AControls) {
        controls.append(w);
        if (w)
            w->setEnabled(false);
    }
    QPointer<QWidget> indicator = AAniIndicatorReload;
    if (indicator) {
        indicator->setEnabled(true);
        indicator->show();
    }
    if (ABeforeProc)
        ABeforeProc();

    QPointer<QComboBox> combo = ACombo;
    auto finish = [combo, controls, indicator, ASelectedDeviceId, AAfterProc](const TADBDeviceArray &devices) {
        if (!combo)
            return;
        combo->setUpdatesEnabled(false);
        combo->clear();
        for (const TADBDevice &d : devices)
            combo->addItem(d.FormatString());
        if (combo->currentIndex() < 0 && combo->count() > 0)
            combo->setCurrentIndex(0);
        if (!ASelectedDeviceId.isEmpty())
            SelectDevice(combo, ASelectedDeviceId, devices);
        combo->setUpdatesEnabled(true);
        combo->update();
        for (const QPointer<QWidget> &w : controls)
            if (w)
                w->setEnabled(true);
        // After the enabling: the combo box is usually one of the controls, and a disabled
        // widget cannot take the focus.
        combo->setFocus();
        if (indicator) {
            indicator->setEnabled(false);
            indicator->hide();
        }
        if (AAfterProc)
            AAfterProc(devices);
    };

    auto devices = std::make_shared<TADBDeviceArray>();
    try {
        // The end step runs only while the combo box lives, and takes the procedures along,
        // so what they hold is released on the main thread. A failed listing found nothing.
        TTaskRunner(ACombo).Start(
            [devices, path = AADBPath](const TTaskContext &) { *devices = TADBDeviceLoader::Start(path); },
            [devices, finish](const TTaskEnd &AEnd) {
                if (AEnd.Failed)
                    devices->clear();
                finish(*devices);
            });
    } catch (const std::system_error &) {
        // No thread to be had: end the reload here so the controls do not stay disabled.
        finish({});
    }
}
