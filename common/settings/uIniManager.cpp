/*
 * Keeps the settings in memory and moves them to and from an ini file shared with other tools. One
 * exchange routine walks the key table in either direction, while colours, window rectangles and
 * history lists go through helpers with rules of their own. A save first reads the file again and
 * lays the fields over it, so foreign sections survive. Tessaly's column widths and the intent
 * extras bypass the fields and go to disk on each call. A scope object publishes the current
 * manager through a file-level pointer and withdraws it before the final save.
 */
#include "uIniManager.h"

#include "uUserFolders.h"
#include "uIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
const QString SecSessions = QStringLiteral("Sessions");
// The device id is appended to this, so each device has a history section of its own.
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
    // The prefix counts towards the limit: with 8 digits allowed the text may have six characters,
    // with 16 fourteen. An empty text parses as FF, not as a failure.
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
        // One foreign character, such as a sign, a space or the x of "0x", fails the whole text;
        // no leading part is used.
        if (digit < 0)
            return std::nullopt;
        // Cannot overflow with the limits passed here, 8 and 16: sixteen digits of four bits fill
        // 64 bits exactly.
        value = (value << 4) | std::uint64_t(digit);
    }
    return value;
}

// infoColor's rule: "$FF" + text as a 32-bit integer, 0 when that fails.
TAlphaColor InfoColorFromText(const QString &AText)
{
    // Six digits give an opaque colour: "007f00" becomes FF007F00. With fewer, the prefix slides
    // down out of the alpha byte: "7f00" becomes 00FF7F00. Seven or more characters fail and give
    // 0, which is fully transparent.
    return TAlphaColor(ParseDollarFFHex(AText, 8).value_or(0));
}

// The other colours: "$FF" + text as a 64-bit integer (0 when that fails), low 32 bits,
// top byte forced to FF.
TAlphaColor LevelColorFromText(const QString &AText)
{
    // Here "7f00" becomes FFFF7F00, because the alpha is set afterwards, and a failed text becomes
    // opaque black. Longer texts lose their upper digits: "12345678" parses as FF12345678, is cut
    // to 12345678 and ends as FF345678.
    return TAlphaColor(ParseDollarFFHex(AText, 16).value_or(0)) | 0xFF000000u;
}

// Uppercase hexadecimal, at least six digits, without its first two characters.
QString ColorToText(TAlphaColor AColor)
{
    // An opaque colour has eight digits, so the cut removes just the alpha: FF007F00 is written as
    // "007F00", which both colour rules read back as FF007F00.
    return QStringLiteral("%1").arg(AColor, 6, 16, QLatin1Char('0')).toUpper().mid(2);
}

using TColorRule = TAlphaColor (*)(const QString &);

TAlphaColor ReadColor(const TIniFile &AIni, const QString &AKey, const QString &ADefaultText, TColorRule ARule)
{
    QString text = AIni.ReadString(SecFilter, AKey, ADefaultText);
    // A key that is present but empty counts as missing; otherwise the rule would parse the bare
    // prefix. A non-empty text that is not hexadecimal does not get the default but the rule's own
    // failure colour.
    if (text.isEmpty())
        text = ADefaultText;
    return ARule(text);
}

void WriteColor(TIniFile &AIni, const QString &AKey, TAlphaColor AColor, TColorRule ARule)
{
    // A value that already reads as this colour ("007f00" for FF007F00) stays as written.
    const std::optional<QString> existing = AIni.Value(SecFilter, AKey);
    // Comparing through the rule that loading uses ensures that the kept text loads as this same
    // colour. An empty value is not kept, since ReadColor would turn it into the default.
    if (existing && !existing->isEmpty() && ARule(*existing) == AColor)
        return;
    AIni.WriteString(SecFilter, AKey, ColorToText(AColor));
}

// Not owned. Set and restored by TIniManagerScope, and null while no scope is alive.
TIniManager *CurrentManager = nullptr;

QString EnsureFolder(const QString &AFolder)
{
    const QString folder = AFolder.isEmpty() ? GetUserDataFolder() : AFolder;
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

} // namespace

