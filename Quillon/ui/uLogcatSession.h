#pragma once

#include "uDisplayLogLineList.h"
#include "uLogIndex.h"
#include "uReadADB.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
class TLogGrid;

// The logcat session of the main window: the reader's lifecycle (start, stop, its end by
// itself, the wait for readers that may still report), the idle re-filter in time-boxed
// steps with the grid's rules for the current row, and the window's caption.
// Main thread only; the window stays the reader's IFormMain.
class TLogcatSession : public QObject {
    Q_OBJECT
public:
    // The reader's tag of the logcat session; reports with other tags are ignored.
    static constexpr int LogcatTag = 1;

    // AWindow carries the caption and guards the reader's hand-offs; AOwner receives the lines.
    TLogcatSession(QWidget& AWindow, IFormMain& AOwner, TDisplayLogLineList& AList, TLogGrid& AGrid);
    ~TLogcatSession() override;

    // A reader for ADeviceId (none when empty) after a clear of all records; then logging.
    void Start(const QString& AADBPath, const QString& ADeviceId);
    // Stops the reader, which may still hand over the rest of its pipe; not logging.
    void Stop();
    [[nodiscard]] bool Logging() const { return FLogging; }
    void SetLogging(bool AValue) { FLogging = AValue; }
    // Whether the session still holds a reader it may stop (false once adb ended by itself).
    [[nodiscard]] bool HasReader() const { return FReadADBThread != nullptr; }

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
    void SetFileCaption(const QString& AFileName);

private:
    void CheckReaderEnded(const std::weak_ptr<TReadADB>& AReader, int ATriesLeft);
    void ForgetEndedReaders();
    // After an update step: the grid's rules that one whole update would have applied.
    void DisplayLogStepped(bool AWasAtLastRow, bool AMore);
    void KeepNotedRecordInView(bool AMore);

    QWidget& FWindow;
    IFormMain& FOwner;
    TDisplayLogLineList& FList;
    TLogGrid& FGrid;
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
};
