/*
 * Keeps the log font size in Skiffway's own ini file and filters the paths exchanged with the
 * shared settings. Each font size call opens a new TSkiffwayIniFile, so one call sees the result
 * of another through the file on disk. Writing is decided by comparing serialised bytes.
 */
#include "IniSkiffway.h"

#include "uAAPTUtils.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uFiles.h"
#include "uUserFolders.h"
#include "uIniManager.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <limits>

QString GetSkiffwayIniFileName(const QString &AFolder)
{
    const QString folder = AFolder.isEmpty() ? GetUserDataFolder() : AFolder;
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("Skiffway.ini"));
}

// FSaved comes from the parsed document, not the raw file, so a file that merely serialises
// differently does not count as changed. FIni must stay declared before it.
TSkiffwayIniFile::TSkiffwayIniFile(const QString &AFileName)
    : FFileName(AFileName), FIni(TIniFile::FromFile(AFileName)), FSaved(FIni.ToBytes())
{}

TSkiffwayIniFile::~TSkiffwayIniFile()
{
    try {
        Save();
    } catch (const EIniFileError &error) {
        qWarning().noquote() << error.Message();
    }
}

void TSkiffwayIniFile::Save()
{
    const QByteArray bytes = FIni.ToBytes();
    if (bytes == FSaved)
        return;
    WriteFileAtomically(FFileName, bytes);
    // Set only after the write succeeded: when it throws, the destructor still sees a change and
    // tries again.
    FSaved = bytes;
}

std::unique_ptr<TSkiffwayIniFile> OpenSkiffwayIniFile(const QString &AFolder)
{
    return std::make_unique<TSkiffwayIniFile>(GetSkiffwayIniFileName(AFolder));
}

int ReadMemoFontSize(const QString &AFolder)
{
    const auto file = OpenSkiffwayIniFile(AFolder);
    return file->Ini().ReadInteger(SkiffwayIniSection, MemoFontSizeKey, DefaultMemoFontSize);
}

void WriteMemoFontSize(int ASize, const QString &AFolder)
{
    const auto file = OpenSkiffwayIniFile(AFolder);
    file->Ini().WriteInteger(SkiffwayIniSection, MemoFontSizeKey, ASize);
    file->Save();
}

int StepMemoFontSize(int ADelta, const QString &AFolder)
{
    // Unbounded, but a sum past the integer range must not wrap around.
    const qint64 next = qint64(ReadMemoFontSize(AFolder)) + ADelta;
    // With 2147483647 stored and a delta of 1, next is 2147483648 and is clamped back to
    // 2147483647.
    WriteMemoFontSize(int(std::clamp<qint64>(next, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())),
                      AFolder);
    return ReadMemoFontSize(AFolder);
}

void InitMemoFontSize(int ASize, const QString &AFolder)
{
    if (!QFileInfo::exists(GetSkiffwayIniFileName(AFolder)))
        WriteMemoFontSize(ASize, AFolder);
}

QString InitialAaptPath(const TIniManager &AIni)
{
    const QString stored = AIni.AAPTPath();
    // A stored path without a file is passed as empty, since SuggestAaptPath returns a non-empty
    // one unchanged.
    return SuggestAaptPath(QFileInfo(stored).isFile() ? stored : QString(), AIni.ADBPath());
}

void StoreSkiffwayPaths(TIniManager &AIni, const QString &AAaptPath, const QString &AApkPath)
{
    if (QFileInfo(AAaptPath).isFile())
        AIni.SetAAPTPath(AAaptPath);
    if (QFileInfo(AApkPath).isFile())
        AIni.SetApkFileName(AApkPath);
}
