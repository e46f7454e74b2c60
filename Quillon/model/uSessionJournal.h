#pragma once

// Writes a logcat session's lines to its session file as they arrive, on a thread of its
// own, so a crash or a kill of the program loses at most the last moment of the session.
// No widgets here.

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class TSessionJournal {
public:
    // Each line is written as its UTF-8 bytes and CR LF.
    static constexpr qsizetype LineEndBytes = 2;
    struct TOptions {
        // Lines wait at most this long before they are written (no fsync: what the system
        // has taken survives a kill of the program).
        std::chrono::milliseconds FlushInterval{250};
        // Written at once when this much waits, without waiting for the interval.
        qsizetype BatchChars = qsizetype(1) << 20;
        // A disk that cannot keep up with this much waiting stops the file, rather than
        // let the session's memory grow without end.
        qsizetype MaxWaitingChars = qsizetype(64) << 20;
    };
    // Called once, on the writer thread, when the file stops taking lines.
    using TFailed = std::function<void(const QString &AReason)>;

    // Creates the file at APath (an ".open.log" name of TSessionFolder), appending
    // and takes its lock. Null with AError set when either cannot be made.
    [[nodiscard]] static std::unique_ptr<TSessionJournal> Open(const QString &APath, TFailed AOnFailed, QString *AError,
                                                               TOptions AOptions);
    [[nodiscard]] static std::unique_ptr<TSessionJournal> Open(const QString &APath, TFailed AOnFailed, QString *AError)
    {
        return Open(APath, std::move(AOnFailed), AError, TOptions());
    }
    // Finishes, when Finish has not run.
    ~TSessionJournal();
    TSessionJournal(const TSessionJournal &) = delete;
    TSessionJournal &operator=(const TSessionJournal &) = delete;

    // Queues the lines (as received, without line ends) for the file; cheap, any thread.
    // Nothing happens once the file has failed or finished.
    void Append(const QStringList &ALines);
    void Append(const QString &ALine) { Append(QStringList{ALine}); }

    // The normal end: writes what waits, closes the file and renames it to its finished
    // name, or its unfinished one when the file failed (an empty session leaves no file).
    // Returns the final path (empty when no file is left).
    QString Finish();

    [[nodiscard]] bool Failed() const;
    // The reason of the failure; empty while none.
    [[nodiscard]] QString FailReason() const;
    // The path the file has now.
    [[nodiscard]] const QString &Path() const { return FPath; }
    // Bytes the system has taken so far.
    [[nodiscard]] qint64 BytesWritten() const;

    struct TShared;

private:
    TSessionJournal(QString APath, std::shared_ptr<TShared> AShared, std::unique_ptr<QLockFile> ALock);

    QString FPath;
    std::shared_ptr<TShared> FShared;
    std::unique_ptr<QLockFile> FLock;
    bool FFinished = false;
};
