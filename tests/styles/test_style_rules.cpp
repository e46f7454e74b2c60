// The window-free rules: the style table, the light-colour test, the level colours on a dark
// background and the reading of theme files.
#include "uResourceStyleProvider.h"
#include "uStyleColors.h"
#include "uStyleTable.h"

#include <gtest/gtest.h>

namespace {

TEST(StyleTable, NamesInTableOrder)
{
    // The names are spelled out so that reordering the table fails here; other tests depend on
    // positions such as 5 for "Dark".
    const QStringList Expected{"Default",        "Air",   "Amakrits",    "AquaGraphite", "Blend", "Dark",
                               "GoldenGraphite", "Light", "RubyGraphite"};
    EXPECT_EQ(StyleNames(), Expected);
    for (int i = 0; i < StyleCount; ++i) {
        EXPECT_EQ(StyleNameOf(i), Expected[i]);
        EXPECT_EQ(FindStyleIndex(Expected[i]), i);
    }
}

TEST(StyleTable, LookupIsExactAndCaseSensitive)
{
    // Found is the plain lookup, with -1 for a miss; OrDefault is the same lookup with a miss
    // turned into 0.
    struct TCase {
        const char *Name;
        int Found;
        int OrDefault;
    };
    // "Default" gives 0 in both columns, so only the plain lookup can tell a real choice of
    // Default from an unknown name.
    const TCase Cases[] = {
        {"Dark", 5, 5}, {"dark", -1, 0},   {"DARK", -1, 0},      {" Dark", -1, 0},        {"Dark ", -1, 0},
        {"", -1, 0},    {"Default", 0, 0}, {"Solarized", -1, 0}, {"rubygraphite", -1, 0}, {"RubyGraphite", 8, 8},
    };
    for (const TCase &c : Cases) {
        EXPECT_EQ(FindStyleIndex(QString::fromLatin1(c.Name)), c.Found) << c.Name;
        EXPECT_EQ(StyleIndexOrDefault(QString::fromLatin1(c.Name)), c.OrDefault) << c.Name;
    }
}

TEST(StyleTable, IndexOutsideTheTableHasNoName)
{
    for (const int Index : {-1, 9, 100}) {
        EXPECT_FALSE(IsValidStyleIndex(Index));
        EXPECT_TRUE(StyleNameOf(Index).isEmpty());
        EXPECT_FALSE(LoadThemeSource(Index).has_value());
    }
    // Index 0 is valid yet has no theme source, so an empty result does not by itself mean a bad
    // index.
    EXPECT_FALSE(LoadThemeSource(0).has_value()) << "Default is the platform's look";
}

TEST(IsLightColor, EachChannelMustExceed162)
{
    EXPECT_TRUE(IsLightColor(0xFFA3A3A3));
    // 0xA2 is 162 and fails, while 0xA3 is 163 and passes: the limit itself does not count as
    // light.
    EXPECT_FALSE(IsLightColor(0xFFA2A2A2));
    // This line and the next two hold one channel at 162 with the others at 255, so an average or
    // a weighted brightness would give the wrong answer.
    EXPECT_FALSE(IsLightColor(0xFFA2FFFF));
    EXPECT_FALSE(IsLightColor(0xFFFFA2FF));
    EXPECT_FALSE(IsLightColor(0xFFFFFFA2));
    EXPECT_TRUE(IsLightColor(0x00FFFFFF)) << "alpha plays no part";
    EXPECT_FALSE(IsLightColor(0xFF000000));
}

TEST(LevelColors, BrightenedOnlyOnADarkBackground)
{
    struct TCase {
        quint32 Level;
        quint32 OnDark;
    };
    // Channel by channel, 0x00 becomes 0x7A, 0x7F becomes 0xBE and 0xFF stays, so 0xFFFF7F00 turns
    // into 0xFFFFBE7A.
    const TCase Cases[] = {{0xFF007F00, 0xFF7ABE7A},
                           {0xFFFF7F00, 0xFFFFBE7A},
                           {0xFFFF0000, 0xFFFF7A7A},
                           {0xFF00007F, 0xFF7A7ABE},
                           {0xFF000000, 0xFF7A7A7A}};
    for (const TCase &c : Cases) {
        EXPECT_EQ(StyleColors::LevelColorOnBackground(c.Level, 0xFF1E1E1E), c.OnDark) << std::hex << c.Level;
        EXPECT_EQ(StyleColors::LevelColorOnBackground(c.Level, 0xFFFFFFFF), c.Level) << std::hex << c.Level;
    }
    // Dark means each of red, green and blue below 127.
    EXPECT_TRUE(StyleColors::IsDarkBackground(0xFF7E7E7E));
    // One channel at 0x7F, which is 127, is enough to make the background not dark, even with the
    // other two at zero.
    EXPECT_FALSE(StyleColors::IsDarkBackground(0xFF7F0000));
    EXPECT_FALSE(StyleColors::IsDarkBackground(0xFF00007F));
    // Red 255 halves to 127.5 and is expected as 0x80, and blue 0x80 becomes 0x40, so the scaling
    // rounds and does not cut off.
    EXPECT_EQ(StyleColors::ScaleColor(0x80FF0080, 0.5), 0x80800040u) << "alpha kept";
}

TEST(ThemeText, ReadsRolesGroupsAndVariablesAndReportsBadLines)
{
    const TThemeText Theme = ParseThemeText(QStringLiteral("# comment\r\n"
                                                           "Base = #102030\n"
                                                           "Disabled.Text = #80FFFFFF\n"
                                                           "@Radius = 3px\n"
                                                           "\n"
                                                           "Text = red\n"
                                                           "Sideways.Text = #000000\n"
                                                           "no equals sign\n"
                                                           "@9x = 1\n"
                                                           "Base = #12345\n"));
    // Six digits get full alpha, eight digits start with the alpha. The faulty second Base line
    // must neither replace the first nor add an entry.
    const std::vector<TPaletteEntry> Expected{{QString(), QStringLiteral("Base"), 0xFF102030},
                                              {QStringLiteral("Disabled"), QStringLiteral("Text"), 0x80FFFFFF}};
    EXPECT_EQ(Theme.Palette, Expected);
    ASSERT_EQ(Theme.Variables.size(), 1u);
    EXPECT_EQ(Theme.Variables.at(QStringLiteral("Radius")), QStringLiteral("3px"));
    ASSERT_EQ(Theme.Problems.size(), 5) << Theme.Problems.join(u'\n').toStdString();
    EXPECT_TRUE(Theme.Problems[0].startsWith(QStringLiteral("line 6:")));
}

TEST(ThemeText, SubstitutesColoursAndVariablesAndReportsUnknownNames)
{
    const TThemeText Theme = ParseThemeText(QStringLiteral("Base = #102030\nDisabled.Text = #80FFFFFF\n"
                                                           "@Radius = 3px\n@Rad = 9px\n"));
    QStringList Problems;
    // The whole name after @ has to be matched: replacing @Rad first would turn @Radius into
    // "9pxius". The key Disabled.Text is written without its dot, and its alpha 0x80 comes out as
    // 128.
    const QString Sheet = SubstituteVariables(
        QStringLiteral("a { background: @Base; color: @DisabledText; border-radius: @Radius; x: @Rad; y: @Nope; }"),
        Theme, &Problems);
    EXPECT_EQ(Sheet, QStringLiteral("a { background: #102030; color: rgba(255, 255, 255, 128); border-radius: 3px; "
                                    "x: 9px; y: @Nope; }"));
    // An unknown name stays in the sheet as written and is reported through the list, so the rest
    // of the sheet remains usable.
    EXPECT_EQ(Problems, QStringList{QStringLiteral("unknown variable @Nope")});
}

} // namespace
