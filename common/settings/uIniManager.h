#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TIniFile;

// 32-bit ARGB colour, alpha in the top byte (0xFF007F00 = opaque RGB 007F00).
using TAlphaColor = std::uint32_t;

// A font as the settings keep it; the windows turn it into a QFont.
struct TFontSetting {
    QString Name;
    float Size = 0;
    bool operator==(const TFontSetting &) const = default;
};

// Screen rectangle as left, top, right, bottom (right/bottom exclusive, like the Windows RECT).
struct TPlacementRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    std::int64_t Width() const { return std::int64_t(Right) - Left; }
    std::int64_t Height() const { return std::int64_t(Bottom) - Top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool operator==(const TPlacementRect &) const = default;
};

// The persisted part of a window placement. Flags: 3 = maximized when applied, 5 = default
// (normal). RcNormalPosition: the restored rectangle. Applying to and capturing from a
// QWidget is done by WindowPlacement.h (services_widgets).
struct TWindowPlacement {
    static constexpr std::int32_t MaximizedFlags = 3;
    static constexpr std::int32_t DefaultFlags = 5;
    std::int32_t Flags = DefaultFlags;
    TPlacementRect RcNormalPosition;
    bool operator==(const TWindowPlacement &) const = default;
};

// A refused write of a settings file; the text names the file.
class EIniFileError : public std::runtime_error {
public:
    EIniFileError(const QString &AFileName, const QString &AReason);
    const QString &FileName() const { return FFileName; }
    const QString &Reason() const { return FReason; }
    // "Cannot write file \"<path>\": <reason>"
    QString Message() const;

private:
    QString FFileName;
    QString FReason;
};

// In-memory image of the suite's shared settings file "quillon2.ini". Loaded whole at
// construction, written whole by Save (and by the destructor). Sections and keys of other
// tools found in the file are kept through a save. Main thread only.
class TIniManager {
public:
    // AFolder: the data folder; empty = GetUserDataFolder(). AWorkAreaSize: size of the
    // primary screen's work area, which centres the default window rectangles; pass
    // PrimaryWorkAreaSize() from WindowPlacement.h. Invalid = 1024 x 768.
    explicit TIniManager(const QString &AFolder = QString(), QSize AWorkAreaSize = QSize());
    // Saves (unless SetSaveOnDestroy(false)); a refused write is reported with qWarning,
    // since destructors must not throw.
    ~TIniManager();
    TIniManager(const TIniManager &) = delete;
    TIniManager &operator=(const TIniManager &) = delete;

    // Reads every key into the fields; missing or unreadable values give the defaults.
    // Never fails and never creates the file.
    void Load();
    // Writes every key (and the history) into the file, keeping other tools' sections.
    // Atomic: the old file stays whole when the write fails. Throws EIniFileError.
    void Save();
    void SetSaveOnDestroy(bool Value) { FSaveOnDestroy = Value; }

    // Paths; working one out creates the data folder (with parents) when it is missing.
    QString Folder() const { return FFolder; }
    QString IniFileName() const;
    QString IntentExtrasFileName() const;
    // The same rules for any folder (empty = GetUserDataFolder()).
    static QString IniFileNameIn(const QString &AFolder);
    static QString IntentExtrasFileNameIn(const QString &AFolder);

    // History sections: keys "0", "1", ... The load takes every key=value line of the
    // section in file order and skips empty values; the save writes keys 0..n-1 and leaves
    // higher-numbered keys that are already there.
    static void LoadHistory(const TIniFile &iIniFile, const QString &iSecName, QStringList &iStrings);
    static void SaveHistory(TIniFile &iIniFile, const QString &iSecName, const QStringList &iStrings);

    // The settings fill the caller: iFilters := the stored history.
    void SetAppNames(QStringList &iFilters) const;
    // The caller fills the settings: the stored history := iFilters.
    void GetAppNames(const QStringList &iFilters);

    // Set...: store a captured placement (CaptureWindowPlacement). Get...: the record to
    // apply (ApplyWindowPlacement). Defaults: main 750x768, Pellora 500x620,
    // Skiffway 500x380, Tessaly 800x520, centred on the work area (its origin not added).
    void SetMainFormPlacement(const TWindowPlacement &APlacement) { FMainFormPlacement = APlacement; }
    void SetPelloraPlacement(const TWindowPlacement &APlacement) { FPelloraPlacement = APlacement; }
    void SetSkiffwayPlacement(const TWindowPlacement &APlacement) { FSkiffwayPlacement = APlacement; }
    void SetTessalyPlacement(const TWindowPlacement &APlacement) { FTessalyPlacement = APlacement; }
    const TWindowPlacement &GetMainFormPlacement() const { return FMainFormPlacement; }
    const TWindowPlacement &GetPelloraPlacement() const { return FPelloraPlacement; }
    const TWindowPlacement &GetSkiffwayPlacement() const { return FSkiffwayPlacement; }
    const TWindowPlacement &GetTessalyPlacement() const { return FTessalyPlacement; }

