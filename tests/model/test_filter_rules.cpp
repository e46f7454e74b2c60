// The filter bar's rules that need no window: the ASCII-only comparison of the history,
// the history rule itself, and which typed texts the id edits drop.
#include "uAsciiSearch.h"
#include "uFilterRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SameTextAscii, FoldsOnlyTheAsciiLetters)
{
    struct TCase {
        const char16_t *A;
        const char16_t *B;
        bool Same;
    };
    const TCase Cases[] = {
        {u"ActivityManager", u"activitymanager", true},
        {u"ABC", u"abc", true},
        {u"", u"", true},
        {u"abc", u"abcd", false},
        {u"\u00c4pfel", u"\u00e4pfel", false}, // A-umlaut is not an ASCII letter
        {u"[", u"{", false},                   // 0x5B and 0x7B differ by 32 but are no letters
        {u"@", u"`", false},
        {u"ICU     ", u"icu", false}, // blanks count
    };
    for (const TCase &Case : Cases) {
        const QString A = QString::fromUtf16(Case.A);
        const QString B = QString::fromUtf16(Case.B);
        EXPECT_EQ(SameTextAscii(A, B), Case.Same) << A.toStdString() << " / " << B.toStdString();
        EXPECT_EQ(SameTextAscii(B, A), Case.Same) << B.toStdString() << " / " << A.toStdString();
    }
}

TEST(AddAppNameHistory, NonAsciiLettersAreDistinctEntries)
{
    QStringList History{QStringLiteral("\u00e4pfel"), QStringLiteral("other")};
    AddAppNameHistory(History, QStringLiteral("\u00c4pfel"));
    EXPECT_EQ(History,
              (QStringList{QStringLiteral("\u00c4pfel"), QStringLiteral("\u00e4pfel"), QStringLiteral("other")}));
    AddAppNameHistory(History, QStringLiteral("OTHER"));
    EXPECT_EQ(History,
              (QStringList{QStringLiteral("OTHER"), QStringLiteral("\u00c4pfel"), QStringLiteral("\u00e4pfel")}));
}

TEST(AddAppNameHistory, KeepsAtMostTheLimitAndPaddedTexts)
{
    QStringList History;
    for (int i = 0; i < AppNameHistoryMax + 5; ++i)
        AddAppNameHistory(History, QStringLiteral("t%1").arg(i));
    ASSERT_EQ(History.size(), AppNameHistoryMax);
    EXPECT_EQ(History.first(), QStringLiteral("t%1").arg(AppNameHistoryMax + 4));
    EXPECT_EQ(History.last(), QStringLiteral("t5"));
    AddAppNameHistory(History, QStringLiteral("ICU     "));
    EXPECT_EQ(History.first(), QStringLiteral("ICU     "));
}

TEST(TypesNonDigit, DropsPrintableNonDigitsOnly)
{
    struct TCase {
        QString Typed;
        bool Dropped;
    };
    const TCase Cases[] = {
        {QStringLiteral("7"), false},
        {QString(), false},         // arrows, delete
        {QString(QChar(8)), false}, // backspace
        {QString(QChar(0x7f)), false},
        {QStringLiteral("a"), true},
        {QStringLiteral(" "), true},
        {QStringLiteral("\u0663"), true},         // an Arabic-Indic digit is no decimal digit here
        {QString::fromUcs4(U"\U0001F600"), true}, // outside the basic plane: two units
        {QStringLiteral("12x"), true},
    };
    for (const TCase &Case : Cases)
        EXPECT_EQ(TypesNonDigit(Case.Typed), Case.Dropped) << Case.Typed.toStdString();
}

} // namespace
