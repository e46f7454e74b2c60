/*
 * Manages a folder of session logs whose state is part of the file name: a stem of start time and
 * serial, then a suffix for open, unfinished or finished. NewSessionPath picks a free stem, and
 * List reads the folder afresh and returns the files oldest first, which Prune and UnfinishedLast
 * build on. A lock file with the same stem tells a running session from one left behind.
 * SettleUnfinished does not look at that lock, so its path should come from UnfinishedLast or be
 * tested with IsBeingWritten first.
 */
#include "uSessionFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString SessionsFolderName = QStringLiteral("sessions");
const QString OpenSuffix = QStringLiteral(".open.log");
const QString UnfinishedSuffix = QStringLiteral(".unfinished.log");
const QString FinishedSuffix = QStringLiteral(".log");
const QString LockSuffix = QStringLiteral(".lock");
const QString StartFormat = QStringLiteral("yyyyMMdd-HHmmss");

// Only files this program names are session files: a user's own file in the folder is
// never counted or removed.
const QRegularExpression &SessionNamePattern()
{
    static const QRegularExpression Pattern(QStringLiteral("^\\d{8}-\\d{6}(\\.\\d{2})?(-[A-Za-z0-9._-]*)?\\.log$"));
    return Pattern;
}

// The name without its state suffix: "20261231-114500-emulator-5554".
QString StemOf(const QString &AFileName)
{
    // The finished suffix also ends the other two, so it comes last; tried first, it would leave
    // "x.open" from "x.open.log".
    for (const QString &Suffix : {OpenSuffix, UnfinishedSuffix, FinishedSuffix})
        if (AFileName.endsWith(Suffix))
            return AFileName.left(AFileName.size() - Suffix.size());
    return AFileName;
}

bool IsSessionFileName(const QString &AFileName)
{
    // Each state is brought to the finished form, so one pattern covers all three.
    return SessionNamePattern().match(StemOf(AFileName) + FinishedSuffix).hasMatch();
}

// Keeps only characters that SessionNamePattern accepts after the "-"; the two must change
// together, or List would skip the files. "usb:1-2" becomes "usb_1-2", and a slash cannot split
// the name into folders.
QString SafeSerial(const QString &ADeviceId)
{
    QString Safe;
    for (const QChar Ch : ADeviceId) {
        const bool Kept = (Ch >= u'a' && Ch <= u'z') || (Ch >= u'A' && Ch <= u'Z') || (Ch >= u'0' && Ch <= u'9') ||
                          Ch == u'.' || Ch == u'_' || Ch == u'-';
        Safe += Kept ? Ch : QChar(u'_');
    }
    return Safe.left(64);
}

// Bytes up to and with the last line feed; the whole size when the file ends with one.
qint64 WholeLinesSize(QFile &AFile)
{
    // Reads back from the end in steps, so a long file need not be read whole. In 100000 bytes
    // with the last line feed at 99989, From is 34464, Lf is 65525 and the result 99990. Without a
    // line feed the result is 0; -1 means a failed seek.
    constexpr qint64 Step = 64 * 1024;
    qint64 End = AFile.size();
    while (End > 0) {
        const qint64 From = std::max<qint64>(0, End - Step);
        if (!AFile.seek(From))
            return -1;
        const QByteArray Piece = AFile.read(End - From);
        const qsizetype Lf = Piece.lastIndexOf('\n');
        if (Lf >= 0)
            return From + Lf + 1;
        End = From;
    }
    return 0;
}

} // namespace

QString TSessionFolder::InDataFolder(const QString &ADataFolder)
{
    return QDir(ADataFolder).filePath(SessionsFolderName);
}

QString TSessionFolder::NewSessionPath(const QString &ADeviceId, const QDateTime &AStart) const
{
    QDir().mkpath(FFolder);
    const QDir Dir(FFolder);
    const QString Base = AStart.toString(StartFormat);
    const QString Serial = SafeSerial(ADeviceId);
    for (int Try = 1;; ++Try) {
        // A second session in the same second gets a number after the time, joined by a
        // character that sorts after "-": the order of names stays the order of starts,
        // whatever the serials.
        const QString Start = Base + (Try > 1 ? QStringLiteral(".%1").arg(Try, 2, 10, QLatin1Char('0')) : QString());
        // The wildcard finds lock files too, so a lock left behind keeps its start taken.
        bool Taken = false;
        for (const QString &Name : Dir.entryList({Start + QStringLiteral("*")}, QDir::Files | QDir::System))
            Taken = Taken || Name.at(Start.size()) == u'-' || Name.at(Start.size()) == u'.';
        if (!Taken)
            return Dir.filePath(Start + (Serial.isEmpty() ? QString() : QStringLiteral("-") + Serial) + OpenSuffix);
    }
}