    // Lines of "quillon2.extras" (UTF-8, BOM skipped); empty when the file is missing.
    QStringList LoadIntentExtras() const;
    // Replaces the file: UTF-8 with BOM, CR LF after each line. Throws EIniFileError.
    void SaveIntentExtras(const QStringList &iStrings) const;

    // Tessaly's grid column widths ("Tessaly"/"TitleWidth<i>") and per-device history
    // ("TessalyHistory<device>"), read from / written to the file directly. AColumnWidths:
    // in = current widths (the defaults), out = the stored ones. Save throws EIniFileError.
    void LoadTessalyControlSize(std::vector<int> &AColumnWidths, const QString &ADeviceId,
                                QStringList &AListBoxItems) const;
    void SaveTessalyControlSize(const std::vector<int> &AColumnWidths, const QString &ADeviceId,
                                const QStringList &AListBoxItems) const;

    // iFont := the stored log font's family and size.
    void AssingLogFont(TFontSetting &iFont) const { iFont = FLogFont; }

    // Properties.
    QString ADBPath() const { return FADBPath; }
    void SetADBPath(const QString &Value) { FADBPath = Value; }
    QString AAPTPath() const { return FAAPTPath; }
    void SetAAPTPath(const QString &Value) { FAAPTPath = Value; }
    bool Info() const { return FInfo; }
    void SetInfo(bool Value) { FInfo = Value; }
    bool Warn() const { return FWarn; }
    void SetWarn(bool Value) { FWarn = Value; }
    bool Error() const { return FError; }
    void SetError(bool Value) { FError = Value; }
    bool Fatal() const { return FFatal; }
    void SetFatal(bool Value) { FFatal = Value; }
    bool Debug() const { return FDebug; }
    void SetDebug(bool Value) { FDebug = Value; }
    bool Verbose() const { return FVerbose; }
    void SetVerbose(bool Value) { FVerbose = Value; }
    TAlphaColor InfoColor() const { return FInfoColor; }
    void SetInfoColor(TAlphaColor Value) { FInfoColor = Value; }
    TAlphaColor WarnColor() const { return FWarnColor; }
    void SetWarnColor(TAlphaColor Value) { FWarnColor = Value; }
    TAlphaColor ErrorColor() const { return FErrorColor; }
    void SetErrorColor(TAlphaColor Value) { FErrorColor = Value; }
    TAlphaColor FatalColor() const { return FFatalColor; }
    void SetFatalColor(TAlphaColor Value) { FFatalColor = Value; }
    TAlphaColor DebugColor() const { return FDebugColor; }
    void SetDebugColor(TAlphaColor Value) { FDebugColor = Value; }
    TAlphaColor VerboseColor() const { return FVerboseColor; }
    void SetVerboseColor(TAlphaColor Value) { FVerboseColor = Value; }
    bool FilterBody() const { return FFilterBody; }
    void SetFilterBody(bool Value) { FFilterBody = Value; }
    bool FilterPackageName() const { return FFilterPackageName; }
    void SetFilterPackageName(bool Value) { FFilterPackageName = Value; }
    // 0 or less = not set (keep the designed height).
    float TopHeight() const { return FTopHeight; }
    void SetTopHeight(float Value) { FTopHeight = Value; }
    QString StyleName() const { return FStyleName; }
    void SetStyleName(const QString &Value) { FStyleName = Value; }
    QString GCMApiUrl() const { return FGCMApiUrl; }
    void SetGCMApiUrl(const QString &Value) { FGCMApiUrl = Value; }
    QString GCMApiKey() const { return FGCMApiKey; }
    void SetGCMApiKey(const QString &Value) { FGCMApiKey = Value; }
    float AppNameBarWidth() const { return FAppNameBarWidth; }
    void SetAppNameBarWidth(float Value) { FAppNameBarWidth = Value; }
    QString ApkFileName() const { return FApkFileName; }
    void SetApkFileName(const QString &Value) { FApkFileName = Value; }
    bool TitleTime() const { return FTitleTime; }
    void SetTitleTime(bool Value) { FTitleTime = Value; }
    bool TitlePID() const { return FTitlePID; }
    void SetTitlePID(bool Value) { FTitlePID = Value; }
    bool TitleTID() const { return FTitleTID; }
    void SetTitleTID(bool Value) { FTitleTID = Value; }
    bool TitleLevel() const { return FTitleLevel; }
    void SetTitleLevel(bool Value) { FTitleLevel = Value; }
    bool TitleAppName() const { return FTitleAppName; }
    void SetTitleAppName(bool Value) { FTitleAppName = Value; }
    bool TitleBody() const { return FTitleBody; }
    void SetTitleBody(bool Value) { FTitleBody = Value; }
    bool FindDlgSelectLine() const { return FFindDlgSelectLine; }
    void SetFindDlgSelectLine(bool Value) { FFindDlgSelectLine = Value; }
    // Offset added to the log grid's default font size; 0 = default.
    std::int32_t GridFontSize() const { return FGridFontSize; }
    void SetGridFontSize(std::int32_t Value) { FGridFontSize = Value; }
    bool EnableAutoScroll() const { return FEnableAutoScroll; }
    void SetEnableAutoScroll(bool Value) { FEnableAutoScroll = Value; }
    // The write copies the attributes into the owned font.
    const TFontSetting &LogFont() const { return FLogFont; }
    void SetLogFont(const TFontSetting &Value) { FLogFont = Value; }
    // How much Quillon's old session files may take together, in MiB ("Sessions",
    // "KeepMiB"); a negative value reads as the default. Written only once it was set or
    // found in the file.
    std::int32_t SessionsKeepMiB() const { return FSessionsKeepMiB < 0 ? DefaultSessionsKeepMiB : FSessionsKeepMiB; }
    void SetSessionsKeepMiB(std::int32_t Value) { FSessionsKeepMiB = Value; }

