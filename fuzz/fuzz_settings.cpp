// The settings file: any bytes read and saved untouched come back byte for byte; after
// writes, a reload reads every written key back as the same key with its value, the keys
// other tools wrote survive, and a second save of the same writes equals the first.

#include "FuzzCheck.h"

#include "uIniFile.h"

#include <map>
#include <tuple>
#include <vector>

namespace {

struct TWrite {
    QString Section;
    QString Key;
    QString Value;
};

// What the reader gives back for a written value: CR and LF made blanks, nothing else
// changed (padding kept).
QString ReadBack(QString AValue)
{
    return AValue.replace(u'\r', u' ').replace(u'\n', u' ');
}

// The name a section or key is stored under, case folded.
QString Name(QString AName, QChar ABad)
{
    AName.replace(u'\r', u' ').replace(u'\n', u' ');
    AName = AName.trimmed();
    AName.replace(ABad, u'_');
    if (ABad == u'=' && (AName.startsWith(u';') || AName.startsWith(u'#') || AName.startsWith(u'[')))
        AName.prepend(u'_');
    return AName.toCaseFolded();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray bytes = fuzz::Bytes(AData, ASize);
    const QList<QByteArray> parts = bytes.split('\0');
    const QByteArray original = parts[0];

    const TIniFile untouched = TIniFile::FromBytes(original);
    FUZZ_CHECK(untouched.ToBytes() == original);

    std::vector<TWrite> writes;
    for (qsizetype i = 1; i + 2 < parts.size(); i += 3)
        writes.push_back(
            {QString::fromUtf8(parts[i]), QString::fromUtf8(parts[i + 1]), QString::fromUtf8(parts[i + 2])});
    // The suite's own keys are written at every save as well.
    writes.push_back({QStringLiteral("Quillon"), QStringLiteral("Style"), QStringLiteral("Windows")});

    // The other tools' keys as first read, less those the writes replace.
    std::map<std::pair<QString, QString>, TWrite> written;
    for (const TWrite &w : writes)
        written[{Name(w.Section, u']'), Name(w.Key, u'=')}] = w;
    std::vector<std::tuple<QString, QString, QString>> others;
    for (const QString &section : untouched.Sections()) {
        if (section.size() > 4096)
            continue;
        std::map<QString, bool> seen;
        for (const auto &[key, value] : untouched.SectionValues(section)) {
            const QString folded = Name(key, u'=');
            if (seen[folded] || written.count({Name(section, u']'), folded}) != 0)
                continue;
            seen[folded] = true;
            // Only keys the document itself finds under these names (not a duplicate
            // section's key hidden behind the first one's).
            if (untouched.Value(section, key) == value)
                others.emplace_back(section, key, value);
        }
    }

    TIniFile first = TIniFile::FromBytes(original);
    for (const TWrite &w : writes)
        first.WriteString(w.Section, w.Key, w.Value);
    const QByteArray save1 = first.ToBytes();

    TIniFile reloaded = TIniFile::FromBytes(save1);
    for (const auto &[names, w] : written) {
        const std::optional<QString> value = reloaded.Value(w.Section, w.Key);
        FUZZ_CHECK(value.has_value());
        FUZZ_CHECK(*value == ReadBack(w.Value));
        FUZZ_CHECK(reloaded.SectionExists(w.Section));
    }
    for (const auto &[section, key, value] : others)
        FUZZ_CHECK(reloaded.Value(section, key) == value);

    for (const TWrite &w : writes)
        reloaded.WriteString(w.Section, w.Key, w.Value);
    FUZZ_CHECK(reloaded.ToBytes() == save1);
    return 0;
}
