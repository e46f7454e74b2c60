#include "uIniManager.h"

#include "uCommonUtils.h"
#include "uIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtDebug>

#include <optional>

namespace {

const QString SettingsFileName = QStringLiteral("quillon2.ini");
const QString IntentExtrasSuffix = QStringLiteral(".extras");

const QString SecAdb = QStringLiteral("adb");
const QString SecAapt = QStringLiteral("aapt");
const QString SecFilter = QStringLiteral("filter");
const QString SecMainForm = QStringLiteral("MainForm");
const QString SecPellora = QStringLiteral("Pellora");
const QString SecSkiffway = QStringLiteral("Skiffway");
const QString SecTessaly = QStringLiteral("Tessaly");
const QString SecGcm = QStringLiteral("GCM");
const QString SecTitle = QStringLiteral("Title");
const QString SecFindDlg = QStringLiteral("FindDlg");
const QString SecLogFont = QStringLiteral("LogFont");
const QString SecHistory = QStringLiteral("history");
const QString SecTessalyHistoryPrefix = QStringLiteral("TessalyHistory");
const QString KeyTitleWidthPrefix = QStringLiteral("TitleWidth");

const QString KeyPath = QStringLiteral("path");
const QString KeyFlags = QStringLiteral("flags");
const QString KeyLeft = QStringLiteral("left");
const QString KeyTop = QStringLiteral("top");
const QString KeyRight = QStringLiteral("right");
const QString KeyBottom = QStringLiteral("bottom");

const QSize FallbackWorkAreaSize(1024, 768);

// "$FF" + text as hexadecimal, up to AMaxDigits digits; nothing when it is not that.
std::optional<std::uint64_t> ParseDollarFFHex(const QString &AText, int AMaxDigits)
{
    const QString digits = QStringLiteral("FF") + AText;
    if (digits.size() > AMaxDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar ch : digits) {
        const char16_t c = ch.unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = (value << 4) | std::uint64_t(digit);
    }
    return value;
}

// infoColor's rule: "$FF" + text as a 32-bit integer, 0 when that fails.
TAlphaColor InfoColorFromText(const QString &AText)
{
    return TAlphaColor(ParseDollarFFHex(AText, 8).value_or(0));
}

// The other colours: "$FF" + text as a 64-bit integer (0 when that fails), low 32 bits,
// top byte forced to FF.
TAlphaColor LevelColorFromText(const QString &AText)
{
    return TAlphaColor(ParseDollarFFHex(AText, 16).value_or(0)) | 0xFF000000u;
}

// Uppercase hexadecimal, at least six digits, without its first two characters.
QString ColorToText(TAlphaColor AColor)
{
    return QStringLiteral("%1").arg(AColor, 6, 16, QLatin1Char('0')).toUpper().mid(2);
}

using TColorRule = TAlphaColor (*)(const QString &);

TAlphaColor ReadColor(const TIniFile &AIni, const QString &AKey, const QString &ADefaultText, TColorRule ARule)
{
    QString text = AIni.ReadString(SecFilter, AKey, ADefaultText);
    if (text.isEmpty())
        text = ADefaultText;
    return ARule(text);
}

void WriteColor(TIniFile &AIni, const QString &AKey, TAlphaColor AColor, TColorRule ARule)
{
    // A value that already reads as this colour ("007f00" for FF007F00) stays as written.
    const std::optional<QString> existing = AIni.Value(SecFilter, AKey);
    if (existing && !existing->isEmpty() && ARule(*existing) == AColor)
        return;
    AIni.WriteString(SecFilter, AKey, ColorToText(AColor));
}

void WritePlacement(TIniFile &AIni, const QString &ASection, const TWindowPlacement &APlacement)
{
    AIni.WriteInteger(ASection, KeyFlags, APlacement.Flags);
    AIni.WriteInteger(ASection, KeyLeft, APlacement.RcNormalPosition.Left);
    AIni.WriteInteger(ASection, KeyTop, APlacement.RcNormalPosition.Top);
    AIni.WriteInteger(ASection, KeyRight, APlacement.RcNormalPosition.Right);
    AIni.WriteInteger(ASection, KeyBottom, APlacement.RcNormalPosition.Bottom);
}

TIniManager *CurrentManager = nullptr;

QString EnsureFolder(const QString &AFolder)
{
    const QString folder = AFolder.isEmpty() ? GetUserDataFolder() : AFolder;
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

}  // namespace

EIniFileError::EIniFileError(const QString &AFileName, const QString &AReason)
    : std::runtime_error(QStringLiteral("Cannot write file \"%1\": %2").arg(AFileName, AReason).toStdString()),
      FFileName(AFileName),
      FReason(AReason)
{
}

QString EIniFileError::Message() const
{
    return QString::fromStdString(what());
}

TIniManager::TIniManager(const QString &AFolder, QSize AWorkAreaSize)
    : FFolder(AFolder.isEmpty() ? GetUserDataFolder() : AFolder),
      FWorkAreaSize(AWorkAreaSize.isValid() ? AWorkAreaSize : FallbackWorkAreaSize),
      FGCMApiUrl(DefaultGCMApiUrl())
{
    Load();
}

TIniManager::~TIniManager()
{
    if (!FSaveOnDestroy)
        return;
    try {
        Save();
    } catch (const EIniFileError &error) {
        qWarning().noquote() << error.Message();
    }
}

QString TIniManager::DefaultGCMApiUrl()
{
    return QStringLiteral("https://push.invalid/gcm/send");
}

QString TIniManager::IniFileNameIn(const QString &AFolder)
{
    return QDir(EnsureFolder(AFolder)).filePath(SettingsFileName);
}

QString TIniManager::IntentExtrasFileNameIn(const QString &AFolder)
{
    const QString ini = IniFileNameIn(AFolder);
    const QFileInfo info(ini);
    return info.dir().filePath(info.completeBaseName() + IntentExtrasSuffix);
}

QString TIniManager::IniFileName() const
{
    return IniFileNameIn(FFolder);
}

QString TIniManager::IntentExtrasFileName() const
{
    return IntentExtrasFileNameIn(FFolder);
}

void TIniManager::ReadPlacement(const TIniFile &AIni, const QString &ASection, QSize ADefaultSize,
                                TWindowPlacement &APlacement) const
{
    APlacement.Flags = AIni.ReadInteger(ASection, KeyFlags, TWindowPlacement::DefaultFlags);
    TPlacementRect &rect = APlacement.RcNormalPosition;
    rect.Left = AIni.ReadInteger(ASection, KeyLeft, 0);
    rect.Top = AIni.ReadInteger(ASection, KeyTop, 0);
    rect.Right = AIni.ReadInteger(ASection, KeyRight, 0);
    rect.Bottom = AIni.ReadInteger(ASection, KeyBottom, 0);
    if (rect.IsEmpty()) {
        // Centred on the work area's size; its origin is deliberately not added.
        rect.Left = (FWorkAreaSize.width() - ADefaultSize.width()) / 2;
        rect.Top = (FWorkAreaSize.height() - ADefaultSize.height()) / 2;
        rect.Right = rect.Left + ADefaultSize.width();
        rect.Bottom = rect.Top + ADefaultSize.height();
    }
}

void TIniManager::Load()
{
    const TIniFile ini = TIniFile::FromFile(IniFileName());

    FADBPath = ini.ReadString(SecAdb, KeyPath, QString());
    FAAPTPath = ini.ReadString(SecAapt, KeyPath, QString());

    FInfo = ini.ReadBool(SecFilter, QStringLiteral("info"), true);
    FWarn = ini.ReadBool(SecFilter, QStringLiteral("warn"), true);
    FError = ini.ReadBool(SecFilter, QStringLiteral("error"), true);
    FFatal = ini.ReadBool(SecFilter, QStringLiteral("fatal"), true);
    FDebug = ini.ReadBool(SecFilter, QStringLiteral("debug"), true);
    FVerbose = ini.ReadBool(SecFilter, QStringLiteral("verbose"), true);
    FFilterBody = ini.ReadBool(SecFilter, QStringLiteral("filterBody"), true);
    FFilterPackageName = ini.ReadBool(SecFilter, QStringLiteral("filterPackageName"), true);

    FInfoColor = ReadColor(ini, QStringLiteral("infoColor"), QStringLiteral("007f00"), InfoColorFromText);
    FWarnColor = ReadColor(ini, QStringLiteral("warnColor"), QStringLiteral("ff7f00"), LevelColorFromText);
    FErrorColor = ReadColor(ini, QStringLiteral("errorColor"), QStringLiteral("ff0000"), LevelColorFromText);
    FFatalColor = ReadColor(ini, QStringLiteral("fatalColor"), QStringLiteral("ff0000"), LevelColorFromText);
    FDebugColor = ReadColor(ini, QStringLiteral("debugColor"), QStringLiteral("00007f"), LevelColorFromText);
    FVerboseColor = ReadColor(ini, QStringLiteral("verboseColor"), QStringLiteral("000000"), LevelColorFromText);

    FTopHeight = ini.ReadFloat(SecMainForm, QStringLiteral("topHeight"), -1);
    FStyleName = ini.ReadString(SecMainForm, QStringLiteral("styleName"), QString());
    FAppNameBarWidth = ini.ReadFloat(SecMainForm, QStringLiteral("AppNameBarWidth"), 0);
    FGridFontSize = ini.ReadInteger(SecMainForm, QStringLiteral("GridFontSize"), 0);
    FEnableAutoScroll = ini.ReadBool(SecMainForm, QStringLiteral("EnableAutoScroll"), true);

    ReadPlacement(ini, SecMainForm, MainFormDefaultSize(), FMainFormPlacement);
    ReadPlacement(ini, SecPellora, PelloraDefaultSize(), FPelloraPlacement);
    ReadPlacement(ini, SecSkiffway, SkiffwayDefaultSize(), FSkiffwayPlacement);
    ReadPlacement(ini, SecTessaly, TessalyDefaultSize(), FTessalyPlacement);

    FGCMApiUrl = ini.ReadString(SecGcm, QStringLiteral("url"), DefaultGCMApiUrl());
    FGCMApiKey = ini.ReadString(SecGcm, QStringLiteral("key"), QString());
    FApkFileName = ini.ReadString(SecSkiffway, QStringLiteral("ApkFileName"), QString());

    FTitleTime = ini.ReadBool(SecTitle, QStringLiteral("Time"), true);
    FTitleAppName = ini.ReadBool(SecTitle, QStringLiteral("AppName"), true);
    FTitleLevel = ini.ReadBool(SecTitle, QStringLiteral("Level"), true);
    FTitlePID = ini.ReadBool(SecTitle, QStringLiteral("PID"), true);
    FTitleBody = ini.ReadBool(SecTitle, QStringLiteral("Body"), true);
    FTitleTID = ini.ReadBool(SecTitle, QStringLiteral("TID"), true);

    FFindDlgSelectLine = ini.ReadBool(SecFindDlg, QStringLiteral("SelectLine"), true);

    FLogFont.Name = ini.ReadString(SecLogFont, QStringLiteral("Name"), QStringLiteral("FixedSys"));
    FLogFont.Size = ini.ReadFloat(SecLogFont, QStringLiteral("Size"), 14);

    LoadHistory(ini, SecHistory, FAppNames);
}

void TIniManager::Save()
{
    const QString fileName = IniFileName();
    // Read afresh, so that what other tools wrote meanwhile in their own sections is kept.
    TIniFile ini = TIniFile::FromFile(fileName);

    ini.WriteString(SecAdb, KeyPath, FADBPath);
    ini.WriteString(SecAapt, KeyPath, FAAPTPath);

    ini.WriteBool(SecFilter, QStringLiteral("info"), FInfo);
    ini.WriteBool(SecFilter, QStringLiteral("warn"), FWarn);
    ini.WriteBool(SecFilter, QStringLiteral("error"), FError);
    ini.WriteBool(SecFilter, QStringLiteral("fatal"), FFatal);
    ini.WriteBool(SecFilter, QStringLiteral("debug"), FDebug);
    ini.WriteBool(SecFilter, QStringLiteral("verbose"), FVerbose);
    ini.WriteBool(SecFilter, QStringLiteral("filterBody"), FFilterBody);
    ini.WriteBool(SecFilter, QStringLiteral("filterPackageName"), FFilterPackageName);

    WriteColor(ini, QStringLiteral("infoColor"), FInfoColor, InfoColorFromText);
    WriteColor(ini, QStringLiteral("warnColor"), FWarnColor, LevelColorFromText);
    WriteColor(ini, QStringLiteral("errorColor"), FErrorColor, LevelColorFromText);
    WriteColor(ini, QStringLiteral("fatalColor"), FFatalColor, LevelColorFromText);
    WriteColor(ini, QStringLiteral("debugColor"), FDebugColor, LevelColorFromText);
    WriteColor(ini, QStringLiteral("verboseColor"), FVerboseColor, LevelColorFromText);

    ini.WriteFloat(SecMainForm, QStringLiteral("topHeight"), FTopHeight);
    ini.WriteString(SecMainForm, QStringLiteral("styleName"), FStyleName);
    ini.WriteFloat(SecMainForm, QStringLiteral("AppNameBarWidth"), FAppNameBarWidth);
    ini.WriteInteger(SecMainForm, QStringLiteral("GridFontSize"), FGridFontSize);
    ini.WriteBool(SecMainForm, QStringLiteral("EnableAutoScroll"), FEnableAutoScroll);

    WritePlacement(ini, SecMainForm, FMainFormPlacement);
    WritePlacement(ini, SecPellora, FPelloraPlacement);
    WritePlacement(ini, SecSkiffway, FSkiffwayPlacement);
    WritePlacement(ini, SecTessaly, FTessalyPlacement);

    ini.WriteString(SecGcm, QStringLiteral("url"), FGCMApiUrl);
    ini.WriteString(SecGcm, QStringLiteral("key"), FGCMApiKey);
    ini.WriteString(SecSkiffway, QStringLiteral("ApkFileName"), FApkFileName);

    ini.WriteBool(SecTitle, QStringLiteral("Time"), FTitleTime);
    ini.WriteBool(SecTitle, QStringLiteral("AppName"), FTitleAppName);
    ini.WriteBool(SecTitle, QStringLiteral("Level"), FTitleLevel);
    ini.WriteBool(SecTitle, QStringLiteral("PID"), FTitlePID);
    ini.WriteBool(SecTitle, QStringLiteral("Body"), FTitleBody);
    ini.WriteBool(SecTitle, QStringLiteral("TID"), FTitleTID);

    ini.WriteBool(SecFindDlg, QStringLiteral("SelectLine"), FFindDlgSelectLine);

    ini.WriteString(SecLogFont, QStringLiteral("Name"), FLogFont.Name);
    ini.WriteFloat(SecLogFont, QStringLiteral("Size"), FLogFont.Size);

    SaveHistory(ini, SecHistory, FAppNames);

    ini.WriteToFile(fileName);
}

void TIniManager::LoadHistory(const TIniFile &iIniFile, const QString &iSecName, QStringList &iStrings)
{
    iStrings.clear();
    for (const auto &[key, value] : iIniFile.SectionValues(iSecName)) {
        if (!value.isEmpty())
            iStrings.append(value);
    }
}

void TIniManager::SaveHistory(TIniFile &iIniFile, const QString &iSecName, const QStringList &iStrings)
{
    for (qsizetype i = 0; i < iStrings.size(); ++i)
        iIniFile.WriteString(iSecName, QString::number(i), iStrings.at(i));
}

void TIniManager::SetAppNames(QStringList &iFilters) const
{
    iFilters = FAppNames;
}

void TIniManager::GetAppNames(const QStringList &iFilters)
{
    FAppNames = iFilters;
}

QStringList TIniManager::LoadIntentExtras() const
{
    QFile file(IntentExtrasFileName());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Line ends CR LF, LF or CR; a final line end makes no extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

void TIniManager::SaveIntentExtras(const QStringList &iStrings) const
{
    const QString fileName = IntentExtrasFileName();
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : iStrings) {
        bytes.append(line.toUtf8());
        bytes.append("\r\n");
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EIniFileError(fileName, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EIniFileError(fileName, reason);
    }
    if (!file.commit())
        throw EIniFileError(fileName, file.errorString());
}

void TIniManager::LoadTessalyControlSize(std::vector<int> &AColumnWidths, const QString &ADeviceId,
                                         QStringList &AListBoxItems) const
{
    const TIniFile ini = TIniFile::FromFile(IniFileName());
    for (size_t i = 0; i < AColumnWidths.size(); ++i)
        AColumnWidths[i] = ini.ReadInteger(SecTessaly, KeyTitleWidthPrefix + QString::number(i), AColumnWidths[i]);
    LoadHistory(ini, SecTessalyHistoryPrefix + ADeviceId, AListBoxItems);
}

void TIniManager::SaveTessalyControlSize(const std::vector<int> &AColumnWidths, const QString &ADeviceId,
                                         const QStringList &AListBoxItems) const
{
    const QString fileName = IniFileName();
    TIniFile ini = TIniFile::FromFile(fileName);
    for (size_t i = 0; i < AColumnWidths.size(); ++i)
        ini.WriteInteger(SecTessaly, KeyTitleWidthPrefix + QString::number(i), AColumnWidths[i]);
    SaveHistory(ini, SecTessalyHistoryPrefix + ADeviceId, AListBoxItems);
    ini.WriteToFile(fileName);
}

TIniManager *IniManager()
{
    if (CurrentManager)
        return CurrentManager;
    static std::unique_ptr<TIniManager> fallback = [] {
        qWarning("IniManager: no TIniManagerScope; using an unsaved settings object");
        auto manager = std::make_unique<TIniManager>();
        manager->SetSaveOnDestroy(false);
        return manager;
    }();
    return fallback.get();
}

TIniManagerScope::TIniManagerScope(const QString &AFolder, QSize AWorkAreaSize)
    : FManager(std::make_unique<TIniManager>(AFolder, AWorkAreaSize)),
      FPrevious(CurrentManager)
{
    CurrentManager = FManager.get();
}

TIniManagerScope::~TIniManagerScope()
{
    CurrentManager = FPrevious;
    // The manager's destructor saves.
    FManager.reset();
}