EIniFileError::EIniFileError(const QString &AFileName, const QString &AReason)
    : std::runtime_error(QStringLiteral("Cannot write file \"%1\": %2").arg(AFileName, AReason).toStdString()),
      FFileName(AFileName), FReason(AReason)
{}

QString EIniFileError::Message() const
{
    // The constructor stored the text as UTF-8 with toStdString, so fromStdString brings back
    // non-ASCII paths unchanged.
    return QString::fromStdString(what());
}

// A default QSize is -1 x -1, hence invalid, and selects the fallback; 0 x 0 counts as valid and
// is used as given. Load runs in the body because it needs both the folder and the work area size.
TIniManager::TIniManager(const QString &AFolder, QSize AWorkAreaSize)
    : FFolder(AFolder.isEmpty() ? GetUserDataFolder() : AFolder),
      FWorkAreaSize(AWorkAreaSize.isValid() ? AWorkAreaSize : FallbackWorkAreaSize), FGCMApiUrl(DefaultGCMApiUrl())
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
    // Derived from the ini name: "quillon2.ini" has the base name "quillon2", which gives
    // "quillon2.extras" in the same folder. Renaming the settings file therefore renames this one
    // too.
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

namespace {

// Reads keys into fields or writes fields into keys, so that Load and Save name every key
// once and Save writes them in the order of the file's table.
class TKeyExchange {
public:
    // The direction is fixed for the object's life. The ini file is held by reference and must
    // outlive this object. Defaults matter on loading; IntegerIfSet also uses its default on
    // saving.
    TKeyExchange(TIniFile &AIni, bool ASave, QSize AWorkAreaSize)
        : FIni(AIni), FSave(ASave), FWorkAreaSize(AWorkAreaSize)
    {}

    void String(const QString &ASection, const QString &AKey, QString &AField, const QString &ADefault)
    {
        if (FSave)
            FIni.WriteString(ASection, AKey, AField);
        else
            AField = FIni.ReadString(ASection, AKey, ADefault);
    }

    void Bool(const QString &ASection, const QString &AKey, bool &AField, bool ADefault)
    {
        if (FSave)
            FIni.WriteBool(ASection, AKey, AField);
        else
            AField = FIni.ReadBool(ASection, AKey, ADefault);
    }

    void Integer(const QString &ASection, const QString &AKey, std::int32_t &AField, std::int32_t ADefault)
    {
        if (FSave)
            FIni.WriteInteger(ASection, AKey, AField);
        else
            AField = FIni.ReadInteger(ASection, AKey, ADefault);
    }

    // A key of this program's own that a file without it keeps without it, unless it was set.
    void IntegerIfSet(const QString &ASection, const QString &AKey, std::int32_t &AField, std::int32_t ADefault)
    {
        // With a default of 4096 and no key in the file, 4096 is not written but 8192 is. Once the
        // key exists it is written each time, so going back to 4096 replaces the old number.
        if (FSave && !FIni.Value(ASection, AKey) && AField == ADefault)
            return;
        Integer(ASection, AKey, AField, ADefault);
    }

    void Float(const QString &ASection, const QString &AKey, float &AField, float ADefault)
    {
        if (FSave)
            FIni.WriteFloat(ASection, AKey, AField);
        else
            AField = FIni.ReadFloat(ASection, AKey, ADefault);
    }

    void Color(const QString &AKey, TAlphaColor &AField, const QString &ADefaultText, TColorRule ARule)
    {
        if (FSave)
            WriteColor(FIni, AKey, AField, ARule);
        else
            AField = ReadColor(FIni, AKey, ADefaultText, ARule);
    }

