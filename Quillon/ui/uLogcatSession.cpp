#include "uLogcatSession.h"

#include "uCommandLine.h"
#include "uFilterRules.h"
#include "uLogGrid.h"
#include "uSessionFolder.h"
#include "uStatusBarArea.h"
#include "uTaskRunner.h"
#include "uThreadOrder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

const QString ProductTitle = QStringLiteral("android quillon");
constexpr int BackMessageMs = 8000;
constexpr int MaxFruitlessResumes = 3;
// After a stop, how often and how long the session file waits for the rest of the pipes.
constexpr int DrainCheckMs = 20;
constexpr int DrainChecks = 250;

} // namespace

// The owner of a resumed reader: drops the lines the session already holds at the seam and
// hands every other line to the window.
class TLogcatSession::TSeamOwner : public IFormMain {
public:
    TSeamOwner(IFormMain &AOwner, TLogcatSeam ASeam) : FOwner(AOwner), FSeam(std::move(ASeam)) {}

    void ReceiveLine(int Tag, const QString &Line) override
    {
        if (FSeam.Drop(Line))
            return;
        FDelivered = true;
        FOwner.ReceiveLine(Tag, Line);
    }
    void ReceiveLines(int Tag, const QStringList &Lines) override
    {
        if (!FSeam.Active()) {
            FDelivered = FDelivered || !Lines.isEmpty();
            FOwner.ReceiveLines(Tag, Lines);
            return;
        }
        QStringList Kept;
        Kept.reserve(Lines.size());
        for (const QString &Line : Lines)
            if (!FSeam.Drop(Line))
                Kept.append(Line);
        if (!Kept.isEmpty()) {
            FDelivered = true;
            FOwner.ReceiveLines(Tag, Kept);
        }
    }
    // Reader thread, like the window's own.
    void FinishReadLine(int Tag) override { FOwner.FinishReadLine(Tag); }
    // Whether a line beyond the seam reached the window (main thread).
    [[nodiscard]] bool Delivered() const { return FDelivered; }

private:
    IFormMain &FOwner;
    TLogcatSeam FSeam;
    bool FDelivered = false;
};

TLogcatSession::TLogcatSession(QWidget &AWindow, IFormMain &AOwner, TDisplayLogLineList &AList, TLogGrid &AGrid)
    : QObject(&AWindow), FWindow(AWindow), FOwner(AOwner), FList(AList), FGrid(AGrid),
      FWaitRunner(std::make_unique<TTaskRunner>(this))
{}

TLogcatSession::~TLogcatSession()
{
    FinishJournal();
    FWaitRunner->Cancel();
    delete FStatusBar.data();
    delete FJournalBar.data();
}

void TLogcatSession::Start(const QString &AADBPath, const QString &ADeviceId)
{
    Stop();
    FinishJournal();
    FADBPath = AADBPath;
    FDeviceId = ADeviceId;
    FResumedOwner = nullptr;
    FFruitlessResumes = 0;
    if (!ADeviceId.isEmpty()) {
        OpenJournal(ADeviceId);
        FReadADBThread = TReadADB::Create(&FOwner, AADBPath, LogcatTag, LogcatArguments(ADeviceId),
                                          std::make_shared<TQtReadADBHandOff>(&FWindow));
    }
    FLogging = true;
}

void TLogcatSession::Stop()
{
    EndWaiting();
    if (FReadADBThread) {
        FReadADBThread->StopRead();
        // It still hands over the rest of its pipe and must end before the window goes.
        FOldReaders.push_back(std::move(FReadADBThread));
    }
    FReadADBThread.reset();
    ForgetEndedReaders();
    FLogging = false;
    FinishJournalWhenDrained(DrainChecks);
}

void TLogcatSession::SetSessionFiles(const QString &AFolder, qint64 AKeepBytes)
{
    FSessionsFolder = AFolder;
    FKeepBytes = AKeepBytes;
}

void TLogcatSession::Record(const QStringList &ALines)
{
    if (FJournal)
        FJournal->Append(ALines);
}

