#include "TargetDeviceComboBoxHelper.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <future>
#include <system_error>
#include <thread>

class TMainThreadGate::TRelay : public QObject {
public:
    TRelay(QObject *AOwner, std::shared_ptr<TShared> AShared) : QObject(AOwner), FShared(std::move(AShared)) {}
    ~TRelay() override
    {
        std::lock_guard lock(FShared->Lock);
        FShared->Relay = nullptr;
    }

private:
    std::shared_ptr<TShared> FShared;
};

namespace {

// Set when the block that carries it is destroyed: after it ran, or when Qt discarded the
// pending call because its receiver was deleted.
struct TDoneToken {
    std::promise<bool> Done;
    bool Ran = false;
    ~TDoneToken() { Done.set_value(Ran); }
};

bool IsExistingFile(const QString &APath)
{
    if (APath.isEmpty())
        return false;
    const QFileInfo info(APath);
    return info.exists() && info.isFile();
}

} // namespace

std::shared_ptr<TMainThreadGate> TMainThreadGate::Create(QObject *AOwner)
{
    std::shared_ptr<TMainThreadGate> gate(new TMainThreadGate());
    gate->FShared = std::make_shared<TShared>();
    if (AOwner)
        gate->FShared->Relay = new TRelay(AOwner, gate->FShared); // owned by AOwner
    return gate;
}

TMainThreadGate::~TMainThreadGate()
{
    std::lock_guard lock(FShared->Lock);
    if (FShared->Relay)
        FShared->Relay->deleteLater();
}

bool TMainThreadGate::Run(std::function<void()> AWork)
{
    std::future<bool> done;
    {
        std::unique_lock lock(FShared->Lock);
        QObject *relay = FShared->Relay;
        if (!relay)
            return false;
        if (relay->thread() == QThread::currentThread()) {
            lock.unlock();
            AWork();
            return true;
        }
        auto token = std::make_shared<TDoneToken>();
        done = token->Done.get_future();
        // Posting under the lock: the relay cannot be destroyed between the check and the post.
        QMetaObject::invokeMethod(
            relay,
            [work = std::move(AWork), token = std::move(token)] {
                work();
                token->Ran = true;
            },
            Qt::QueuedConnection);
    }
    return done.get();
}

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

    std::shared_ptr<TMainThreadGate> gate = TMainThreadGate::Create(ACombo);
    try {
        std::thread([gate, finish, path = AADBPath]() mutable {
            TADBDeviceArray devices;
            try {
                devices = TADBDeviceLoader::Start(path);
            } catch (...) {
                devices.clear(); // the selector is refilled with what was found: nothing
            }
            // The block takes the procedures along, so what they hold is released on the main thread.
            gate->Run([finish = std::move(finish), devices = std::move(devices)] { finish(devices); });
        }).detach();
    } catch (const std::system_error &) {
        // No thread to be had: end the reload here so the controls do not stay disabled.
        finish({});
    }
}
