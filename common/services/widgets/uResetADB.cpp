#include "uResetADB.h"

#include "TargetDeviceComboBoxHelper.h"
#include "uCapturedRun.h"
#include "uNotifier.h"

#include <QApplication>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <system_error>
#include <thread>

namespace {

const QString kCaption = QStringLiteral("Please wait !");
const QString kMessage = QStringLiteral("Resetting adb ...");

// Holds the overlay as a child of the form, so that whatever happens the overlay is released
// on the main thread: by the worker's last hand-off, or together with the form.
class TOverlayHolder : public QObject {
public:
    explicit TOverlayHolder(QWidget *AForm) : QObject(AForm), FNotifier(CreateNotifier(AForm, kCaption, kMessage)) {}

private:
    std::shared_ptr<TNotifier> FNotifier;
};

} // namespace

bool ResetADB(QWidget *AForm, const QString &AADBPath, std::function<void()> ADone)
{
    const QFileInfo info(AADBPath);
    if (AADBPath.isEmpty() || !info.exists() || !info.isFile())
        return false;
    QWidget *form = AForm ? AForm : QApplication::activeWindow();
    // Without a window the hand-offs have no owner to check; the application stands in.
    QObject *owner = form ? static_cast<QObject *>(form) : QCoreApplication::instance();
    std::shared_ptr<TMainThreadGate> gate = TMainThreadGate::Create(owner);
    QPointer<QWidget> formGuard = form;

    auto work = [gate, formGuard, path = AADBPath, done = std::move(ADone)]() mutable {
        QPointer<TOverlayHolder> holder;
        gate->Run([&] {
            if (formGuard)
                holder = new TOverlayHolder(formGuard); // owned by the form
        });
        QString output;
        RunProgramCaptured(path, {QStringLiteral("kill-server")}, output);
        RunProgramCaptured(path, {QStringLiteral("start-server")}, output);
        gate->Run([&holder, done = std::move(done)] {
            delete holder.data();
            if (done)
                done();
        });
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}