void TLogcatSession::OpenJournal(const QString &ADeviceId)
{
    delete FJournalBar.data();
    if (FSessionsFolder.isEmpty())
        return;
    const TSessionFolder Folder(FSessionsFolder);
    Folder.Prune(FKeepBytes);
    // The writer thread reports a failure through a queued call, which a gone session drops.
    QPointer<TLogcatSession> Self(this);
    auto OnFailed = [Self](const QString &AReason) {
        QCoreApplication *App = QCoreApplication::instance();
        if (App == nullptr)
            return;
        InvokeInOrder(
            App,
            [Self, AReason] {
                if (Self)
                    Self->JournalFailed(AReason);
            },
            Qt::QueuedConnection);
    };
    QString Error;
    FJournal = TSessionJournal::Open(Folder.NewSessionPath(ADeviceId, QDateTime::currentDateTime()), OnFailed, &Error);
    if (!FJournal) {
        ShowJournalStatus(QStringLiteral("the session is not saved: %1.").arg(Error));
        return;
    }
    // The file holds the lines as the list stores them: the list packs its chunks against
    // it once written, and reads them back from it.
    FList.FollowSourceFile(TSourceFile::Open(FJournal->Path()), 0, TSessionJournal::LineEndBytes);
}

void TLogcatSession::FinishJournal()
{
    if (!FJournal)
        return;
    FList.FollowSourceFile(nullptr, 0, 0);
    FJournal->Finish();
    FJournal.reset();
    // Now an old session itself, it counts toward the limit.
    if (!FSessionsFolder.isEmpty())
        TSessionFolder(FSessionsFolder).Prune(FKeepBytes);
}

void TLogcatSession::FinishJournalWhenDrained(int ATriesLeft)
{
    ForgetEndedReaders();
    // A new session has finished this file and opened its own.
    if (!FJournal || FLogging)
        return;
    if (FOldReaders.empty() || ATriesLeft <= 0) {
        FinishJournal();
        return;
    }
    QTimer::singleShot(DrainCheckMs, this, [this, ATriesLeft] { FinishJournalWhenDrained(ATriesLeft - 1); });
}

void TLogcatSession::JournalFailed(const QString &AReason)
{
    if (!FJournal || !FJournal->Failed())
        return;
    FList.FollowSourceFile(nullptr, 0, 0); // what the file holds stays readable
    ShowJournalStatus(QStringLiteral("the session is no longer saved to %1: %2. It goes on here.")
                          .arg(QFileInfo(FJournal->Path()).fileName(), AReason));
}

void TLogcatSession::ShowJournalStatus(const QString &AMessage)
{
    delete FJournalBar.data();
    FJournalBar = TStatusBarArea::AddBar(&FWindow, AMessage);
}

void TLogcatSession::ReaderEnded()
{
    // The session's reader ended by itself: forget it, so that "st&op" touches nothing.
    // The note can overtake the reader's last step after its report, so a reader not yet
    // finished is looked at again shortly, a bounded number of times.
    std::weak_ptr<TReadADB> Reader = FReadADBThread;
    CheckReaderEnded(Reader, 100);
}

void TLogcatSession::KeepRecordInView(RecordIndex ARecord)
{
    // The re-test starts at once; a long one goes on in the idle passes, and the noted
    // record is brought into view as soon as its row is known (KeepNotedRecordInView).
    FKeepRecord = ARecord;
    FKeepGeneration = FList.ClearGeneration();
    IdleUpdateDisplayLog();
}

void TLogcatSession::ResetCaption()
{
    FWindow.setWindowTitle(ProductTitle);
}

void TLogcatSession::SetFileCaption(const QString &AFileName)
{
    FWindow.setWindowTitle(ProductTitle + QStringLiteral(" - ") + AFileName);
}

