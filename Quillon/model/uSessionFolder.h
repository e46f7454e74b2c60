#pragma once

// The session files: every logcat session is kept in a file of its own in the data folder's
// "sessions" subfolder, named by its start and device:
//     20261231-114500-emulator-5554.open.log        being written, or left by a crash
//     20261231-114500-emulator-5554.log             ended normally
//     20261231-114500-emulator-5554.unfinished.log  left by a crash and offered once, or
//                                                   cut short by a full disk
//     20261231-114500-emulator-5554.lock            held while a program writes the file
// A crash cannot fake the normal end: that is a rename done only after the last write.
// Whether a program still writes an ".open.log" file is told by its lock, which the
// system frees with the process however it ends. No widgets here.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

enum class TSessionState : std::uint8_t { Open, Finished, Unfinished };

struct TSessionFile {
    QString Path;
    qint64 Size = 0;
    TSessionState State = TSessionState::Finished;
};

class TSessionFolder {
public:
    static constexpr qint64 DefaultKeepBytes = qint64(4096) << 20;

    explicit TSessionFolder(QString AFolder) : FFolder(std::move(AFolder)) {}
    // ADataFolder + "/sessions".
    [[nodiscard]] static QString InDataFolder(const QString &ADataFolder);
    [[nodiscard]] const QString &Folder() const { return FFolder; }

    // A path for a new session of ADeviceId started at AStart, not taken by any file yet;
    // the folder is created when missing. Characters of the serial that a file name
    // cannot carry become "_".
    [[nodiscard]] QString NewSessionPath(const QString &ADeviceId, const QDateTime &AStart) const;

    // The session files, oldest first (by the start in their names).
    [[nodiscard]] std::vector<TSessionFile> List() const;

    // Removes the oldest session files until the others take at most AKeepBytes together.
    // Running sessions (AKeep, and any file a program still writes) are neither counted
    // nor removed. Returns the removed paths.
    QStringList Prune(qint64 AKeepBytes, const QString &AKeep = QString()) const;

    // The newest session file, when it was left by a crash (open, and nobody writes it)
    // and holds something.
    [[nodiscard]] std::optional<TSessionFile> UnfinishedLast() const;

    // Whether a program holds the lock of the session file at APath.
    [[nodiscard]] static bool IsBeingWritten(const QString &APath);
    // After a crash: drops a torn last line (bytes after the last line end), renames the
    // file to its ".unfinished.log" name, so it is offered once, and removes the stale
    // lock. Returns the new path; empty with AError set when that fails.
    [[nodiscard]] static QString SettleUnfinished(const QString &APath, QString *AError = nullptr);

    [[nodiscard]] static TSessionState StateOf(const QString &AFileName);
    // The lock's path and the names of the three states for one session file.
    [[nodiscard]] static QString LockPathOf(const QString &APath);
    [[nodiscard]] static QString PathInState(const QString &APath, TSessionState AState);

private:
    QString FFolder;
};
