/*
 * Decides whether a log record passes the filter settings. Setting the filter text trims it,
 * splits it into upper-cased terms and compiles each into its sign and a search needle, which
 * matching then only reads. Level, process id, thread id and the app's process set are tested
 * before the terms, so text is searched only for records that passed the rest. A single line is
 * matched through views of its fields and a stored record through its list, and both end in the
 * same term verdict.
 */
#include "uLogFilter.h"

#include "uAppFollow.h"

namespace {

bool IsSeparator(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

// Blanks and control characters, as the term parser treats them.
QStringView TrimmedTermText(QStringView AText)
{
    qsizetype b = 0;
    qsizetype e = AText.size();
    while (b < e && AText[b].unicode() <= 32)
        ++b;
    while (e > b && AText[e - 1].unicode() <= 32)
        --e;
    return AText.mid(b, e - b);
}

// ANeedleUpper must already be upper-cased: only the hay is folded here, so a lower-case ASCII
// letter in the needle would never match. An empty needle is never found.
bool ContainsFolded(QStringView AHay, QStringView ANeedleUpper)
{
    const qsizetype m = ANeedleUpper.size();
    const qsizetype n = AHay.size();
    if (m == 0 || m > n)
        return false;
    const auto *h = reinterpret_cast<const char16_t *>(AHay.utf16());
    const auto *t = reinterpret_cast<const char16_t *>(ANeedleUpper.utf16());
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (AsciiUpper(h[i]) != t[0])
            continue;
        qsizetype k = 1;
        while (k < m && AsciiUpper(h[i + k]) == t[k])
            ++k;
        if (k == m)
            return true;
    }
    return false;
}

} // namespace

