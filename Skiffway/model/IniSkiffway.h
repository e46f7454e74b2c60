#pragma once

#include "uIniFile.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TIniManager;

// Skiffway's own settings file "Skiffway.ini" beside the suite's shared one: the log memo's
// font size. Each operation opens the file, does its one thing and writes a changed file
// back at once; nothing is cached between calls. AFolder everywhere: the data folder,
// empty = GetUserDataFolder().

inline const QString SkiffwayIniSection = QStringLiteral("frmSkiffway");
inline const QString MemoFontSizeKey = QStringLiteral("MemoFontSize");
inline constexpr int DefaultMemoFontSize = 12;

// The data folder (created with its parents when missing) joined with "Skiffway.ini".
QString GetSkiffwayIniFileName(const QString &AFolder = QString());

// The file in memory; Save (or the end of the object) writes it back when it changed, the
// same atomic way as the shared file.
class TSkiffwayIniFile {
public:
    explicit TSkiffwayIniFile(const QString &AFileName);
    // Saves; a refused write goes to qWarning, since destructors must not throw.
    ~TSkiffwayIniFile();
    TSkiffwayIniFile(const TSkiffwayIniFile &) = delete;
    TSkiffwayIniFile &operator=(const TSkiffwayIniFile &) = delete;

    TIniFile &Ini() { return FIni; }
    const TIniFile &Ini() const { return FIni; }
    QString FileName() const { return FFileName; }
    // Writes the file when the document changed. Throws EIniFileError.
    void Save();

private:
    QString FFileName;
    TIniFile FIni;
    QByteArray FSaved;
};

std::unique_ptr<TSkiffwayIniFile> OpenSkiffwayIniFile(const QString &AFolder = QString());

// "MemoFontSize" of "frmSkiffway"; 12 when absent or no integer.
int ReadMemoFontSize(const QString &AFolder = QString());
// Stores ASize unbounded. Throws EIniFileError when the file cannot be written.
void WriteMemoFontSize(int ASize, const QString &AFolder = QString());
// One font-size step of the window: stores the stored size plus ADelta and returns the size
// stored then, which the memo shows (0 applies the stored size).
int StepMemoFontSize(int ADelta, const QString &AFolder = QString());
// WriteMemoFontSize when the file does not exist yet (a first run); otherwise nothing.
void InitMemoFontSize(int ASize, const QString &AFolder = QString());

// The shared settings Skiffway's window reads at start and writes on close.
// The aapt path to show at start: the stored one when that file exists, else the one found
// beside the stored adb (SuggestAaptPath).
QString InitialAaptPath(const TIniManager &AIni);
// On close: each path is stored only when it names an existing file, so a mistyped edit
// does not replace the last good value. The APK path comes back at the next start.
void StoreSkiffwayPaths(TIniManager &AIni, const QString &AAaptPath, const QString &AApkPath);
