/*
 * Adds a package field to the filter bar and keeps the log filtered to the processes of the app
 * named there. FollowApp starts or ends following; FFollow owns the set of PIDs, while the filter
 * and the list hold plain pointers into it, so they are detached before it goes. Poll then asks
 * the device for its processes again and again, and PollEnded adds new PIDs and has the affected
 * records retested. The adb calls run on task runners and hand their results to end callbacks,
 * which drop them when superseded or after Shutdown.
 */
#include "uAppFollowBar.h"

#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uFilterBar.h"
#include "uLogFilter.h"
#include "uLogGrid.h"
#include "uProcess.h"
#include "uStatusBarArea.h"
#include "uTaskRunner.h"

#include <QAction>
#include <QCompleter>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int NoteMs = 6000;

// Runs adb with each argument whole; keeps at most AMaxChars of its output.
QString RunAdbCapped(const QString &AADBPath, const QStringList &AArguments, qsizetype AMaxChars)
{
    QStringList Quoted;
    for (const QString &Argument : AArguments)
        Quoted << ArgumentText(Argument);
    QString Output;
    QString Ignored;
    RunCaptured(AADBPath, Quoted.join(u' '), false, Ignored, [&](const QString &AChunk) {
        // Output past the cap is dropped: with a cap of 10 and 8 characters held, a chunk of 5
        // adds 2 and later chunks add nothing.
        if (Output.size() < AMaxChars)
            Output += AChunk.left(AMaxChars - Output.size());
    });
    return Output;
}

// The row of the filter bar that holds ATID.
QHBoxLayout *RowOf(QWidget *ABox, QWidget *AEdit)
{
    auto *Box = qobject_cast<QVBoxLayout *>(ABox->layout());
    // An item that is a widget or a spacer has no layout; the cast then gives null and the loop
    // moves on.
    for (int i = 0; Box && i < Box->count(); ++i)
        if (auto *Row = qobject_cast<QHBoxLayout *>(Box->itemAt(i)->layout()); Row && Row->indexOf(AEdit) >= 0)
            return Row;
    return nullptr;
}

} // namespace

// Each kind of adb query has a runner of its own, so cancelling the poll when the followed app
// changes leaves a package listing or a PID lookup running.
TAppFollowBar::TAppFollowBar(QWidget &AWindow, TLogFilter &AFilter, TDisplayLogLineList &AList, TLogGrid &AGrid,
                             const TFilterBarControls &AFilterBar, TContext AContext)
    : QObject(&AWindow), FFilter(AFilter), FList(AList), FGrid(AGrid), FWindow(AWindow), FContext(std::move(AContext)),
      FPollRunner(std::make_unique<TTaskRunner>(this)), FPackageRunner(std::make_unique<TTaskRunner>(this)),
      FLookupRunner(std::make_unique<TTaskRunner>(this))
{
    QWidget *Parent = AFilterBar.edtTID->parentWidget();
    FLabel = new QLabel(QStringLiteral("pac&kage"), Parent);
    FLabel->setObjectName(QStringLiteral("lblFollowApp"));
    FEdit = new QLineEdit(Parent);
    FEdit->setObjectName(QStringLiteral("edtFollowApp"));
    FEdit->setClearButtonEnabled(true);
    // Narrow enough that the term field keeps its room at the window's smallest width.
    FEdit->setFixedWidth(130);
    FEdit->setPlaceholderText(QStringLiteral("follow an app"));
    FEdit->setToolTip(
        QStringLiteral("Shows the lines of this app's processes, also after it restarts (Enter sets it)"));
    FLabel->setBuddy(FEdit);
    FPackageModel = new QStringListModel(this);
    FCompleter = new QCompleter(FPackageModel, this);
    FCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    FCompleter->setFilterMode(Qt::MatchContains);
    FEdit->setCompleter(FCompleter);
    FEdit->installEventFilter(this);
    if (QHBoxLayout *Row = RowOf(AFilterBar.grpbxFilter, AFilterBar.edtTID)) {
        // The spacing is a layout item too and shifts what follows: with the TID field at index 3,
        // the spacing goes to 4, the label to 5 and the field to 6.
        const int At = Row->indexOf(AFilterBar.edtTID) + 1;
        Row->insertSpacing(At, 6);
        Row->insertWidget(At + 1, FLabel);
        Row->insertWidget(At + 2, FEdit);
    }
    connect(FEdit, &QLineEdit::returnPressed, this, [this] { FollowApp(FEdit->text()); });
    connect(FEdit, &QLineEdit::textChanged, this, [this](const QString &AText) {
        // The clear button ends following at once, as clearing the PID field and applying would.
        if (AText.isEmpty() && FFollow)
            FollowApp({});
        UpdateLabel();
    });
    // The filter button applies the field too; clear filter clears it.
    connect(AFilterBar.btnFilter, &QPushButton::clicked, this, [this] {
        // Compared first, so that applying other filter fields does not restart the following of
        // an unchanged package and throw away the PIDs gathered for it.
        if (FEdit->text().trimmed() != (FFollow ? FFollow->Package() : QString()))
            FollowApp(FEdit->text());
    });
    // Clearing the text emits textChanged, and the handler above then ends the following.
    connect(AFilterBar.btnFilterClear, &QPushButton::clicked, this, [this] { FEdit->clear(); });

    FActionShowApp = new QAction(QStringLiteral("Show with this app"), this);
    FActionShowApp->setObjectName(QStringLiteral("ActionShowApp"));
    AWindow.addAction(FActionShowApp);
    connect(FActionShowApp, &QAction::triggered, this, &TAppFollowBar::ShowWithThisApp);

    FPollTimer = new QTimer(this);
    // Single shot: the next wait begins only when a poll has ended or was skipped, so a slow adb
    // never has a second listing started beside it.
    FPollTimer->setSingleShot(true);
    FPollTimer->setInterval(PollIntervalMs);
    connect(FPollTimer, &QTimer::timeout, this, &TAppFollowBar::Poll);
}

