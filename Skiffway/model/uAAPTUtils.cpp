#include "uAAPTUtils.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A value in double quotes on one line, as aapt prints it: \" \\ and \n are its escapes.
// Possessive, so a value that never closes costs one pass, not a backtracking storm.
#define SKIFFWAY_QUOTED_VALUE u"\"((?:[^\"\\\\\\r\\n]++|\\\\.)++)\""

constexpr char16_t kPackagePattern[] = u"^ *A: package=" SKIFFWAY_QUOTED_VALUE;
constexpr char16_t kActivityLinePattern[] = u"^ +E: activity.*$";
constexpr char16_t kActivityNamePattern[] = u"A: android:name\\(0x\\d+\\)=" SKIFFWAY_QUOTED_VALUE;
#undef SKIFFWAY_QUOTED_VALUE
// A child element's line: where the element's own attributes end.
constexpr char16_t kElementLinePattern[] = u"^ *E: ";

const QString kMainAction = QStringLiteral("\"android.intent.action.MAIN\"");

struct TCodeDeleter {
    void operator()(pcre2_code *ACode) const { pcre2_code_free(ACode); }
};
struct TMatchDataDeleter {
    void operator()(pcre2_match_data *AData) const { pcre2_match_data_free(AData); }
};

struct TMatch {
    qsizetype Start = 0;
    qsizetype End = 0;
    QString Group; // the first group; empty without one
};

// A pattern compiled once; the compiled code is read-only and shared between threads.
// Code units, not UTF: odd surrogates from garbage output cannot make a match fail with an
// error instead of a plain no.
class TPattern {
public:
    TPattern(const char16_t *APattern, uint32_t AOptions)
        : FCode(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern), PCRE2_ZERO_TERMINATED, AOptions, &FError,
                              &FErrorOffset, nullptr))
    {}

    // The first match at or after AOffset; nothing when there is none or the match failed.
    std::optional<TMatch> Find(const QString &AText, qsizetype AOffset = 0) const
    {
        if (!FCode || AOffset > AText.size())
            return std::nullopt;
        const std::unique_ptr<pcre2_match_data, TMatchDataDeleter> data(
            pcre2_match_data_create_from_pattern(FCode.get(), nullptr));
        if (!data)
            return std::nullopt;
        const int rc =
            pcre2_match(FCode.get(), reinterpret_cast<PCRE2_SPTR>(AText.utf16()), static_cast<PCRE2_SIZE>(AText.size()),
                        static_cast<PCRE2_SIZE>(AOffset), 0, data.get(), nullptr);
        if (rc < 1)
            return std::nullopt;
        const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(data.get());
        TMatch match{static_cast<qsizetype>(ov[0]), static_cast<qsizetype>(ov[1]), QString()};
        if (rc >= 2 && ov[2] != PCRE2_UNSET)
            match.Group = AText.mid(static_cast<qsizetype>(ov[2]), static_cast<qsizetype>(ov[3] - ov[2]));
        return match;
    }

private:
    int FError = 0;
    PCRE2_SIZE FErrorOffset = 0;
    std::unique_ptr<pcre2_code, TCodeDeleter> FCode;
};

const TPattern &PackagePattern()
{
    static const TPattern pattern(kPackagePattern, PCRE2_CASELESS | PCRE2_MULTILINE);
    return pattern;
}

const TPattern &ActivityLinePattern()
{
    static const TPattern pattern(kActivityLinePattern, PCRE2_MULTILINE);
    return pattern;
}

const TPattern &ActivityNamePattern()
{
    static const TPattern pattern(kActivityNamePattern, 0);
    return pattern;
}

const TPattern &ElementLinePattern()
{
    static const TPattern pattern(kElementLinePattern, PCRE2_MULTILINE);
    return pattern;
}

// The block's first line and its attribute lines, without the child elements: a name that
// is no quoted text (a resource reference) must not make the MAIN action's name the result.
QString OwnAttributes(const QString &ABlock)
{
    const qsizetype firstLineEnd = ABlock.indexOf(u'\n');
    if (firstLineEnd < 0)
        return ABlock;
    const auto child = ElementLinePattern().Find(ABlock, firstLineEnd + 1);
    return child ? ABlock.left(child->Start) : ABlock;
}

// aapt prints a backslash, a double quote and a line feed of a value as \\, \" and \n.
QString UnescapeDumpValue(const QString &AValue)
{
    QString result;
    result.reserve(AValue.size());
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue.at(i);
        if (c != u'\\' || i + 1 == AValue.size()) {
            result += c;
            continue;
        }
        const QChar next = AValue.at(++i);
        if (next == u'n')
            result += u'\n';
        else if (next == u'\\' || next == u'"')
            result += next;
        else
            result.append(c).append(next);
    }
    return result;
}

