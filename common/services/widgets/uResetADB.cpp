#include "uResetADB.h"

#include "uCapturedRun.h"
#include "uFiles.h"
#include "uNotifier.h"
#include "uTaskRunner.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <system_error>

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
    if (!IsExistingFile(AADBPath))
        return false;
    QWidget *form = AForm ? AForm : QApplication::activeWindow();
    // Without a window the hand-offs have no owner to check; the application stands in.
    QObject *owner = form ? static_cast<QObject *>(form) : QCoreApplication::instance();
    // Read and written on the main thread only.
    auto holder = std::make_shared<QPointer<TOverlayHolder>>();
    QPointer<QWidget> formGuard = form;

    auto work = [holder, formGuard, path = AADBPath](const TTaskContext &AContext) {
        AContext.RunSync([&] {
            if (formGuard)
                *holder = new TOverlayHolder(formGuard); // owned by the form
        });
        QString output;
        RunProgramCaptured(path, {QStringLiteral("kill-server")}, output);
        RunProgramCaptured(path, {QStringLiteral("start-server")}, output);
    };
    // The end step also runs when the work failed, so the overlay never stays.
    auto end = [holder, done = std::move(ADone)](const TTaskEnd &) {
        delete holder->data();
        if (done)
            done();
    };
    try {
        TTaskRunner(owner).Start(std::move(work), std::move(end));
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}
