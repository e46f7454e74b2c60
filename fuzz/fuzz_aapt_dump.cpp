// aapt's manifest dump: the package and main activity a dump names come back exactly as
// written (escapes undone) whatever else the dump holds, the activity blocks are pieces of
// the dump in order without overlap, and any text gives some answer without a hang.

#include "FuzzCheck.h"

#include "uAAPTUtils.h"

namespace {

// A value as aapt prints it between double quotes.
QString Escape(const QString &AValue)
{
    QString out;
    for (QChar c : AValue) {
        if (c == u'\\' || c == u'"')
            out.append(u'\\').append(c);
        else if (c == u'\n')
            out.append(QStringLiteral("\\n"));
        else
            out.append(c);
    }
    return out;
}

void CheckBlocks(const QString &ADump)
{
    qsizetype from = 0;
    for (const QString &block : SplitActivityBlocks(ADump)) {
        // The first place at or after the previous block where the block starts a line.
        qsizetype at = ADump.indexOf(block, from);
        while (at > 0 && ADump[at - 1] != u'\n')
            at = ADump.indexOf(block, at + 1);
        FUZZ_CHECK(at >= from);
        FUZZ_CHECK(block.trimmed().startsWith(QStringLiteral("E: activity")));
        from = at + block.size();
    }
    // Any text gives an answer; a found name is never more text than the dump.
    const TLunchParam param = GetLaunchParam(ADump);
    FUZZ_CHECK(param.PackageName.size() <= ADump.size() && param.ActivityName.size() <= ADump.size());
}

// A dump built around two names taken from the input: both come back whole.
void CheckRoundTrip(QString APackage, QString AActivity, const QString &AJunk)
{
    for (QString *name : {&APackage, &AActivity})
        name->replace(u'\r', u'_');
    if (APackage.isEmpty() || AActivity.isEmpty())
        return;
    QString junk = AJunk;
    junk.replace(u'\n', u' ').replace(u'\r', u' ');
    const QString dump = QStringLiteral("N: android=http://schemas.android.com/apk/res/android\n"
                                        "  E: manifest (line=2)\n"
                                        "    A: package=\"%1\" (Raw: \"%1\")\n"
                                        "    E: application (line=5)\n"
                                        "      A: android:label(0x01010001)=\"%3\"\n"
                                        "      E: activity (line=7)\n"
                                        "        A: android:name(0x01010003)=\"%2\" (Raw: \"%2\")\n"
                                        "        E: intent-filter (line=8)\n"
                                        "          E: action (line=9)\n"
                                        "            A: android:name(0x01010003)=\"android.intent.action.MAIN\" (Raw: "
                                        "\"android.intent.action.MAIN\")\n")
                             .arg(Escape(APackage), Escape(AActivity), Escape(junk));
    const TLunchParam param = GetLaunchParam(dump);
    FUZZ_CHECK(param.PackageName == APackage);
    FUZZ_CHECK(param.ActivityName == AActivity);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize));
    CheckBlocks(text);
    const QStringList parts = text.split(u'\0');
    if (parts.size() >= 2)
        CheckRoundTrip(parts[0], parts[1], parts.size() > 2 ? parts[2] : QString());
    return 0;
}
