// Every key a save writes reads back as the same key after a reload, and a second save of
// the same values changes nothing: names that would read back as comments or section
// headers, names and values starting with U+FEFF, and a file cut after a lone CR.

#include "uIniFile.h"

#include <gtest/gtest.h>

namespace {

struct TWrite {
    const char *Why;
    QString Section;
    QString Key;
    QString Value;
};

TEST(IniRoundTrip, EveryWrittenKeyReadsBackAndTheSecondSaveEqualsTheFirst)
{
    const QString bom(QChar(0xFEFF));
    const TWrite writes[] = {
        {"key looks like a ; comment", QStringLiteral("Quillon"), QStringLiteral(";key"), QStringLiteral("1")},
        {"key looks like a # comment", QStringLiteral("Quillon"), QStringLiteral("#key"), QStringLiteral("2")},
        {"key and value look like a header", QStringLiteral("Quillon"), QStringLiteral("[k"), QStringLiteral("v]")},
        {"section name starts with U+FEFF", bom + QStringLiteral("Marked"), QStringLiteral("a"), QStringLiteral("3")},
        {"key name starts with U+FEFF", QStringLiteral("Quillon"), bom + QStringLiteral("b"), QStringLiteral("4")},
        {"value starts with U+FEFF", QStringLiteral("Quillon"), QStringLiteral("c"), bom + QStringLiteral("5")},
    };
    // Another tool's file, cut after the CR of its last line.
    const QByteArray original("[Other]\r\nkept=yes\r\nlast=value\r");
    TIniFile first = TIniFile::FromBytes(original);
    for (const TWrite &w : writes)
        first.WriteString(w.Section, w.Key, w.Value);
    const QByteArray save1 = first.ToBytes();

    TIniFile reloaded = TIniFile::FromBytes(save1);
    for (const TWrite &w : writes) {
        SCOPED_TRACE(w.Why);
        EXPECT_EQ(reloaded.Value(w.Section, w.Key), w.Value);
        EXPECT_TRUE(reloaded.SectionExists(w.Section));
    }
    EXPECT_EQ(reloaded.Value(QStringLiteral("Other"), QStringLiteral("kept")), QStringLiteral("yes"));
    EXPECT_EQ(reloaded.Value(QStringLiteral("Other"), QStringLiteral("last")), QStringLiteral("value"));
    EXPECT_EQ(reloaded.Sections(),
              (QStringList{QStringLiteral("Other"), QStringLiteral("Quillon"), bom + QStringLiteral("Marked")}));

    for (const TWrite &w : writes)
        reloaded.WriteString(w.Section, w.Key, w.Value);
    EXPECT_EQ(reloaded.ToBytes(), save1) << save1.toStdString();
}

TEST(IniRoundTrip, KeyOfAnotherToolStartingWithBracketIsStillFound)
{
    TIniFile ini = TIniFile::FromBytes("[Other]\n[x=1\n");
    EXPECT_EQ(ini.Value(QStringLiteral("Other"), QStringLiteral("[x")), QStringLiteral("1"));
    // A new value goes under a name that cannot become a header; the lookup finds it first.
    ini.WriteString(QStringLiteral("Other"), QStringLiteral("[x"), QStringLiteral("2]"));
    const TIniFile reloaded = TIniFile::FromBytes(ini.ToBytes());
    EXPECT_EQ(reloaded.Value(QStringLiteral("Other"), QStringLiteral("[x")), QStringLiteral("2]"));
    EXPECT_EQ(reloaded.Sections(), QStringList{QStringLiteral("Other")});
}

TEST(IniRoundTrip, UntouchedFileWithLoneCrAtTheEndSavesByteForByte)
{
    for (const QByteArray &bytes :
         {QByteArray("a=1\r"), QByteArray("[s]\na=1\r\r"), QByteArray("\r"), QByteArray("x\r\n\r")})
        EXPECT_EQ(TIniFile::FromBytes(bytes).ToBytes(), bytes);
}

} // namespace
