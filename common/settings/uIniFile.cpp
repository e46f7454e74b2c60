/*
 * Parses INI bytes into a list of lines and edits that list in place, so that saving is just
 * joining the lines again. Each line carries its raw text, its line end and the case-folded names
 * that lookups compare, all worked out once when the line is read or made. Lookups scan the list
 * from the start, so the first of several equal keys is the one read and changed. Writers clean
 * the names first, then either change the value in an existing line or insert new lines. The typed
 * readers and writers go through the text ones, with the parsing and formatting functions at the
 * end.
 */
#include "uIniFile.h"

#include "uCheckedFile.h"
#include "uIniManager.h"
#include "uUtf8Text.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <charconv>
#include <cmath>

namespace {

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";
// Longer names can be nothing the suite looks up; such lines are kept but not indexed.
constexpr qsizetype MaxNameBytes = 4096;

// A stray CR (a file cut before its last LF) counts as a blank too.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// Returns a copy, so the result may outlive the bytes it came from. Text made only of blanks gives
// an empty array.
QByteArray TrimBlanks(QByteArrayView AText)
{
    qsizetype begin = 0;
    qsizetype end = AText.size();
    while (begin < end && IsBlank(AText[begin]))
        ++begin;
    while (end > begin && IsBlank(AText[end - 1]))
        --end;
    return AText.sliced(begin, end - begin).toByteArray();
}

// Stored names and looked-up names must both pass through here, or a comparison of the two fails.
QString Fold(const QString &AName)
{
    return AName.toCaseFolded();
}

QString CleanValue(QString AText)
{
    AText.replace(QLatin1Char('\r'), QLatin1Char(' '));
    AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return AText;
}

// Trims because a header's name is trimmed when read, and replaces "]" because it could close the
// header early: "a]b" is written as "a_b".
QString CleanSectionName(const QString &AName)
{
    QString name = CleanValue(AName).trimmed();
    name.replace(QLatin1Char(']'), QLatin1Char('_'));
    return name;
}

// The first "=" of a line ends its key name. Left as it is, a key "a=b" with value "c" would read
// back as key "a" with value "b=c".
QString CleanKeyName(const QString &AName)
{
    QString name = CleanValue(AName).trimmed();
    name.replace(QLatin1Char('='), QLatin1Char('_'));
    return name;
}

// The name a key is written under. A line starting with ";" or "#" reads back as a comment,
// one starting with "[" as a section header when its value ends with "]": such a name gets
// a "_" before it (";a" and "#a" stay two keys). Lookups try this name first, then the name
// as it is, so a key another tool wrote as "[x" is still found.
QString WrittenKeyName(const QString &AName)
{
    QString name = CleanKeyName(AName);
    if (name.startsWith(u';') || name.startsWith(u'#') || name.startsWith(u'['))
        name.prepend(u'_');
    return name;
}

// Names and values keep every character: a leading U+FEFF is text, not a byte-order mark.
QString FromUtf8(QByteArrayView AText)
{
    return Utf8PieceToText(AText.data(), AText.size());
}

// Takes the untrimmed text before the "=": "key " counts as aligned by hand, "key" does not, nor
// does an empty name.
bool IsSpacedKey(QByteArrayView AKeyPart)
{
    return !AKeyPart.isEmpty() && (AKeyPart.back() == ' ' || AKeyPart.back() == '\t');
}

// The text after the first "=" as it stands, so padded values survive. Only a line
// aligned by hand, "key = value", has blanks that are layout, not value: the writer never
// puts a blank before the "=".
QString ValueOfLine(const QByteArray &AText)
{
    // The text must contain a "=", which holds for lines of kind Key; callers check the kind or
    // come through FindKey.
    const qsizetype eq = AText.indexOf('=');
    QByteArrayView value = QByteArrayView(AText).sliced(eq + 1);
    if (IsSpacedKey(QByteArrayView(AText).first(eq)))
        return FromUtf8(TrimBlanks(value));
    if (value.endsWith('\r'))
        value.chop(1); // a file cut before its last LF
    return FromUtf8(value);
}

// The name of a section header line (already trimmed): "[name]", optionally followed by
// blanks and a ";" or "#" comment. The first "]" that such a tail follows closes the name.
std::optional<QByteArrayView> SectionNameOf(QByteArrayView ATrimmed)
{
    if (!ATrimmed.startsWith('['))
        return std::nullopt;
    // In "[a]b] ; note" the "]" at 2 is followed by "b" and is passed over; the one at 4 is
    // followed by a blank and ";", so the name is "a]b". The result is a view into the argument,
    // whose bytes must stay alive while it is used.
    for (qsizetype close = ATrimmed.indexOf(']', 1); close >= 0; close = ATrimmed.indexOf(']', close + 1)) {
        qsizetype rest = close + 1;
        while (rest < ATrimmed.size() && IsBlank(ATrimmed[rest]))
            ++rest;
        if (rest == ATrimmed.size() || ATrimmed[rest] == ';' || ATrimmed[rest] == '#')
            return ATrimmed.sliced(1, close - 1);
    }
    return std::nullopt;
}

// Gives nothing for empty text or a character that is no digit of the base. AMaxHexDigits counts
// for base 16 only.
std::optional<std::uint64_t> ParseDigits(QStringView ADigits, int ABase, int AMaxHexDigits)
{
    if (ADigits.isEmpty())
        return std::nullopt;
    if (ABase == 16 && ADigits.size() > AMaxHexDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar ch : ADigits) {
        // QChar::isDigit also accepts digits of other scripts, so the check for codes below 128
        // keeps the subtraction of "0" within 0 to 9.
        const int digit = ch.isDigit() && ch.unicode() < 128        ? ch.unicode() - '0'
                          : ch >= u'a' && ch <= u'f' && ABase == 16 ? ch.unicode() - 'a' + 10
                          : ch >= u'A' && ch <= u'F' && ABase == 16 ? ch.unicode() - 'A' + 10
                                                                    : -1;
        if (digit < 0)
            return std::nullopt;
        // Checked before each multiplication, so the value stays near 10 times 2^40 at most, and
        // neither the 64-bit arithmetic here nor a later change of sign can overflow.
        if (ABase == 10 && value > (std::uint64_t(1) << 40))
            return std::nullopt; // far beyond 32 bits already
        value = value * std::uint64_t(ABase) + std::uint64_t(digit);
    }
    return value;
}

} // namespace