    // The default size is used only on loading. An empty rectangle is saved as it stands, and the
    // next load centres it.
    void Placement(const QString &ASection, TWindowPlacement &AField, QSize ADefaultSize)
    {
        TPlacementRect &rect = AField.RcNormalPosition;
        Integer(ASection, KeyFlags, AField.Flags, TWindowPlacement::DefaultFlags);
        Integer(ASection, KeyLeft, rect.Left, 0);
        Integer(ASection, KeyTop, rect.Top, 0);
        Integer(ASection, KeyRight, rect.Right, 0);
        Integer(ASection, KeyBottom, rect.Bottom, 0);
        // Missing edges read as 0, so a file without them gives an empty rectangle. One bad pair
        // of edges is enough to replace all four, while the flags stay as read. On a 1024 x 768
        // area a 500 x 380 window gets left 262, top 194, right 762, bottom 574. A window larger
        // than the area gets a negative left or top.
        if (!FSave && rect.IsEmpty()) {
            // Centred on the work area's size; its origin is deliberately not added.
            rect.Left = (FWorkAreaSize.width() - ADefaultSize.width()) / 2;
            rect.Top = (FWorkAreaSize.height() - ADefaultSize.height()) / 2;
            rect.Right = rect.Left + ADefaultSize.width();
            rect.Bottom = rect.Top + ADefaultSize.height();
        }
    }

    void History(const QString &ASection, QStringList &AField)
    {
        if (FSave)
            TIniManager::SaveHistory(FIni, ASection, AField);
        else
            TIniManager::LoadHistory(FIni, ASection, AField);
    }

private:
    TIniFile &FIni;
    bool FSave;
    QSize FWorkAreaSize;
};

} // namespace

// To add a setting, add one line here and a field; both directions then follow. The defaults given
// here decide what a load yields, so they must agree with the initial values and constants in the
// class.
void TIniManager::Exchange(TIniFile &AIni, bool ASave)
{
    TKeyExchange x(AIni, ASave, FWorkAreaSize);
    x.String(SecAdb, KeyPath, FADBPath, QString());
    x.String(SecAapt, KeyPath, FAAPTPath, QString());

    x.Bool(SecFilter, QStringLiteral("info"), FInfo, true);
    x.Bool(SecFilter, QStringLiteral("warn"), FWarn, true);
    x.Bool(SecFilter, QStringLiteral("error"), FError, true);
    x.Bool(SecFilter, QStringLiteral("fatal"), FFatal, true);
    x.Bool(SecFilter, QStringLiteral("debug"), FDebug, true);
    x.Bool(SecFilter, QStringLiteral("verbose"), FVerbose, true);
    x.Bool(SecFilter, QStringLiteral("filterBody"), FFilterBody, true);
    x.Bool(SecFilter, QStringLiteral("filterPackageName"), FFilterPackageName, true);
    // This colour alone uses the stricter rule, so a short or overlong text in the file gives a
    // different result here than for the five below. The default text must match DefaultInfoColor.
    x.Color(QStringLiteral("infoColor"), FInfoColor, QStringLiteral("007f00"), InfoColorFromText);
    x.Color(QStringLiteral("warnColor"), FWarnColor, QStringLiteral("ff7f00"), LevelColorFromText);
    x.Color(QStringLiteral("errorColor"), FErrorColor, QStringLiteral("ff0000"), LevelColorFromText);
    x.Color(QStringLiteral("fatalColor"), FFatalColor, QStringLiteral("ff0000"), LevelColorFromText);
    x.Color(QStringLiteral("debugColor"), FDebugColor, QStringLiteral("00007f"), LevelColorFromText);
    x.Color(QStringLiteral("verboseColor"), FVerboseColor, QStringLiteral("000000"), LevelColorFromText);

    x.Float(SecMainForm, QStringLiteral("topHeight"), FTopHeight, -1);
    x.String(SecMainForm, QStringLiteral("styleName"), FStyleName, QString());
    x.Float(SecMainForm, QStringLiteral("AppNameBarWidth"), FAppNameBarWidth, 0);
    x.Integer(SecMainForm, QStringLiteral("GridFontSize"), FGridFontSize, 0);
    x.Bool(SecMainForm, QStringLiteral("EnableAutoScroll"), FEnableAutoScroll, true);

    x.Placement(SecMainForm, FMainFormPlacement, MainFormDefaultSize());
    x.Placement(SecPellora, FPelloraPlacement, PelloraDefaultSize());
    x.Placement(SecSkiffway, FSkiffwayPlacement, SkiffwayDefaultSize());
    x.Placement(SecTessaly, FTessalyPlacement, TessalyDefaultSize());

    x.String(SecGcm, QStringLiteral("url"), FGCMApiUrl, DefaultGCMApiUrl());
    x.String(SecGcm, QStringLiteral("key"), FGCMApiKey, QString());
    x.String(SecSkiffway, QStringLiteral("ApkFileName"), FApkFileName, QString());

    x.Bool(SecTitle, QStringLiteral("Time"), FTitleTime, true);
    x.Bool(SecTitle, QStringLiteral("AppName"), FTitleAppName, true);
    x.Bool(SecTitle, QStringLiteral("Level"), FTitleLevel, true);
    x.Bool(SecTitle, QStringLiteral("PID"), FTitlePID, true);
    x.Bool(SecTitle, QStringLiteral("Body"), FTitleBody, true);
    x.Bool(SecTitle, QStringLiteral("TID"), FTitleTID, true);

    x.Bool(SecFindDlg, QStringLiteral("SelectLine"), FFindDlgSelectLine, true);

    x.String(SecLogFont, QStringLiteral("Name"), FLogFont.Name, QStringLiteral("FixedSys"));
    x.Float(SecLogFont, QStringLiteral("Size"), FLogFont.Size, 14);

    // Exchanges the raw field: a negative number from the file is kept and written back, and only
    // the SessionsKeepMiB getter replaces it with the default.
    x.IntegerIfSet(SecSessions, QStringLiteral("KeepMiB"), FSessionsKeepMiB, DefaultSessionsKeepMiB);

    x.History(SecHistory, FAppNames);
}

