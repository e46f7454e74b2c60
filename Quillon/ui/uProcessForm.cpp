#include "uProcessForm.h"

#include "ApplicationIdle.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uFormStyle.h"
#include "uNotifier.h"
#include "uProcessGrid.h"
#include "uResourceStyleProvider.h"
#include "uStyleTable.h"
#include "uStyleUtils.h"
#include "uTaskRunner.h"
#include "uThreadOrder.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>

namespace {

QPointer<TProcessForm> GProcessForm;
std::atomic<int> GRunningReloads{0};

// Counts a running reload down when its job ends, after its result was handed back,
// also when the job throws.
class TCountDown {
public:
    explicit TCountDown(std::atomic<int> &ACount) : FCount(ACount) {}
    ~TCountDown() { --FCount; }
    TCountDown(const TCountDown &) = delete;
    TCountDown &operator=(const TCountDown &) = delete;

private:
    std::atomic<int> &FCount;
};

const QString kCaption = QStringLiteral("Processes");
const QString kPleaseWait = QStringLiteral("Please wait !");
const QString kExecutingAdb = QStringLiteral("Executing adb ...");
const QString kFilterLabel = QStringLiteral("Filter:");

} // namespace

TProcessForm::TProcessForm(QWidget *AOwner, TFilterByPIDEvent AOnFilterByPID)
    : QMainWindow(AOwner, Qt::Window | Qt::WindowStaysOnTopHint), FOnFilterByPID(std::move(AOnFilterByPID))
{
    GProcessForm = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kCaption);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Layout1 = new QWidget(central);
    Layout1->setFixedHeight(22 + 4);
    auto *bar = new QHBoxLayout(Layout1);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(4);
    LabelFilter = new QLabel(kFilterLabel, Layout1);
    LabelFilter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditFilter = new QLineEdit(Layout1);
    EditFilter->setClearButtonEnabled(true);
    LabelFilter->setBuddy(EditFilter);
    SpeedButton1 = new QToolButton(Layout1);
    SpeedButton1->setAutoRaise(true);
    bar->addWidget(LabelFilter);
    bar->addWidget(EditFilter, 1);
    bar->addWidget(SpeedButton1);
    layout->addWidget(Layout1);

    FProcessGrid = new TProcessGrid(central);
    layout->addWidget(FProcessGrid, 1);
    setCentralWidget(central);

    ActionSortByPID = new QAction(QStringLiteral("PID"), this);
    ActionSortByProcess = new QAction(QStringLiteral("Process"), this);
    ActionCopyCellText = new QAction(QStringLiteral("Copy"), this);
    ActionShowPID = new QAction(QStringLiteral("Show with this PID"), this);
    ActionReload = new QAction(this);
    ActionReload->setToolTip(QStringLiteral("Reload"));
    SpeedButton1->setDefaultAction(ActionReload);

    PopupMenuGrid = new QMenu(this);
    QMenu *sort = PopupMenuGrid->addMenu(QStringLiteral("Sort"));
    sort->addAction(ActionSortByPID);
    sort->addAction(ActionSortByProcess);
    PopupMenuGrid->addAction(ActionCopyCellText);
    PopupMenuGrid->addSeparator();
    PopupMenuGrid->addAction(ActionShowPID);
    FProcessGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FProcessGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
        UpdateActions();
        PopupMenuGrid->popup(FProcessGrid->viewport()->mapToGlobal(APos));
    });

    connect(ActionSortByPID, &QAction::triggered, this, [this] { FProcessGrid->SortByPID(); });
    connect(ActionSortByProcess, &QAction::triggered, this, [this] { FProcessGrid->SortByProcess(); });
    connect(ActionCopyCellText, &QAction::triggered, this, [this] { ActionCopyCellTextExecute(); });
    connect(ActionShowPID, &QAction::triggered, this, [this] { ActionShowPIDExecute(); });
    connect(ActionReload, &QAction::triggered, this, [this] { StartReloading(); });
    connect(EditFilter, &QLineEdit::textChanged, this, [this] { EditFilterChange(); });
    // The enabled rules follow the current cell; a model reset drops it.
    connect(FProcessGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
    connect(FProcessGrid->model(), &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
    UpdateActions();

    // The stored style now, every later change while open; the refresh icon suits each.
    connect(TFormStyleChanger::Follow(this), &TFormStyleChanger::StyleApplied, this, [this] { PickReloadIcon(); });
    PickReloadIcon();

    resize(640, 480);
    if (AOwner != nullptr) {
        const QRect owner = AOwner->window()->frameGeometry();
        move(owner.center() - rect().center());
    }
    // Fit the Process column once the window has its final size.
    ApplicationIdle()->AddEvent(TIdleEvent(this, &TProcessForm::FirstIdle));
}

TProcessForm::~TProcessForm()
{
    ApplicationIdle()->RemoveEvent(TIdleEvent(this, &TProcessForm::FirstIdle));
    if (GProcessForm == this)
        GProcessForm = nullptr;
}

TProcessForm *TProcessForm::Instance()
{
    return GProcessForm.data();
}

int TProcessForm::RunningReloads()
{
    return GRunningReloads.load();
}

void TProcessForm::SetTarget(const QString &AAdbPath, const QString &ADeviceId)
{
    FAdbPath = AAdbPath;
    FDeviceId = ADeviceId;
}

void TProcessForm::Init()
{
    EditFilter->clear();
    FProcessGrid->Filter(QString());
}

bool TProcessForm::HasCurrentCell() const
{
    const QModelIndex current = FProcessGrid->currentIndex();
    return current.isValid() && current.row() >= 0 && current.column() >= 0;
}

void TProcessForm::StartReloading()
{
    const int reloadId = ++FLastReloadId;
    // Made before it is stored: making it runs pending events, a finishing reload among them.
    std::shared_ptr<TNotifier> notify = CreateNotifier(this, kPleaseWait, kExecutingAdb);
    FNotify[reloadId] = std::move(notify);

    TAdbRunner run = FAdbRunner;
    if (!run) {
        run = [adbPath = FAdbPath](const QStringList &AArguments) {
            // The run joins its arguments into one command line: a device id that adb
            // printed with blanks or quotes in it must stay one argument.
            QStringList arguments;
            for (const QString &argument : AArguments)
                arguments << ArgumentText(argument);
            QString output;
            RunProgramCaptured(adbPath, arguments, output);
            return output;
        };
    }
    ++GRunningReloads;
    // One runner per reload: overlapping reloads each apply their result as they finish.
    // The hand-backs are dropped once this window has gone.
    TTaskRunner(this).Start(
        [this, reloadId, deviceId = FDeviceId, run = std::move(run)](const TTaskContext &AContext) {
            const TCountDown running(GRunningReloads);
            const QStringList processes = QueryProcessListing(deviceId, run);
            AContext.Post([this, reloadId, processes] { FinishReloading(reloadId, processes); });
        },
        [this, reloadId](const TTaskEnd &AEnd) {
            // A listing that threw still takes its overlay away.
            if (AEnd.Failed)
                FinishReloading(reloadId, {});
        });
}

void TProcessForm::PickReloadIcon()
{
    const bool Dark = IsLightColor(GetStyledTextColor(LabelFilter));
    ActionReload->setIcon(SuiteIcon(Dark ? DarkIconName(QStringLiteral("ic_refresh")) : QStringLiteral("ic_refresh")));
}

void TProcessForm::FirstIdle(QObject *, bool &)
{
    ApplicationIdle()->RemoveEvent(TIdleEvent(this, &TProcessForm::FirstIdle));
    FProcessGrid->UpdateSize();
}

void TProcessForm::FinishReloading(int AReloadId, const QStringList &AProcesses)
{
    FProcessGrid->SetProcess(AProcesses);
    FProcessGrid->Filter(EditFilter->text());
    FNotify.erase(AReloadId);
}

void TProcessForm::EditFilterChange()
{
    FProcessGrid->Filter(EditFilter->text());
}

void TProcessForm::ActionCopyCellTextExecute()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr || !HasCurrentCell())
        return;
    const QModelIndex current = FProcessGrid->currentIndex();
    clipboard->setText(FProcessGrid->GetCells(current.column(), current.row()));
}

void TProcessForm::ActionShowPIDExecute()
{
    if (!HasCurrentCell() || !FOnFilterByPID)
        return;
    FOnFilterByPID(FProcessGrid->GetCells(0, FProcessGrid->currentIndex().row()));
}

void TProcessForm::UpdateActions()
{
    const bool cell = HasCurrentCell();
    ActionCopyCellText->setEnabled(cell);
    ActionShowPID->setEnabled(cell);
}

TProcessForm *CreateProcessForm(QWidget *AForm, const QString &AAdbPath, const QString &ADeviceId,
                                TFilterByPIDEvent AOnFilterByPID)
{
    TProcessForm *result = nullptr;
    auto work = [&] {
        TProcessForm *form = TProcessForm::Instance();
        if (form == nullptr)
            form = new TProcessForm(AForm, AOnFilterByPID); // owned by AForm, deleted on close
        else
            form->SetOnFilterByPID(AOnFilterByPID);
        form->SetTarget(AAdbPath, ADeviceId);
        form->Init();
        form->show();
        form->raise();
        form->activateWindow();
        form->Grid()->UpdateSize();
        form->StartReloading();
        result = form;
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread())
        work();
    else
        InvokeInOrder(app, work, Qt::BlockingQueuedConnection);
    return result;
}