QStringList TMatchTerms::ParseTerms(QStringView ATermText)
{
    QStringList terms;
    // The text ends at a NUL character, as the term text always has.
    qsizetype n = ATermText.indexOf(QChar(u'\0'));
    if (n < 0)
        n = ATermText.size();
    qsizetype i = 0;
    while (i < n && IsSeparator(ATermText[i]))
        ++i;
    while (i < n) {
        QString term;
        // A quote opens a phrase only as the first character of a term: "+a b" gives the
        // alternative +A B with its blank, but +"a b" gives two terms, +"A and B".
        if (ATermText[i] == u'"') {
            ++i;
            while (i < n) {
                if (ATermText[i] == u'"') {
                    // A doubled quote stays in the phrase, so "a""b" gives A"B. A phrase that is
                    // never closed runs to the end of the text.
                    if (i + 1 < n && ATermText[i + 1] == u'"') {
                        term += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                term += ATermText[i];
                ++i;
            }
        } else {
            const qsizetype start = i;
            // This takes at least one character, since separators were skipped and the text ends
            // before any NUL; without that the outer loop would not advance.
            while (i < n && ATermText[i].unicode() > 32)
                ++i;
            term = ATermText.mid(start, i - start).toString();
        }
        terms.append(AsciiUpperCased(term));
        while (i < n && IsSeparator(ATermText[i]))
            ++i;
    }
    return terms;
}

TMatchTerms::TMatchTerms(QStringView ATermText) : FTerms(ParseTerms(ATermText))
{
    FCompiled.reserve(static_cast<std::size_t>(FTerms.size()));
    for (const QString &t : FTerms) {
        TTerm term;
        QStringView text(t);
        // Just one sign is taken off: +-a is an alternative that looks for -A.
        if (text.startsWith(u'+')) {
            term.IsOr = true;
            text = text.mid(1);
        } else if (text.startsWith(u'-')) {
            term.IsNot = true;
            text = text.mid(1);
        }
        term.Text16 = text.toString();
        term.Needle = TAsciiNeedle(text, false);
        FCompiled.push_back(std::move(term));
    }
}

bool TMatchTerms::Matches(std::span<const std::string_view> ATexts) const
{
    // Terms may be found in different texts. For disk -temp over "Disk" and "temp file", DISK is
    // satisfied by the first, but TEMP is found in the second, so the excluded term fails and the
    // verdict is false.
    return Verdict([&](const TTerm &ATerm) {
        for (std::string_view text : ATexts)
            if (ATerm.Needle.IsIn(text))
                return true;
        return false;
    });
}

bool TMatchTerms::Matches(std::span<const QStringView> ATexts) const
{
    return Verdict([&](const TTerm &ATerm) {
        for (QStringView text : ATexts)
            if (ContainsFolded(text, ATerm.Text16))
                return true;
        return false;
    });
}

void TLogFilter::SetPID(const QString &AValue)
{
    FPID = AValue;
    // The UTF-8 copy is what records are compared with, so it must change together with FPID.
    FPID8 = AValue.toStdString();
}

void TLogFilter::SetTID(const QString &AValue)
{
    FTID = AValue;
    FTID8 = AValue.toStdString();
}

void TLogFilter::SetFilter(const QString &AValue)
{
    // After trimming, a non-empty filter starts with a visible character or a quote and so yields
    // at least one term; the matchers rely on this when they test only FFilter for emptiness.
    FFilter = TrimmedTermText(AValue).toString();
    FTerms = TMatchTerms(FFilter);
}

template <class FieldFn>
bool TLogFilter::IsMatchFields(TLogLevel ALevel, FieldFn &&AField) const
{
    if (!FLevel.Contains(ALevel))
        return false;
    if (!FPID.isEmpty() && AField(TLogField::PId) != FPID8)
        return false;
    if (!FTID.isEmpty() && AField(TLogField::TId) != FTID8)
        return false;
    if (FAppPids && !FAppPids->Contains(AField(TLogField::PId), NoRecord))
        return false;
    if (FFilter.isEmpty())
        return true;
    // A field that is switched off becomes an empty view, so its text can't satisfy a required
    // word.
    const std::string_view texts[2] = {FUseAppName ? AField(TLogField::App) : std::string_view(),
                                       FUseBodyName ? AField(TLogField::Body) : std::string_view()};
    return FTerms.Matches(std::span<const std::string_view>(texts));
}

bool TLogFilter::IsMatch(const TLogLine &ALogLine) const
{
    return IsMatchFields(GetLogLevel(ALogLine), [&](TLogField f) { return ALogLine.FieldView(f); });
}

bool TLogFilter::IsMatch(const TLogLineList &AList, RecordIndex AIndex) const
{
    // These tests mirror IsMatchFields and must change with it, or a line and its stored record
    // could get different verdicts.
    if (!FLevel.Contains(AList.LevelOf(AIndex)))
        return false;
    if (!FPID.isEmpty() && AList.FieldView(AIndex, TLogField::PId) != FPID8)
        return false;
    if (!FTID.isEmpty() && AList.FieldView(AIndex, TLogField::TId) != FTID8)
        return false;
    // The record's index goes along here, where the single-line path has just NoRecord to give.
    if (FAppPids && !FAppPids->Contains(AList.FieldView(AIndex, TLogField::PId), AIndex))
        return false;
    if (FFilter.isEmpty())
        return true;
    return FTerms.MatchesBy(
        [&](const TAsciiNeedle &ANeedle) { return AList.TextContains(AIndex, ANeedle, FUseAppName, FUseBodyName); });
}

bool IsMatchText(const QString &AFilter, std::span<const QString> ATexts)
{
    // An empty filter gives no terms and so false here, while TLogFilter lets each record through
    // its term test.
    const TMatchTerms terms(TrimmedTermText(AFilter));
    std::vector<QStringView> views(ATexts.begin(), ATexts.end());
    return terms.Matches(std::span<const QStringView>(views));
}

bool IsMatchText(const QString &AFilter, std::initializer_list<QString> ATexts)
{
    return IsMatchText(AFilter, std::span<const QString>(ATexts.begin(), ATexts.size()));
}