// Calling this again overwrites the fields from the file and so drops changes that were not saved.
void TIniManager::Load()
{
    TIniFile ini = TIniFile::FromFile(IniFileName());
    Exchange(ini, false);
}

void TIniManager::Save()
{
    const QString fileName = IniFileName();
    // Read afresh, so that what other tools wrote meanwhile in their own sections is kept.
    TIniFile ini = TIniFile::FromFileForUpdate(fileName);
    // For single keys the fields win: a change made in the file to one of this program's own
    // values since the last load is overwritten here.
    Exchange(ini, true);
    ini.WriteToFile(fileName);
}

void TIniManager::LoadHistory(const TIniFile &iIniFile, const QString &iSecName, QStringList &iStrings)
{
    iStrings.clear();
    // The key names are ignored, so the order of the lines decides, not the numbers: a line with
    // key 1 above one with key 0 comes first.
    for (const auto &[key, value] : iIniFile.SectionValues(iSecName)) {
        if (!value.isEmpty())
            iStrings.append(value);
    }
}

// Empty strings take a number but do not come back: "a", "", "b" go under 0, 1 and 2 and load as
// "a", "b".
void TIniManager::SaveHistory(TIniFile &iIniFile, const QString &iSecName, const QStringList &iStrings)
{
    std::vector<TIniFile::TKeyValue> values;
    values.reserve(size_t(iStrings.size()));
    for (qsizetype i = 0; i < iStrings.size(); ++i)
        values.emplace_back(QString::number(i), iStrings.at(i));
    iIniFile.WriteStrings(iSecName, values);
}

void TIniManager::SetAppNames(QStringList &iFilters) const
{
    iFilters = FAppNames;
}

void TIniManager::GetAppNames(const QStringList &iFilters)
{
    // Changes only the list in memory; the file gets it at the next Save.
    FAppNames = iFilters;
}