qsizetype IndentOf(const QString &AText, qsizetype ALineStart)
{
    qsizetype i = ALineStart;
    while (i < AText.size() && AText.at(i) == u' ')
        ++i;
    return i - ALineStart;
}

// Where the element whose line starts at ALineStart ends: the start of the first later line
// that is not indented deeper (blank lines do not count), else ALimit.
qsizetype ElementEnd(const QString &AText, qsizetype ALineStart, qsizetype ALimit)
{
    const qsizetype indent = IndentOf(AText, ALineStart);
    qsizetype line = AText.indexOf(u'\n', ALineStart);
    while (line >= 0 && line + 1 < ALimit) {
        const qsizetype start = line + 1;
        const qsizetype lineIndent = IndentOf(AText, start);
        const qsizetype first = start + lineIndent;
        const bool blank = first >= AText.size() || AText.at(first) == u'\n' || AText.at(first) == u'\r';
        if (!blank && lineIndent <= indent)
            return start;
        line = AText.indexOf(u'\n', start);
    }
    return ALimit;
}

QString AaptBesideAdb(const QString &AADBPath)
{
    const QString sdk = QFileInfo(QFileInfo(AADBPath).absolutePath()).absolutePath();
    const QDir buildTools(QDir(sdk).filePath(QStringLiteral("build-tools")));
    if (!buildTools.exists())
        return QString();
    QStringList versions;
    const QStringList names =
        buildTools.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : names)
        versions.append(buildTools.filePath(name));
    // QString's operator< compares UTF-16 code units: the ordinal order.
    std::sort(versions.begin(), versions.end());
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString candidate = QDir(*it).filePath(AaptFileName());
        if (QFileInfo(candidate).isFile())
            return QDir::toNativeSeparators(candidate);
    }
    return QString();
}

} // namespace

QString AaptFileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("aapt.exe");
#else
    return QStringLiteral("aapt");
#endif
}

TLunchParam GetLaunchParam(const QString &ADump)
{
    return TLunchParam{GetPackageName(ADump), GetMainActivityName(ADump)};
}

QString GetPackageName(const QString &ADump)
{
    const auto match = PackagePattern().Find(ADump);
    return match ? UnescapeDumpValue(match->Group) : QString();
}

QString GetMainActivityName(const QString &ADump)
{
    const QString block = FindMainActivityBlock(SplitActivityBlocks(ADump));
    return block.isEmpty() ? QString() : ExtractActivityName(block);
}

QStringList SplitActivityBlocks(const QString &ADump)
{
    std::vector<qsizetype> starts;
    for (auto match = ActivityLinePattern().Find(ADump); match;
         match = ActivityLinePattern().Find(ADump, std::max(match->End, match->Start + 1)))
        starts.push_back(match->Start);
    QStringList blocks;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const qsizetype next = i + 1 < starts.size() ? starts[i + 1] : ADump.size();
        const qsizetype end = ElementEnd(ADump, starts[i], next);
        blocks.append(ADump.mid(starts[i], end - starts[i]));
    }
    return blocks;
}

QString FindMainActivityBlock(const QStringList &ABlocks)
{
    const auto found = std::find_if(ABlocks.cbegin(), ABlocks.cend(), [](const QString &ABlock) {
        return ABlock.contains(kMainAction, Qt::CaseSensitive);
    });
    return found == ABlocks.cend() ? QString() : *found;
}

QString ExtractActivityName(const QString &ABlock)
{
    const auto match = ActivityNamePattern().Find(OwnAttributes(ABlock));
    return match ? UnescapeDumpValue(match->Group) : QString();
}

QString FindAaptPath(const QString &AADBPath)
{
    if (AADBPath.isEmpty())
        return QString();
    const QString found = AaptBesideAdb(AADBPath);
    if (!found.isEmpty())
        return found;
    const QString target = QFileInfo(AADBPath).canonicalFilePath();
    if (target.isEmpty() || target == QFileInfo(AADBPath).absoluteFilePath())
        return QString();
    return AaptBesideAdb(target);
}

QString SuggestAaptPath(const QString &ACurrent, const QString &AADBPath)
{
    if (!ACurrent.isEmpty() || AADBPath.isEmpty())
        return ACurrent;
    return FindAaptPath(AADBPath);
}