TAppFollowBar::~TAppFollowBar()
{
    Shutdown();
    delete FNoteBar.data();
}

void TAppFollowBar::Shutdown()
{
    // The destructor calls this again after an earlier explicit call; the second run must not
    // touch the filter or the list, which may be gone by then.
    if (FShutDown)
        return;
    // Set before the cancels, so an end callback that still arrives returns without touching
    // anything.
    FShutDown = true;
    FPollTimer->stop();
    FPollRunner->Cancel();
    FPackageRunner->Cancel();
    FLookupRunner->Cancel();
    // Only when the window still holds them: the list may already be gone.
    if (FFollow) {
        FFilter.SetAppPids(nullptr);
        if (FList.TestWatcher() == FFollow.get())
            FList.SetTestWatcher(nullptr);
    }
}

void TAppFollowBar::AddToPopup(QMenu &AMenu, QAction *AAfter)
{
    const QList<QAction *> Actions = AMenu.actions();
    // Without AAfter, or when it is not in the menu or is its last entry, the null passed below
    // makes insertAction append at the end.
    const qsizetype At = AAfter ? Actions.indexOf(AAfter) : -1;
    AMenu.insertAction(At >= 0 && At + 1 < Actions.size() ? Actions[At + 1] : nullptr, FActionShowApp);
}

bool TAppFollowBar::CanAskDevice() const
{
    // The context's callbacks may be unset. A true result proves that both are there, so callers
    // invoke ADBPath and DeviceId afterwards without testing them again.
    const QString Adb = FContext.ADBPath ? FContext.ADBPath() : QString();
    const QString Device = FContext.DeviceId ? FContext.DeviceId() : QString();
    return !Adb.isEmpty() && QFileInfo(Adb).isFile() && !Device.isEmpty();
}

void TAppFollowBar::FollowApp(const QString &APackage)
{
    if (FShutDown)
        return;
    const QString Package = APackage.trimmed();
    FPollTimer->stop();
    FPollRunner->Cancel();
    // Needed beside the Cancel: a superseded poll's callback returns before it clears this flag,
    // and Poll would then refuse to start for the new package.
    FPolling = false;
    // Both pointers lead into FFollow, so they are taken back before the reset destroys it.
    FFilter.SetAppPids(nullptr);
    FList.SetTestWatcher(nullptr);
    FFollow.reset();
    if (!Package.isEmpty()) {
        FFollow = std::make_unique<TAppFollow>(Package);
        // What the records held so far say, before they are tested again.
        FFollow->ScanUpTo(FList.Lines(), FList.LogCount(), 0);
        FFilter.SetAppPids(&FFollow->Pids());
        FList.SetTestWatcher(FFollow.get());
        // Asks at once instead of waiting a first interval; the app may be running without having
        // left a trace of its start in the log.
        Poll();
    }
    if (FEdit->text().trimmed() != Package) {
        // The text differs when the package came from the popup action. Blocked, so that
        // textChanged does not run its handler in the middle of the change; UpdateLabel below does
        // that part.
        const QSignalBlocker Blocker(FEdit);
        FEdit->setText(Package);
    }
    FList.ClearDisplayLog();
    UpdateLabel();
}

