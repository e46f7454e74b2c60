#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// An INI document that keeps everything it read: sections and keys stay in file order,
// lines it does not understand (comments, other tools' data, garbage) stay as they were,
// and a line is rewritten only when its value really changes, so an untouched file saves
// byte for byte. Section and key names compare case-insensitively; values are raw text
// (no escapes: "C:\sdk\adb.exe" stays as written) read as they stand, blanks included,
// except on a line aligned by hand ("key = value"), whose value is trimmed.
// UTF-8; LF or CR LF; a byte-order mark is tolerated and kept.
class TIniFile {
public:
    using TKeyValue = std::pair<QString, QString>;

    TIniFile() = default;
    static TIniFile FromBytes(const QByteArray &AData);
    // A missing, unreadable, non-regular or absurdly large file gives an empty document.
    static TIniFile FromFile(const QString &AFileName);
    // For a document that will be written back over AFileName: a missing file gives an
    // empty document, but one that exists and cannot be read whole (too big, not a regular
    // file, unreadable) throws EIniFileError, so that it is never replaced by a document
    // that lost what it held.
    static TIniFile FromFileForUpdate(const QString &AFileName);
    QByteArray ToBytes() const;
    // Writes the whole document to a temporary file beside AFileName and renames it over
    // the old one; on failure the old file is untouched. Throws EIniFileError.
    void WriteToFile(const QString &AFileName) const;

    bool SectionExists(const QString &ASection) const;
    bool ValueExists(const QString &ASection, const QString &AKey) const;
    // The first such key's value; nothing when the key is absent.
    std::optional<QString> Value(const QString &ASection, const QString &AKey) const;
    // Every key=value line of every block named ASection, in file order.
    std::vector<TKeyValue> SectionValues(const QString &ASection) const;
    QStringList Sections() const;

    QString ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const;
    std::int32_t ReadInteger(const QString &ASection, const QString &AKey, std::int32_t ADefault) const;
    bool ReadBool(const QString &ASection, const QString &AKey, bool ADefault) const;
    float ReadFloat(const QString &ASection, const QString &AKey, float ADefault) const;

    // Sets the value; a new key goes at the end of its section, a new section at the end of
    // the file. CR and LF in names and values become blanks, "]" in section names and "="
    // in key names become "_", and a key name starting with ";", "#" or "[" is written with a
    // "_" before it, so no value can make lines of its own and every key written reads back
    // as the same key.
    void WriteString(const QString &ASection, const QString &AKey, const QString &AValue);
    // WriteString for many keys of one section in linear time (a history of thousands).
    void WriteStrings(const QString &ASection, const std::vector<TKeyValue> &AValues);
    // The typed writers leave a present value alone when it already reads as AValue.
    void WriteInteger(const QString &ASection, const QString &AKey, std::int32_t AValue);
    void WriteBool(const QString &ASection, const QString &AKey, bool AValue);
    void WriteFloat(const QString &ASection, const QString &AKey, float AValue);

    bool HasByteOrderMark() const { return FHasBom; }
    QByteArray LineBreak() const { return FLineBreak; }

private:
    enum class TLineKind : std::uint8_t { Other, Section, Key };
    struct TLine {
        QByteArray Text; // without its line end
        QByteArray Eol;  // "\r\n", "\n", or for the last line "\r" or ""
        TLineKind Kind = TLineKind::Other;
        bool InSection = false;
        QString Folded;        // case-folded name of the section or key
        QString SectionFolded; // case-folded name of the enclosing section
    };
    qsizetype FindKey(const QString &ASectionFolded, const QString &AKeyFolded) const;
    // The key line a lookup by these names finds (see WrittenKeyName in the source).
    qsizetype FindKeyByName(const QString &ASection, const QString &AKey) const;
    qsizetype FindSection(const QString &ASectionFolded) const;
    // Gives a line that another line will follow a line end that reads back as one.
    void CloseLine(TLine &ALine) const;
    void InsertLine(qsizetype AIndex, TLine ALine);
    static void SetLineValue(TLine &ALine, const QString &AValue);
    static TLine MakeKeyLine(const QString &AKey, const QString &AKeyFolded, const QString &ASectionFolded,
                             const QString &AValue);
    // Adds new key lines after the last line of the section's first block, or a new section.
    void AddKeyLines(const QString &ASection, const QString &ASectionFolded, std::vector<TLine> ALines);
    void AppendLine(TLine ALine);

    std::vector<TLine> FLines;
    bool FHasBom = false;
    QByteArray FLineBreak = DefaultLineBreak();

    static QByteArray DefaultLineBreak();
};

// Beyond this size a file is no settings file of ours; it reads as absent and is not
// overwritten.
inline constexpr qint64 MaxSettingsFileSize = qint64(128) << 20;

// Writes ABytes to a temporary file beside AFileName and renames it over the old file, so a
// failure half way leaves the old file whole (TCheckedFileWriter). Throws EIniFileError
// naming AFileName.
void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes);

// The value rules of the suite's INI files.
// Integer: decimal, "$"-prefixed or "0x"-prefixed hexadecimal (up to 8 digits, taken as
// the 32-bit pattern), optional sign; surrounding blanks ignored.
std::optional<std::int32_t> ParseIniInteger(const QString &AText);
// Float in the user's locale; the C locale's "." is accepted as well.
std::optional<float> ParseIniFloat(const QString &AText);
// Shortest text that reads back as AValue, with the user's locale decimal separator.
QString FormatIniFloat(float AValue);