void TLogcatSession::CheckReaderEnded(const std::weak_ptr<TReadADB> &AReader, int ATriesLeft)
{
    ForgetEndedReaders();
    const std::shared_ptr<TReadADB> Reader = AReader.lock();
    if (!Reader || Reader != FReadADBThread)
        return;
    if (Reader->Finished()) {
        FReadADBThread.reset();
        // Not stopped by the user: the device went away or adb was ended under it.
        if (FLogging && FResumeWhenBack && !FDeviceId.isEmpty()) {
            // A logcat that ends again and again while the device is listed gives nothing
            // by being started once more: after a few such ends the session stays ended.
            const bool Fruitless = FResumedOwner != nullptr && !FResumedOwner->Delivered();
            FFruitlessResumes = Fruitless ? FFruitlessResumes + 1 : 0;
            if (FFruitlessResumes >= MaxFruitlessResumes)
                ShowSessionStatus(
                    QStringLiteral("device %1: logcat keeps ending, it is not started again.").arg(FDeviceId),
                    BackMessageMs);
            else
                DeviceWentAway();
        }
        return;
    }
    if (ATriesLeft > 0)
        QTimer::singleShot(5, this, [this, AReader, ATriesLeft] { CheckReaderEnded(AReader, ATriesLeft - 1); });
}

void TLogcatSession::DeviceWentAway()
{
    FWaiting = true;
    FAwayTimer.start();
    // All lines of the ended reader are in: the seam is where they stop. Taken now, so that
    // a clear during the wait does not bring the cleared lines back.
    FAwaySeam = TLogcatSeam::AtEnd(FList.Lines());
    ShowSessionStatus(
        QStringLiteral("device %1 went away: waiting for it to come back (stop ends the wait).").arg(FDeviceId), 0);
    StartWaitForDevice(
        *FWaitRunner, FADBPath, FDeviceId, [this](bool AWasAway) { DeviceBack(AWasAway); }, FWaitInterval);
}

void TLogcatSession::DeviceBack(bool AWasAway)
{
    if (!FWaiting || !FLogging)
        return;
    FWaiting = false;
    const QString Away = AwayTimeText(std::chrono::milliseconds(FAwayTimer.elapsed()));
    // The device repeats the lines of the last time it sent; the seam drops the ones held.
    TLogcatSeam Seam = std::exchange(FAwaySeam, TLogcatSeam());
    const QString From = Seam.ResumeTime();
    // With no time to go on from, a device that never left would send its whole buffer again,
    // and a stream that ends by itself would be shown over and over: the session stays ended.
    if (From.isEmpty() && !AWasAway) {
        ShowSessionStatus(QStringLiteral("device %1: logcat ended with no time to go on from, it is not started again.")
                              .arg(FDeviceId),
                          BackMessageMs);
        return;
    }
    const QStringList Arguments = From.isEmpty() ? LogcatArguments(FDeviceId) : ResumeLogcatArguments(FDeviceId, From);
    FSeamOwners.push_back(std::make_unique<TSeamOwner>(FOwner, std::move(Seam)));
    FResumedOwner = FSeamOwners.back().get();
    FReadADBThread = TReadADB::Create(FSeamOwners.back().get(), FADBPath, LogcatTag, Arguments,
                                      std::make_shared<TQtReadADBHandOff>(&FWindow));
    ShowSessionStatus(
        From.isEmpty()
            ? QStringLiteral("device %1 is back after %2.").arg(FDeviceId, Away)
            : QStringLiteral("device %1 is back after %2: logcat goes on from %3.").arg(FDeviceId, Away, From),
        BackMessageMs);
}

void TLogcatSession::EndWaiting()
{
    if (FWaiting)
        FWaitRunner->Cancel();
    FWaiting = false;
    delete FStatusBar.data();
}

void TLogcatSession::ShowSessionStatus(const QString &AMessage, int AHideAfterMs)
{
    delete FStatusBar.data();
    FStatusBar = TStatusBarArea::AddBar(&FWindow, AMessage);
    if (FStatusBar && AHideAfterMs > 0) {
        QPointer<QWidget> Bar = FStatusBar;
        QTimer::singleShot(AHideAfterMs, this, [Bar] { delete Bar.data(); });
    }
}

