// Command-line text: a list joined with the suite's quoting and split again is the same
// list, and any text, once split, joins and splits back to the same list.

#include "FuzzCheck.h"

#include "uCommandLine.h"

namespace {

QString Join(const QStringList &AArguments, bool AAlwaysQuote)
{
    QStringList parts;
    for (const QString &argument : AArguments)
        parts.append(AAlwaysQuote ? QuoteText(argument) : ArgumentText(argument));
    return parts.join(u' ');
}

void CheckList(const QStringList &AArguments)
{
    FUZZ_CHECK(SplitCommandLine(Join(AArguments, false)) == AArguments);
    FUZZ_CHECK(SplitCommandLine(Join(AArguments, true)) == AArguments);
    for (const QString &argument : AArguments)
        FUZZ_CHECK(SplitCommandLine(ArgumentText(argument)) == QStringList{argument});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize));
    CheckList(text.split(u'\0'));
    const QStringList split = SplitCommandLine(text);
    CheckList(split);
    FUZZ_CHECK(SplitCommandLine(Join(split, false)) == split);

    // SplitToList: the pieces joined by the separator give the text back (without limit
    // and without skipping).
    QStringList pieces;
    SplitToList(pieces, text, u',', -1, false);
    FUZZ_CHECK(pieces.join(u',') == text);
    return 0;
}