std::vector<TSessionFile> TSessionFolder::List() const
{
    std::vector<std::pair<QString, TSessionFile>> Named; // by stem: the start, then the serial
    const QFileInfoList Entries =
        QDir(FFolder).entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &Entry : Entries)
        if (IsSessionFileName(Entry.fileName()))
            Named.emplace_back(StemOf(Entry.fileName()),
                               TSessionFile{Entry.absoluteFilePath(), Entry.size(), StateOf(Entry.fileName())});
    // By stem, not by file name: "T.02.log" would sort before "T.log", while "T" comes before
    // "T.02".
    std::sort(Named.begin(), Named.end(), [](const auto &A, const auto &B) { return A.first < B.first; });
    std::vector<TSessionFile> Files;
    Files.reserve(Named.size());
    for (auto &Entry : Named)
        Files.push_back(std::move(Entry.second));
    return Files;
}

QStringList TSessionFolder::Prune(qint64 AKeepBytes, const QString &AKeep) const
{
    std::vector<TSessionFile> Files = List();
    // List gives absolute paths, so this one has to be absolute to compare equal.
    const QString Keep = AKeep.isEmpty() ? QString() : QFileInfo(AKeep).absoluteFilePath();
    // Running sessions, this program's or another's, are neither counted nor removed.
    std::erase_if(Files, [&Keep](const TSessionFile &AFile) {
        return AFile.Path == Keep || (AFile.State == TSessionState::Open && IsBeingWritten(AFile.Path));
    });
    qint64 Total = 0;
    for (const TSessionFile &File : Files)
        Total += File.Size;
    QStringList Removed;
    // Oldest first: of 60, 50 and 40 bytes with 100 to keep, only the 60 goes. A file that cannot
    // be removed stays in Total, so a newer one may go instead.
    for (const TSessionFile &File : Files) {
        if (Total <= AKeepBytes)
            break;
        if (QFile::remove(File.Path)) {
            Total -= File.Size;
            Removed << File.Path;
            if (File.State == TSessionState::Open)
                QFile::remove(LockPathOf(File.Path));
        }
    }
    return Removed;
}

std::optional<TSessionFile> TSessionFolder::UnfinishedLast() const
{
    const std::vector<TSessionFile> Files = List();
    if (Files.empty())
        return std::nullopt;
    // Only the newest session is looked at; when it is finished or settled, older open ones are
    // not reported.
    const TSessionFile &Last = Files.back();
    if (Last.State != TSessionState::Open || Last.Size == 0 || IsBeingWritten(Last.Path))
        return std::nullopt;
    return Last;
}

bool TSessionFolder::IsBeingWritten(const QString &APath)
{
    const QString LockPath = LockPathOf(APath);
    // tryLock would create the file, so a missing lock is answered first.
    if (!QFileInfo::exists(LockPath))
        return false;
    QLockFile Lock(LockPath);
    // Stale only when its process is gone, however old the lock is: a session runs for days.
    Lock.setStaleLockTime(0);
    // Getting the lock shows that nobody holds it; unlock then deletes the file, so asking also
    // clears a stale lock.
    if (Lock.tryLock(0)) {
        Lock.unlock();
        return false;
    }
    // Other errors, such as missing permission, count as not being written.
    return Lock.error() == QLockFile::LockFailedError;
}

QString TSessionFolder::SettleUnfinished(const QString &APath, QString *AError)
{
    const auto Fail = [AError](const QString &AReason) {
        if (AError != nullptr)
            *AError = AReason;
        return QString();
    };
    QFile File(APath);
    if (!File.open(QIODevice::ReadWrite))
        return Fail(File.errorString());
    // A write cut by the crash leaves part of a line: it is dropped, never shown half.
    const qint64 Whole = WholeLinesSize(File);
    if (Whole < 0 || (Whole < File.size() && !File.resize(Whole)))
        return Fail(File.errorString());
    // Closed before the rename, which Windows can refuse for an open file. Trimming comes first,
    // so a failure there leaves the open name and UnfinishedLast can still find the session.
    File.close();
    const QString Target = PathInState(APath, TSessionState::Unfinished);
    if (Target != APath && !QFile::rename(APath, Target))
        return Fail(QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(APath, Target));
    QFile::remove(LockPathOf(APath));
    return Target;
}

TSessionState TSessionFolder::StateOf(const QString &AFileName)
{
    if (AFileName.endsWith(OpenSuffix))
        return TSessionState::Open;
    if (AFileName.endsWith(UnfinishedSuffix))
        return TSessionState::Unfinished;
    return TSessionState::Finished;
}

// Built from the stem, so the lock's path is the same in every state of the log.
QString TSessionFolder::LockPathOf(const QString &APath)
{
    const QFileInfo Info(APath);
    return Info.dir().filePath(StemOf(Info.fileName()) + LockSuffix);
}

QString TSessionFolder::PathInState(const QString &APath, TSessionState AState)
{
    const QFileInfo Info(APath);
    const QString Stem = StemOf(Info.fileName());
    switch (AState) {
    case TSessionState::Open:
        return Info.dir().filePath(Stem + OpenSuffix);
    case TSessionState::Unfinished:
        return Info.dir().filePath(Stem + UnfinishedSuffix);
    case TSessionState::Finished:
        break;
    }
    return Info.dir().filePath(Stem + FinishedSuffix);
}