bool TLogcatSession::IdleUpdateDisplayLog()
{
    TDisplayLogLineList &List = FList;
    bool More = false;
    if (const std::int32_t Untested = List.UntestedCount(); Untested > 0) {
        if (List.NextDisplayLogLineNumber() == 0) {
            // Another filter may test at another rate: start with a small step again.
            FUpdateBudget.Restart();
            FFollowRefilter = true;
        }
        const bool AtLastRow = FGrid.CurrentRow().Value == FGrid.RowCount() - 1;
        QElapsedTimer Timer;
        Timer.start();
        More = List.UpdateDisplayLogStep(FUpdateBudget.Next());
        FUpdateBudget.Measured(Untested - List.UntestedCount(), std::chrono::nanoseconds(Timer.nsecsElapsed()));
        DisplayLogStepped(AtLastRow, More);
    }
    KeepNotedRecordInView(More);
    List.SettleStore();
    return More;
}

void TLogcatSession::FinishDisplayLog()
{
    const bool AtLastRow = FGrid.CurrentRow().Value == FGrid.RowCount() - 1;
    FList.UpdateDisplayLog();
    DisplayLogStepped(AtLastRow, false);
    KeepNotedRecordInView(false);
}

void TLogcatSession::DisplayLogStepped(bool AWasAtLastRow, bool AMore)
{
    // One update after a clear leaves the current row on the last row; steps keep it
    // there until the user moves it, so the end is the same.
    if (FFollowRefilter && AWasAtLastRow) {
        const RowIndex Last(FGrid.RowCount() - 1);
        if (Last.IsValid() && FGrid.CurrentRow() != Last) {
            FGrid.SetCurrentRow(Last);
            FGrid.ScrollToRow(Last);
        }
    } else {
        // The user moved the current row: a filter clear done at once would have brought
        // its record into view before that, so the record it waits for no longer applies.
        if (FFollowRefilter)
            FKeepRecord = NoRecord;
        FFollowRefilter = false;
    }
    if (!AMore)
        FFollowRefilter = false;
}

void TLogcatSession::KeepNotedRecordInView(bool AMore)
{
    if (!FKeepRecord.IsValid())
        return;
    const TDisplayLogLineList &List = FList;
    if (List.ClearGeneration() != FKeepGeneration) {
        FKeepRecord = NoRecord; // filtered again or cleared: the noted record no longer applies
        return;
    }
    const RowIndex Row = RowOfRecord(List, FKeepRecord);
    const int Page = FGrid.PageRowCount();
    // While records remain, the row is final only when a shown record follows it, and it
    // can stand in the middle only once enough rows follow it (the scroll range ends at
    // the last page).
    const std::int32_t RowsNeeded = std::max(Row.Value + 2, Row.Value >= Page ? Row.Value - Page / 2 + Page : 0);
    if (AMore && (!Row.IsValid() || List.DisplayLogCount() < RowsNeeded))
        return;
    FKeepRecord = NoRecord;
    if (!Row.IsValid())
        return;
    FFollowRefilter = false;
    if (Row != FGrid.CurrentRow())
        FGrid.Select(Row);
    FGrid.ScrollToRow(Row);
    if (Row.Value >= Page)
        FGrid.verticalScrollBar()->setValue(Row.Value - Page / 2); // the scroll value is the top row
}

void TLogcatSession::WaitForReaders()
{
    if (FReadADBThread)
        FOldReaders.push_back(std::move(FReadADBThread));
    FReadADBThread.reset();
    // A reader may be inside a hand-off to this thread or about to report its end; both
    // must be over before the window goes. Only those hand-offs are run while waiting.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        ForgetEndedReaders();
        if (FOldReaders.empty() || std::chrono::steady_clock::now() > Deadline)
            break;
        for (const auto &Reader : FOldReaders)
            Reader->StopRead();
        QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A reader still draining after the wait (a child holding its pipe) reports to nobody.
    for (const auto &Reader : FOldReaders)
        Reader->Detach();
    FinishJournal();
}

void TLogcatSession::ForgetEndedReaders()
{
    std::erase_if(FOldReaders, [](const std::shared_ptr<TReadADB> &AReader) { return AReader->Finished(); });
}