QByteArray TIniFile::DefaultLineBreak()
{
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

// Cuts the data at each LF and sorts each line into section, key or other. No byte after the
// byte-order mark is dropped: each goes into a line's Text or Eol, which is what lets ToBytes give
// the same bytes back.
TIniFile TIniFile::FromBytes(const QByteArray &AData)
{
    TIniFile ini;
    QByteArrayView data(AData);
    // Left in place, the mark would stand before the first line's "[" and hide that header.
    if (data.startsWith(QByteArrayView(Utf8Bom, 3))) {
        ini.FHasBom = true;
        data = data.sliced(3);
    }
    const qsizetype firstLf = data.indexOf('\n');
    // The first line end found decides what added lines get; lines already there keep their own,
    // even in a file that mixes both.
    if (firstLf >= 0)
        ini.FLineBreak = firstLf > 0 && data[firstLf - 1] == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");

    bool inSection = false;
    QString sectionFolded;
    qsizetype pos = 0;
    while (pos < data.size()) {
        // For "a=1\r\nb" the first round has lf 4, textEnd 3 and next 5, giving text "a=1" and
        // line end "\r\n". The second finds no LF and takes "b" with an empty line end.
        qsizetype lf = data.indexOf('\n', pos);
        qsizetype end = lf < 0 ? data.size() : lf;
        qsizetype next = lf < 0 ? data.size() : lf + 1;
        qsizetype textEnd = end;
        // A last line without LF ending in CR (a file cut before its last LF): the CR is its
        // line end, as it would be before the LF, so a line added after it keeps its value.
        if (textEnd > pos && data[textEnd - 1] == '\r')
            --textEnd;
        TLine line;
        line.Text = data.sliced(pos, textEnd - pos).toByteArray();
        line.Eol = data.sliced(textEnd, next - textEnd).toByteArray();
        const QByteArray trimmed = TrimBlanks(line.Text);
        if (const std::optional<QByteArrayView> header = SectionNameOf(trimmed)) {
            const QByteArray name = TrimBlanks(*header);
            if (name.size() <= MaxNameBytes) {
                line.Kind = TLineKind::Section;
                line.Folded = Fold(FromUtf8(name));
                inSection = true;
                sectionFolded = line.Folded;
            } else {
                // A section we cannot look up: its keys must not pass for the previous one's.
                inSection = false;
                sectionFolded.clear();
            }
        } else if (!trimmed.startsWith(';') && !trimmed.startsWith('#')) {
            // A line such as "[x]=1" comes here too, because "=" after the "]" makes it no header;
            // its key is "[x]". The limit applies to the bytes before the "=", blanks included.
            const qsizetype eq = line.Text.indexOf('=');
            if (eq >= 0 && eq <= MaxNameBytes) {
                line.Kind = TLineKind::Key;
                line.Folded = Fold(FromUtf8(TrimBlanks(QByteArrayView(line.Text).first(eq))));
            }
        }
        // Keys above the first header are still of kind Key but have InSection false, which keeps
        // them out of lookups while they are saved as they were.
        line.InSection = inSection;
        line.SectionFolded = sectionFolded;
        ini.FLines.push_back(std::move(line));
        pos = next;
    }
    return ini;
}

TIniFile TIniFile::FromFile(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    if (!info.exists() || !info.isFile() || info.size() > MaxSettingsFileSize)
        return {};
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FromBytes(file.readAll());
}

TIniFile TIniFile::FromFileForUpdate(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    if (!info.exists())
        return {};
    if (!info.isFile())
        throw EIniFileError(AFileName, QStringLiteral("It is not a regular file; it is left as it is"));
    if (info.size() > MaxSettingsFileSize)
        throw EIniFileError(
            AFileName, QStringLiteral("It is too big to be read (%1 bytes); it is left as it is").arg(info.size()));
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError(AFileName,
                            QStringLiteral("It cannot be read (%1); it is left as it is").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got without saying whether it failed, so the error state is asked
    // afterwards. Without this, a partly read file would later be written back shortened.
    if (file.error() != QFileDevice::NoError)
        throw EIniFileError(AFileName,
                            QStringLiteral("It cannot be read (%1); it is left as it is").arg(file.errorString()));
    return FromBytes(bytes);
}

// Adds up the sizes first so the output is allocated once, then joins the stored pieces unchanged.
QByteArray TIniFile::ToBytes() const
{
    qsizetype size = FHasBom ? 3 : 0;
    for (const TLine &line : FLines)
        size += line.Text.size() + line.Eol.size();
    QByteArray out;
    out.reserve(size);
    if (FHasBom)
        out.append(Utf8Bom, 3);
    for (const TLine &line : FLines) {
        out.append(line.Text);
        out.append(line.Eol);
    }
    return out;
}

void TIniFile::WriteToFile(const QString &AFileName) const
{
    WriteFileAtomically(AFileName, ToBytes());
}

void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes)
{
    TCheckedFileWriter file(AFileName);
    // The steps stop at the first failure, so Commit is not reached after a failed write, and the
    // reason in the exception belongs to the step that failed.
    if (!file.Open() || !file.Write(ABytes.constData(), ABytes.size()) || !file.Commit())
        throw EIniFileError(AFileName, file.ErrorString());
}

// Finds the first header of that name or gives -1. A section split into several blocks therefore
// grows in its first one.
qsizetype TIniFile::FindSection(const QString &ASectionFolded) const
{
    for (qsizetype i = 0; i < qsizetype(FLines.size()); ++i) {
        const TLine &line = FLines[size_t(i)];
        if (line.Kind == TLineKind::Section && line.Folded == ASectionFolded)
            return i;
    }
    return -1;
}

qsizetype TIniFile::FindKeyByName(const QString &ASection, const QString &AKey) const
{
    const QString sectionFolded = Fold(CleanSectionName(ASection));
    const qsizetype written = FindKey(sectionFolded, Fold(WrittenKeyName(AKey)));
    // Only "[" needs the second try: a line starting with ";" or "#" is read as a comment and is
    // not indexed as a key. For "[x" the lookup tries "_[x", then "[x".
    if (written >= 0 || !AKey.trimmed().startsWith(u'['))
        return written;
    return FindKey(sectionFolded, Fold(CleanKeyName(AKey)));
}

qsizetype TIniFile::FindKey(const QString &ASectionFolded, const QString &AKeyFolded) const
{
    for (qsizetype i = 0; i < qsizetype(FLines.size()); ++i) {
        const TLine &line = FLines[size_t(i)];
        // InSection is needed besides the name: keys above the first header have an empty section
        // name, and so do the keys under a "[]" header.
        if (line.Kind == TLineKind::Key && line.InSection && line.Folded == AKeyFolded &&
            line.SectionFolded == ASectionFolded)
            return i;
    }
    return -1;
}

bool TIniFile::SectionExists(const QString &ASection) const
{
    return FindSection(Fold(CleanSectionName(ASection))) >= 0;
}

bool TIniFile::ValueExists(const QString &ASection, const QString &AKey) const
{
    return FindKeyByName(ASection, AKey) >= 0;
}

std::optional<QString> TIniFile::Value(const QString &ASection, const QString &AKey) const
{
    const qsizetype index = FindKeyByName(ASection, AKey);
    if (index < 0)
        return std::nullopt;
    return ValueOfLine(FLines[size_t(index)].Text);
}

// Duplicates are all returned, and names come as they stand in the file. A key written as ";a" is
// listed as "_;a"; writing under that listed name reaches the same line, as it needs no further
// "_".
std::vector<TIniFile::TKeyValue> TIniFile::SectionValues(const QString &ASection) const
{
    const QString folded = Fold(CleanSectionName(ASection));
    std::vector<TKeyValue> result;
    for (const TLine &line : FLines) {
        if (line.Kind != TLineKind::Key || !line.InSection || line.SectionFolded != folded)
            continue;
        const qsizetype eq = line.Text.indexOf('=');
        result.emplace_back(FromUtf8(TrimBlanks(QByteArrayView(line.Text).first(eq))), ValueOfLine(line.Text));
    }
    return result;
}

QStringList TIniFile::Sections() const
{
    QStringList result;
    QStringList folded;
    for (const TLine &line : FLines) {
        // Blocks whose names differ only in case count as one section, listed once in the spelling
        // of its first header.
        if (line.Kind != TLineKind::Section || folded.contains(line.Folded))
            continue;
        folded.append(line.Folded);
        const QByteArray trimmed = TrimBlanks(line.Text);
        result.append(FromUtf8(TrimBlanks(SectionNameOf(trimmed).value_or(QByteArrayView()))));
    }
    return result;
}

QString TIniFile::ReadString(const QString &ASection, const QString &AKey, const QString &ADefault) const
{
    return Value(ASection, AKey).value_or(ADefault);
}

// An absent key and a text that is no 32-bit integer both give ADefault.
std::int32_t TIniFile::ReadInteger(const QString &ASection, const QString &AKey, std::int32_t ADefault) const
{
    const std::optional<QString> text = Value(ASection, AKey);
    if (!text)
        return ADefault;
    return ParseIniInteger(*text).value_or(ADefault);
}

// Any number other than 0 reads as true. A word such as "true" is no integer, so it gives
// ADefault.
bool TIniFile::ReadBool(const QString &ASection, const QString &AKey, bool ADefault) const
{
    return ReadInteger(ASection, AKey, ADefault ? 1 : 0) != 0;
}

float TIniFile::ReadFloat(const QString &ASection, const QString &AKey, float ADefault) const
{
    const std::optional<QString> text = Value(ASection, AKey);
    if (!text)
        return ADefault;
    return ParseIniFloat(*text).value_or(ADefault);
}

void TIniFile::CloseLine(TLine &ALine) const
{
    // An empty line end means this was the last line of the file; without a break, the next line's
    // text would run into its value.
    if (ALine.Eol.isEmpty())
        ALine.Eol = FLineBreak;
    else if (ALine.Eol == "\r")
        ALine.Eol = QByteArrayLiteral("\r\n"); // a lone CR ends no line when read again
}

// AIndex may run from 0 to the number of lines. The line before is closed first, as it may have
// been the last one.
void TIniFile::InsertLine(qsizetype AIndex, TLine ALine)
{
    if (AIndex > 0)
        CloseLine(FLines[size_t(AIndex - 1)]);
    if (ALine.Eol.isEmpty())
        ALine.Eol = FLineBreak;
    FLines.insert(FLines.begin() + AIndex, std::move(ALine));
}

void TIniFile::AppendLine(TLine ALine)
{
    InsertLine(qsizetype(FLines.size()), std::move(ALine));
}

void TIniFile::WriteString(const QString &ASection, const QString &AKey, const QString &AValue)
{
    // Cleaning comes before folding, so the name searched for is the name that would be written
    // and read back.
    const QString section = CleanSectionName(ASection);
    const QString key = WrittenKeyName(AKey);
    const QString value = CleanValue(AValue);
    const QString sectionFolded = Fold(section);
    const QString keyFolded = Fold(key);

    // Searches for the written name only. If another tool left a key "[x", writing "[x" adds
    // "_[x", which later lookups try first.
    const qsizetype existing = FindKey(sectionFolded, keyFolded);
    if (existing >= 0) {
        SetLineValue(FLines[size_t(existing)], value);
        return;
    }
    std::vector<TLine> added;
    added.push_back(MakeKeyLine(key, keyFolded, sectionFolded, value));
    AddKeyLines(section, sectionFolded, std::move(added));
}

void TIniFile::SetLineValue(TLine &ALine, const QString &AValue)
{
    // Compares the value as read, so an equal one leaves the line's bytes alone, hand alignment
    // included.
    if (ValueOfLine(ALine.Text) == AValue)
        return;
    // Keep the key as it was spelled; only the value changes. A hand-aligned line loses
    // the blanks before its "=", or its new value would read back trimmed.
    const QByteArrayView keyPart = QByteArrayView(ALine.Text).first(ALine.Text.indexOf('='));
    // "key = 1" set to 2 becomes "key=2", while "  Key=1" becomes "  Key=2" with its indent and
    // spelling kept.
    ALine.Text = (IsSpacedKey(keyPart) ? TrimBlanks(keyPart) : keyPart.toByteArray()) + '=' + AValue.toUtf8();
}

// Fills the same fields FromBytes would, so the new line can be found at once without parsing
// again. The line end stays empty for the inserting code to set.
TIniFile::TLine TIniFile::MakeKeyLine(const QString &AKey, const QString &AKeyFolded, const QString &ASectionFolded,
                                      const QString &AValue)
{
    TLine line;
    line.Text = AKey.toUtf8() + '=' + AValue.toUtf8();
    line.Kind = TLineKind::Key;
    line.InSection = true;
    line.Folded = AKeyFolded;
    line.SectionFolded = ASectionFolded;
    return line;
}

// The lines must be new keys of this section: nothing here looks for duplicates.
void TIniFile::AddKeyLines(const QString &ASection, const QString &ASectionFolded, std::vector<TLine> ALines)
{
    if (ALines.empty())
        return;
    const qsizetype header = FindSection(ASectionFolded);
    if (header >= 0) {
        // After the block's last line that is not blank, so separating blank lines stay.
        qsizetype last = header;
        // With the header at 3, "a=1" at 4, a blank line at 5 and the next header at 6, last ends
        // as 4. New lines go in at 5 and the blank line still separates the sections. The loop
        // also stops at a second header of the same name.
        for (qsizetype i = header + 1; i < qsizetype(FLines.size()); ++i) {
            const TLine &other = FLines[size_t(i)];
            if (other.Kind == TLineKind::Section || !other.InSection || other.SectionFolded != ASectionFolded)
                break;
            if (!TrimBlanks(other.Text).isEmpty())
                last = i;
        }
        // Needed when the block ends the file without a line break, or the first new key would
        // join its last line.
        CloseLine(FLines[size_t(last)]);
        for (TLine &line : ALines) {
            if (line.Eol.isEmpty())
                line.Eol = FLineBreak;
        }
        // One insertion for all lines: a history of thousands of keys costs linear time.
        FLines.insert(FLines.begin() + last + 1, std::make_move_iterator(ALines.begin()),
                      std::make_move_iterator(ALines.end()));
        return;
    }

    // Sets the new section apart with one blank line, but not in an empty document or after a line
    // that is already blank. The blank line belongs to the section above it, as it would when read
    // from a file.
    if (!FLines.empty() && !TrimBlanks(FLines.back().Text).isEmpty()) {
        TLine blank;
        blank.InSection = FLines.back().InSection;
        blank.SectionFolded = FLines.back().SectionFolded;
        AppendLine(std::move(blank));
    }
    TLine headerLine;
    headerLine.Text = '[' + ASection.toUtf8() + ']';
    headerLine.Kind = TLineKind::Section;
    headerLine.InSection = true;
    headerLine.Folded = ASectionFolded;
    headerLine.SectionFolded = ASectionFolded;
    AppendLine(std::move(headerLine));
    // Each append closes the line before it and gives the new one a line end, so the file ends
    // with a line break.
    for (TLine &line : ALines)
        AppendLine(std::move(line));
}

// Gives the result of one WriteString per pair, in order, but looks names up in hash tables
// instead of scanning the lines for each one.
void TIniFile::WriteStrings(const QString &ASection, const std::vector<TKeyValue> &AValues)
{
    const QString section = CleanSectionName(ASection);
    const QString sectionFolded = Fold(section);
    // One pass to find the present keys (the first of duplicates), then one insertion.
    QHash<QString, qsizetype> present;
    for (qsizetype i = 0; i < qsizetype(FLines.size()); ++i) {
        const TLine &line = FLines[size_t(i)];
        // Keys from every block of this name count, not just the first block's. The stored indexes
        // stay valid because no line is inserted until all values are handled.
        if (line.Kind == TLineKind::Key && line.InSection && line.SectionFolded == sectionFolded)
            if (!present.contains(line.Folded))
                present.insert(line.Folded, i);
    }
    std::vector<TLine> added;
    QHash<QString, size_t> addedIndex;
    for (const auto &[name, text] : AValues) {
        const QString key = WrittenKeyName(name);
        const QString keyFolded = Fold(key);
        const QString value = CleanValue(text);
        if (const auto found = present.constFind(keyFolded); found != present.cend()) {
            SetLineValue(FLines[size_t(*found)], value);
        } else if (const auto again = addedIndex.constFind(keyFolded); again != addedIndex.cend()) {
            // A name given twice in AValues gets one line with the later value: "a" as 1, then "A"
            // as 2, gives "a=2".
            SetLineValue(added[*again], value);
        } else {
            addedIndex.insert(keyFolded, added.size());
            added.push_back(MakeKeyLine(key, keyFolded, sectionFolded, value));
        }
    }
    AddKeyLines(section, sectionFolded, std::move(added));
}

void TIniFile::WriteInteger(const QString &ASection, const QString &AKey, std::int32_t AValue)
{
    const std::optional<QString> text = Value(ASection, AKey);
    // A file's "$10" stays as it is when 16 is written. Text that does not parse gives an empty
    // optional, which equals no number, so it is replaced.
    if (text && ParseIniInteger(*text) == AValue)
        return;
    WriteString(ASection, AKey, QString::number(AValue));
}

void TIniFile::WriteBool(const QString &ASection, const QString &AKey, bool AValue)
{
    const std::optional<QString> text = Value(ASection, AKey);
    if (text) {
        const std::optional<std::int32_t> number = ParseIniInteger(*text);
        // Compares truth, not digits: "5" stays when true is written, and becomes "0" when false
        // is.
        if (number && (*number != 0) == AValue)
            return;
    }
    WriteString(ASection, AKey, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString &ASection, const QString &AKey, float AValue)
{
    const std::optional<QString> text = Value(ASection, AKey);
    // Compares parsed numbers, so "1.50" stays when 1.5 is written.
    if (text && ParseIniFloat(*text) == AValue)
        return;
    WriteString(ASection, AKey, FormatIniFloat(AValue));
}

std::optional<std::int32_t> ParseIniInteger(const QString &AText)
{
    QStringView text = QStringView(AText).trimmed();
    bool negative = false;
    // The sign is taken off before the prefix is looked at, so "-$10" reads as -16. A second sign
    // is no digit and fails.
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    std::optional<std::uint64_t> magnitude;
    bool hex = false;
    if (text.startsWith(u'$')) {
        hex = true;
        magnitude = ParseDigits(text.sliced(1), 16, 8);
    } else if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        hex = true;
        magnitude = ParseDigits(text.sliced(2), 16, 8);
    } else {
        magnitude = ParseDigits(text, 10, 0);
    }
    if (!magnitude)
        return std::nullopt;
    if (hex) {
        // Hexadecimal is a bit pattern: "$FFFFFFFF" reads as -1 and "-$FFFFFFFF" as 1. The sign is
        // changed in unsigned arithmetic, where "$80000000" cannot overflow.
        const auto pattern = std::uint32_t(*magnitude);
        const auto value = std::int32_t(pattern);
        return negative ? std::int32_t(0u - pattern) : value;
    }
    // The range is checked in 64 bits with the sign applied, because the two ends differ:
    // "-2147483648" is accepted and "2147483648" is not.
    const std::int64_t signedValue = negative ? -std::int64_t(*magnitude) : std::int64_t(*magnitude);
    if (signedValue < INT32_MIN || signedValue > INT32_MAX)
        return std::nullopt;
    return std::int32_t(signedValue);
}

std::optional<float> ParseIniFloat(const QString &AText)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    // The user's locale goes first and the C locale gets only what it refuses, so a text that both
    // accept has the locale's meaning.
    float value = QLocale().toFloat(text, &ok);
    if (!ok)
        value = QLocale::c().toFloat(text, &ok);
    // Infinity and not-a-number count as unreadable, so callers fall back to their default.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString FormatIniFloat(float AValue)
{
    char buffer[64];
    // Without a precision, to_chars gives the shortest digits that restore the same float, with
    // "." in any locale, and 64 bytes are ample for that. It writes no ending zero, so the length
    // comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    const QString point = QLocale().decimalPoint();
    // Where the decimal separator is a comma, 1.5 becomes "1,5", which ParseIniFloat reads back
    // through the same locale.
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}
