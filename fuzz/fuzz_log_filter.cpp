// The filter's term language on log records: the verdict on a stored record, on a record
// value, on its texts in UTF-16 (IsMatchText) and by hand from the parsed terms all agree.

#include "FuzzCheck.h"

#include "uLogFilter.h"
#include "uLogLineList.h"

#include <vector>

namespace {

QString AsciiUpper(QString AText)
{
    for (QChar &c : AText)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return AText;
}

// The verdict from the parsed terms: each term found in one of the texts (ASCII case
// folded), "+" optional, "-" inverted; all required ones hold and at least one holds.
bool ByHand(const QStringList &ATerms, const QStringList &ATexts)
{
    bool any = false;
    for (const QString &term : ATerms) {
        QString needle = term;
        const bool isOr = needle.startsWith(u'+');
        const bool isNot = !isOr && needle.startsWith(u'-');
        if (isOr || isNot)
            needle.remove(0, 1);
        bool found = false;
        for (const QString &text : ATexts)
            found = found || (!needle.isEmpty() && AsciiUpper(text).contains(needle));
        const bool ok = found != isNot;
        if (!ok && !isOr)
            return false;
        any = any || ok;
    }
    return any;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize < 2)
        return 0;
    const std::uint8_t flags = AData[0];
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData) + 1, static_cast<qsizetype>(ASize - 1));
    QStringList lines = text.split(u'\n');
    const QString filterText = lines.takeFirst();

    TLogFilter filter;
    filter.SetLevel(TLogLevelSet::All());
    filter.SetUseAppName((flags & 1) != 0);
    filter.SetUseBodyName((flags & 2) != 0);
    filter.SetFilter(filterText);
    const TMatchTerms terms(filter.Filter());
    FUZZ_CHECK(terms.Terms() == filter.Filters());
    FUZZ_CHECK(filter.Filters() == TMatchTerms::ParseTerms(filter.Filter()));

    TLogLineList list;
    for (const QString &line : lines) {
        const TLogLine record = TLogLine::Create(line);
        const RecordIndex index = list.Add(record);
        const bool verdict = filter.IsMatch(record);
        FUZZ_CHECK(filter.IsMatch(list, index) == verdict);
        QStringList texts;
        if (filter.UseAppName())
            texts.append(record.App());
        if (filter.UseBodyName())
            texts.append(record.Body());
        if (!filter.Filter().isEmpty()) {
            FUZZ_CHECK(ByHand(filter.Filters(), texts) == verdict);
            FUZZ_CHECK(IsMatchText(filterText, std::span<const QString>(texts.cbegin(), texts.cend())) == verdict);
            std::vector<QStringView> views(texts.cbegin(), texts.cend());
            FUZZ_CHECK(terms.Matches(std::span<const QStringView>(views)) == verdict);
        } else {
            FUZZ_CHECK(verdict);
        }
        // Restricting to the record's own PID and TID changes nothing.
        TLogFilter own = filter;
        own.SetPID(record.PId());
        own.SetTID(record.TId());
        if (!record.PId().isEmpty() && !record.TId().isEmpty())
            FUZZ_CHECK(own.IsMatch(record) == verdict && own.IsMatch(list, index) == verdict);
    }
    return 0;
}