void TAppFollowBar::Poll()
{
    // FPolling allows one listing at a time; the poll under way arms the timer again when it ends.
    if (!FFollow || FPolling || FShutDown)
        return;
    // Only while a session runs: the ids of a device's processes mean nothing for a loaded file.
    if (!(FContext.Logging && FContext.Logging()) || !CanAskDevice()) {
        // Keeps ticking while no session runs, so polling takes up again by itself once logging
        // starts.
        FPollTimer->start();
        return;
    }
    FPolling = true;
    const QString Adb = FContext.ADBPath();
    const QString Device = FContext.DeviceId();
    const QString Package = FFollow->Package();
    // Counted before adb is asked: the listing can only speak for the records that were there by
    // then, as a PID may pass to another process later.
    const std::int32_t ListedAt = FList.LogCount();
    // Shared by the two lambdas below: the worker fills it and the end callback reads it. The
    // worker captures copies and no this, so it stays clear of the window's objects.
    auto Pids = std::make_shared<std::vector<int>>();
    FPollRunner->Start(
        [Adb, Device, Package, Pids](const TTaskContext &) {
            const QStringList Lines = QueryProcessListing(
                Device, [&](const QStringList &AArguments) { return RunAdbCapped(Adb, AArguments, MaxListingChars); });
            *Pids = TAppFollow::AppPidsInListing(Lines, Package);
        },
        [this, Package, Device, Pids, ListedAt](const TTaskEnd &AEnd) {
            // A superseded poll leaves FPolling alone, as the flag may already belong to the poll
            // that replaced it.
            if (AEnd.Superseded || FShutDown)
                return;
            FPolling = false;
            // A failed listing is passed on as an empty one rather than dropped, because PollEnded
            // is what arms the timer again.
            PollEnded(Package, Device, ListedAt, AEnd.Failed ? std::vector<int>() : *Pids);
        });
}

void TAppFollowBar::PollEnded(const QString &APackage, const QString &ADeviceId, std::int32_t AListedAt,
                              const std::vector<int> &APids)
{
    // Guards against PIDs of one package being added to another.
    if (!FFollow || FFollow->Package() != APackage)
        return;
    // If another device was chosen while adb ran, the PIDs belong to the old one and are dropped,
    // but polling goes on. Example for the count below: asked at 1000 records, cleared, 40 now, so
    // 40 is used.
    if (FContext.DeviceId && FContext.DeviceId() == ADeviceId) {
        // A clear since the ask leaves fewer records: the listing is then newer than all of them.
        const RecordIndex Again = FFollow->AddPids(APids, FList.Lines(), FList.NextDisplayLogLineNumber(),
                                                   std::min(AListedAt, FList.LogCount()));
        // A valid index means that records already tested may now belong to the app, so they are
        // tested again from there.
        if (Again.IsValid())
            FList.RetestFrom(Again);
        UpdateLabel();
    }
    FPollTimer->start();
}