QStringList TIniManager::LoadIntentExtras() const
{
    QFile file(IntentExtrasFileName());
    const QFileInfo info(file);
    // The size is checked before anything is read, so an oversized file is not pulled into memory.
    // It gives an empty list, just like a missing or unreadable one.
    if (!info.isFile() || info.size() > MaxSettingsFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    // The flag makes the decoder pass a leading byte order mark through as U+FEFF, which is then
    // removed by hand; otherwise it would become part of the first line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Line ends CR LF, LF or CR; a final line end makes no extra empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Must come after the CR LF replacement; done first, it would turn each CR LF into two line
    // ends and add empty lines.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Splitting an empty text gives one empty string, so no lines must be told apart before the
    // final line end is cut. A file with just one line end yields one empty line, as
    // SaveIntentExtras writes for a list holding one empty string.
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
        // A string that itself contains a line break is loaded back as several lines.
        bytes.append(line.toUtf8());
        bytes.append("\r\n");
    }
    WriteFileAtomically(fileName, bytes);
}

void TIniManager::LoadTessalyControlSize(std::vector<int> &AColumnWidths, const QString &ADeviceId,
                                         QStringList &AListBoxItems) const
{
    const TIniFile ini = TIniFile::FromFile(IniFileName());
    // The caller's vector decides how many widths are read: three entries look up TitleWidth0 to
    // TitleWidth2, and an entry without a stored key keeps its value.
    for (size_t i = 0; i < AColumnWidths.size(); ++i)
        AColumnWidths[i] = ini.ReadInteger(SecTessaly, KeyTitleWidthPrefix + QString::number(i), AColumnWidths[i]);
    LoadHistory(ini, SecTessalyHistoryPrefix + ADeviceId, AListBoxItems);
}

void TIniManager::SaveTessalyControlSize(const std::vector<int> &AColumnWidths, const QString &ADeviceId,
                                         const QStringList &AListBoxItems) const
{
    const QString fileName = IniFileName();
    // These keys are not among the fields, so a later Save keeps them only because it reads the
    // file afresh. Widths and history go out in a single write.
    TIniFile ini = TIniFile::FromFileForUpdate(fileName);
    for (size_t i = 0; i < AColumnWidths.size(); ++i)
        ini.WriteInteger(SecTessaly, KeyTitleWidthPrefix + QString::number(i), AColumnWidths[i]);
    SaveHistory(ini, SecTessalyHistoryPrefix + ADeviceId, AListBoxItems);
    ini.WriteToFile(fileName);
}

TIniManager *IniManager()
{
    // A scope takes precedence even after the fallback was made. The pointer is valid only while
    // that scope lives, so callers should ask again rather than keep it.
    if (CurrentManager)
        return CurrentManager;
    // Built once, on the first call without a scope, and kept until the process ends. With saving
    // on destruction switched off, its end at exit does not touch the file; an explicit Save still
    // writes.
    static std::unique_ptr<TIniManager> fallback = [] {
        qWarning("IniManager: no TIniManagerScope; using an unsaved settings object");
        auto manager = std::make_unique<TIniManager>();
        manager->SetSaveOnDestroy(false);
        return manager;
    }();
    return fallback.get();
}

TIniManagerScope::TIniManagerScope(const QString &AFolder, QSize AWorkAreaSize)
    : FManager(std::make_unique<TIniManager>(AFolder, AWorkAreaSize)), FPrevious(CurrentManager)
{
    // The previous pointer was taken in the initialiser list, before this line replaces it.
    CurrentManager = FManager.get();
}

bool TIniManagerScope::Finish(const std::function<void(const QString &AMessage)> &AReport)
{
    // Switched off before the attempt, so that a refused write is not tried again by the
    // destructor. Settings changed after this call reach the file only through another explicit
    // Save.
    FManager->SetSaveOnDestroy(false);
    try {
        FManager->Save();
    } catch (const EIniFileError &error) {
        if (AReport)
            AReport(error.Message());
        return false;
    }
    return true;
}

TIniManagerScope::~TIniManagerScope()
{
    // Withdrawn first, so that IniManager() cannot hand out the manager while it is being
    // destroyed.
    CurrentManager = FPrevious;
    // The manager's destructor saves.
    FManager.reset();
}
