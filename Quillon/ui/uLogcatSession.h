#pragma once

#include "uDeviceReturn.h"
#include "uDisplayLogLineList.h"
#include "uLogIndex.h"
#include "uReadADB.h"
#include "uSessionJournal.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
class TLogGrid;
class TTaskRunner;

// The logcat session of the main window: the reader's lifecycle (start, stop, its end by
// itself, the wait for readers that may still report), the idle re-filter in time-boxed
// steps with the grid's rules for the current row, and the window's caption. When adb
// ends by itself while logging (the device went away, the adb server was killed), the
// session waits for the same serial and resumes where it was, without doubling a line.
// Every session's lines also go to a session file of their own (TSessionFolder), as the
// window takes them, so the file is the session as shown.
// Main thread only; the window stays the reader's IFormMain.
class TLogcatSession : public QObject {
    Q_OBJECT
public:
    // The reader's tag of the logcat session; reports with other tags are ignored.
    static constexpr int LogcatTag = 1;

    // AWindow carries the caption and guards the reader's hand-offs; AOwner receives the lines.
    TLogcatSession(QWidget &AWindow, IFormMain &AOwner, TDisplayLogLineList &AList, TLogGrid &AGrid);
    ~TLogcatSession() override;

    // A reader for ADeviceId (none when empty) after a clear of all records; then logging.
    void Start(const QString &AADBPath, const QString &ADeviceId);
    // Stops the reader, which may still hand over the rest of its pipe; not logging.
    void Stop();
    [[nodiscard]] bool Logging() const { return FLogging; }
    void SetLogging(bool AValue) { FLogging = AValue; }
    // Whether the session still holds a reader it may stop (false once adb ended by itself).
    [[nodiscard]] bool HasReader() const { return FReadADBThread != nullptr; }
    // Waiting for the device of a session whose adb ended by itself.
    [[nodiscard]] bool WaitingForDevice() const { return FWaiting; }
    // Resuming after the device is back (on by default).
    void SetResumeWhenBack(bool AValue) { FResumeWhenBack = AValue; }
    // How often the wait asks adb for the devices.
    void SetWaitInterval(std::chrono::milliseconds AInterval) { FWaitInterval = AInterval; }

    // Where the session files go (empty: nowhere) and how much the old ones may take.
    void SetSessionFiles(const QString &AFolder, qint64 AKeepBytes);
    // The lines the window took from the session's readers, for the session file.
    void Record(const QStringList &ALines);
    // The file of the current session, or empty.
    [[nodiscard]] QString SessionFilePath() const { return FJournal ? FJournal->Path() : QString(); }

    // The reader reported its end (through a queued note from FinishReadLine).
    void ReaderEnded();
    // Stops every reader and runs only their hand-offs until they ended (5 s at most);
    // a reader still draining after that reports to nobody.
    void WaitForReaders();

    // The idle update: filters the records added since the last one and refreshes the grid,
    // in steps of about 20 ms so a re-filter of millions of records leaves the window
    // responsive; returns whether untested records remain.
    bool IdleUpdateDisplayLog();
    // Tests every untested record now, for the commands that need all rows.
    void FinishDisplayLog();
    // Brings ARecord into view as soon as its row is known (after a filter clear).
    void KeepRecordInView(RecordIndex ARecord);

    void ResetCaption();
    void SetFileCaption(const QString &AFileName);

private:
    class TSeamOwner;
    void DeviceWentAway();
    void DeviceBack(bool AWasAway);
    void EndWaiting();
    void ShowSessionStatus(const QString &AMessage, int AHideAfterMs);
    void CheckReaderEnded(const std::weak_ptr<TReadADB> &AReader, int ATriesLeft);
    void ForgetEndedReaders();
    void OpenJournal(const QString &ADeviceId);
    void FinishJournal();
    // After a stop: the stopped readers still hand over the rest of their pipes.
    void FinishJournalWhenDrained(int ATriesLeft);
    void JournalFailed(const QString &AReason);
    // A bar of its own, so the device's messages do not hide it; it stays until the next
    // session starts.
    void ShowJournalStatus(const QString &AMessage);
    // After an update step: the grid's rules that one whole update would have applied.
    void DisplayLogStepped(bool AWasAtLastRow, bool AMore);
    void KeepNotedRecordInView(bool AMore);

    QWidget &FWindow;
    IFormMain &FOwner;
    TDisplayLogLineList &FList;
    TLogGrid &FGrid;
    std::shared_ptr<TReadADB> FReadADBThread;
    bool FLogging = false;
    // Readers stopped or ended that may still report; the window waits for them when it goes.
    std::vector<std::shared_ptr<TReadADB>> FOldReaders;
    TUpdateStepBudget FUpdateBudget;
    // A re-filter from the first record is running and the current row is its last row,
    // as the grid makes it after a clear: it stays on the last row as the rows grow.
    bool FFollowRefilter = false;
    // The record that the filter clear brings into view once its row is known, and the
    // clear of the rows it belongs to.
    RecordIndex FKeepRecord = NoRecord;
    std::uint64_t FKeepGeneration = 0;

    // The device's return.
    QString FADBPath;
    QString FDeviceId;
    bool FResumeWhenBack = true;
    bool FWaiting = false;
    std::chrono::milliseconds FWaitInterval{1000};
    std::unique_ptr<TTaskRunner> FWaitRunner;
    QElapsedTimer FAwayTimer;
    TLogcatSeam FAwaySeam;
    QPointer<QWidget> FStatusBar;
    // Owners of resumed readers (they drop the lines at the seam); they live as long as the
    // session, since a stopped reader may still report to its owner.
    std::vector<std::unique_ptr<TSeamOwner>> FSeamOwners;
    TSeamOwner *FResumedOwner = nullptr; // of the current reader when it was resumed
    int FFruitlessResumes = 0;

    // The session file.
    QString FSessionsFolder;
    qint64 FKeepBytes = 0;
    std::unique_ptr<TSessionJournal> FJournal;
    QPointer<QWidget> FJournalBar;
};