    // Defaults of the file's keys.
    static constexpr TAlphaColor DefaultInfoColor = 0xFF007F00;
    static constexpr TAlphaColor DefaultWarnColor = 0xFFFF7F00;
    static constexpr TAlphaColor DefaultErrorColor = 0xFFFF0000;
    static constexpr TAlphaColor DefaultFatalColor = 0xFFFF0000;
    static constexpr TAlphaColor DefaultDebugColor = 0xFF00007F;
    static constexpr TAlphaColor DefaultVerboseColor = 0xFF000000;
    static QString DefaultGCMApiUrl();
    static constexpr std::int32_t DefaultSessionsKeepMiB = 4096;
    static QSize MainFormDefaultSize() { return {750, 768}; }
    static QSize PelloraDefaultSize() { return {500, 620}; }
    static QSize SkiffwayDefaultSize() { return {500, 380}; }
    static QSize TessalyDefaultSize() { return {800, 520}; }

private:
    // Load (ASave false) or Save (true) of every key, in the file's order.
    void Exchange(TIniFile &AIni, bool ASave);

    QString FFolder;
    QSize FWorkAreaSize;
    bool FSaveOnDestroy = true;

    QString FADBPath;
    QStringList FAppNames;
    TWindowPlacement FMainFormPlacement;
    TWindowPlacement FPelloraPlacement;
    TWindowPlacement FSkiffwayPlacement;
    TWindowPlacement FTessalyPlacement;
    bool FWarn = true;
    bool FDebug = true;
    bool FVerbose = true;
    bool FInfo = true;
    bool FError = true;
    bool FFatal = true;
    TAlphaColor FInfoColor = DefaultInfoColor;
    TAlphaColor FErrorColor = DefaultErrorColor;
    TAlphaColor FWarnColor = DefaultWarnColor;
    TAlphaColor FFatalColor = DefaultFatalColor;
    TAlphaColor FDebugColor = DefaultDebugColor;
    TAlphaColor FVerboseColor = DefaultVerboseColor;
    bool FFilterPackageName = true;
    bool FFilterBody = true;
    float FTopHeight = -1;
    QString FStyleName;
    QString FGCMApiUrl;
    QString FGCMApiKey;
    float FAppNameBarWidth = 0;
    QString FApkFileName;
    bool FTitleTime = true;
    bool FTitleAppName = true;
    bool FTitleLevel = true;
    bool FTitlePID = true;
    bool FTitleBody = true;
    bool FTitleTID = true;
    bool FFindDlgSelectLine = true;
    TFontSetting FLogFont{QStringLiteral("FixedSys"), 14};
    std::int32_t FGridFontSize = 0;
    bool FEnableAutoScroll = true;
    QString FAAPTPath;
    std::int32_t FSessionsKeepMiB = DefaultSessionsKeepMiB;
};

// The process's settings object, installed by TIniManagerScope. Without a scope (a test
// that never made one) a fallback instance on the default folder is made on first use; it
// is never saved automatically.
TIniManager *IniManager();

// Creates the process's settings object (loading the file) and, when it ends, saves it and
// removes it. main() makes one after QApplication and before any window:
//     TIniManagerScope settings(QString(), PrimaryWorkAreaSize());
// Tests pass a temporary folder. One scope at a time.
class TIniManagerScope {
public:
    explicit TIniManagerScope(const QString &AFolder = QString(), QSize AWorkAreaSize = QSize());
    // Saves; a refused write goes to qWarning.
    ~TIniManagerScope();
    TIniManagerScope(const TIniManagerScope &) = delete;
    TIniManagerScope &operator=(const TIniManagerScope &) = delete;
    TIniManager &Manager() { return *FManager; }
    // Saves now and hands a refused write's message to AReport, so that main() can show it
    // while the application still runs; the end of the scope then saves no more.
    bool Finish(const std::function<void(const QString &AMessage)> &AReport);

private:
    std::unique_ptr<TIniManager> FManager;
    TIniManager *FPrevious = nullptr;
};