void TAppFollowBar::ShowWithThisApp()
{
    // Finds the app behind the current row's PID, first from the log's own records, which also
    // works for a loaded file, and only then from the device.
    const RowIndex Row = FGrid.CurrentRow();
    const RecordIndex Record = FList.GetIndexByRowIndex(Row);
    if (!Record.IsValid())
        return;
    const QString PidText = FList.FieldText(Row, TLogField::PId);
    // Kept in a variable because the string_view below points into its bytes.
    const QByteArray Pid8 = PidText.toLatin1();
    const int Pid = TAppPidSet::ParsePid(std::string_view(Pid8.constData(), static_cast<std::size_t>(Pid8.size())));
    if (Pid < 0)
        return;
    const QString Name = ProcessNameInStream(FList.Lines(), Pid, Record);
    if (!Name.isEmpty()) {
        FollowApp(PackageOfProcessName(Name));
        return;
    }
    // The device's present processes say nothing about a log that is not being recorded now, so
    // the search ends here with a note.
    if (!CanAskDevice() || !(FContext.Logging && FContext.Logging())) {
        ShowNote(QStringLiteral("no app is known for PID %1.").arg(PidText));
        return;
    }
    // Not in the stream: the device's process list knows it, if the process still runs.
    const QString Adb = FContext.ADBPath();
    const QString Device = FContext.DeviceId();
    auto Found = std::make_shared<QString>();
    FLookupRunner->Start(
        [Adb, Device, PidText, Found](const TTaskContext &) {
            const TProcessList List = TProcessList::Parse(QueryProcessListing(
                Device, [&](const QStringList &AArguments) { return RunAdbCapped(Adb, AArguments, MaxListingChars); }));
            for (const TProcess &Process : List.Items())
                if (Process.FPID == PidText)
                    *Found = Process.FProcess.trimmed();
        },
        [this, PidText, Found](const TTaskEnd &AEnd) {
            // AEnd.Failed needs no test: a failed listing leaves Found empty, which leads to the
            // same note as an unknown PID.
            if (AEnd.Superseded || FShutDown)
                return;
            if (Found->isEmpty())
                ShowNote(QStringLiteral("no app is known for PID %1.").arg(PidText));
            else
                FollowApp(PackageOfProcessName(*Found));
        });
}

// Fills the completer's list when the field gets the focus, once per device.
void TAppFollowBar::LoadPackages()
{
    if (FShutDown || !CanAskDevice())
        return;
    const QString Device = FContext.DeviceId();
    if (Device == FPackagesDevice)
        return;
    // Noted before the answer comes, so that focusing the field again meanwhile starts no second
    // query. An empty answer clears it below, and the next focus asks again.
    FPackagesDevice = Device;
    const QString Adb = FContext.ADBPath();
    auto Names = std::make_shared<QStringList>();
    FPackageRunner->Start(
        [Adb, Device, Names](const TTaskContext &) {
            *Names = ParsePackageList(
                RunAdbCapped(Adb,
                             {QStringLiteral("-s"), Device, QStringLiteral("shell"), QStringLiteral("pm"),
                              QStringLiteral("list"), QStringLiteral("packages")},
                             MaxListingChars));
        },
        [this, Device, Names](const TTaskEnd &AEnd) {
            if (AEnd.Superseded || FShutDown)
                return;
            if (Names->isEmpty())
                FPackagesDevice.clear(); // ask again next time
            else
                FPackageModel->setStringList(*Names);
        });
}

QStringList TAppFollowBar::Packages() const
{
    return FPackageModel->stringList();
}

void TAppFollowBar::UpdateActions()
{
    FActionShowApp->setEnabled(FGrid.RowCount() > 0);
}

bool TAppFollowBar::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FEdit && AEvent->type() == QEvent::FocusIn)
        LoadPackages();
    // Passed on rather than consumed, so the field still handles its focus event.
    return QObject::eventFilter(AWatched, AEvent);
}

void TAppFollowBar::UpdateLabel()
{
    const QString Followed = FFollow ? FFollow->Package() : QString();
    // Example: while "com.example.app" is followed and the field says "com.example", the label is
    // marked until the text is applied or restored. Outer spaces do not count.
    const bool Pending = FEdit->text().trimmed() != Followed;
    // The same mark as the PID and TID labels get while their text is not applied.
    FLabel->setStyleSheet(Pending ? QStringLiteral("QLabel { font-weight: bold; color: #ff0000; }") : QString());
    FLabel->setProperty("marked", Pending);
    QStringList Ids;
    if (FFollow)
        for (int Pid : FFollow->Pids().Pids())
            Ids << QString::number(Pid);
    FEdit->setToolTip(
        FFollow ? QStringLiteral("%1: PIDs %2")
                      .arg(Followed, Ids.isEmpty() ? QStringLiteral("none yet") : Ids.join(QStringLiteral(", ")))
                : QStringLiteral("Shows the lines of this app's processes, also after it restarts (Enter sets it)"));
}

void TAppFollowBar::ShowNote(const QString &AText)
{
    // At most one note shows at a time; a new one replaces the old at once.
    delete FNoteBar.data();
    FNoteBar = TStatusBarArea::AddBar(&FWindow, AText);
    // Each timer holds the bar it was started for. If a newer note has already deleted that bar,
    // the pointer is null and the delete does nothing, so the newer note keeps its full time.
    QPointer<QWidget> Bar = FNoteBar;
    QTimer::singleShot(NoteMs, this, [Bar] { delete Bar.data(); });
}
