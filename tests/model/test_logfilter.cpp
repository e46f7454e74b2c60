#include "uLogFilter.h"

#include <gtest/gtest.h>

namespace {

TLogLine Rec(const char *ATag, const char *ABody, const char *APid = "100", const char *ATid = "200",
             const char *ALevel = "I")
{
    return TLogLine::CreateFromUtf8(std::string("01-15 10:20:30.123 ") + APid + " " + ATid + " " + ALevel + " " + ATag +
                                    ": " + ABody);
}

TLogFilter AllLevels()
{
    TLogFilter f;
    f.SetLevel(TLogLevelSet::All());
    f.SetUseAppName(true);
    f.SetUseBodyName(true);
    return f;
}

// Checks the record path and the stored-record path give the same verdict.
bool Passes(const TLogFilter &AFilter, const TLogLine &ALine)
{
    TLogLineList list;
    list.Add(ALine);
    const bool value = AFilter.IsMatch(ALine);
    EXPECT_EQ(value, AFilter.IsMatch(list, RecordIndex(0)));
    return value;
}

} // namespace

TEST(LogFilterTerms, Parse)
{
    const struct {
        const char *Text;
        QStringList Terms;
    } cases[] = {
        {"foo", {"FOO"}},
        {"  foo \t Bar  ", {"FOO", "BAR"}},
        {"\"two words\" x", {"TWO WORDS", "X"}},
        {"\"say \"\"hi\"\"\"", {"SAY \"HI\""}},
        {"\"unclosed phrase", {"UNCLOSED PHRASE"}},
        {"+\"a b\"", {"+\"A", "B\""}},
        {"-foo +bar", {"-FOO", "+BAR"}},
        {"\"ab\"cd", {"AB", "CD"}},
        {"\xC3\xA9t\xC3\xA9", {QString::fromUtf8("\xC3\xA9T\xC3\xA9")}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TMatchTerms::ParseTerms(QString::fromUtf8(c.Text)), c.Terms) << c.Text;
    EXPECT_EQ(TMatchTerms::ParseTerms(QString::fromUtf16(u"a\0b c", 5)), QStringList{QStringLiteral("A")});

    TLogFilter f;
    f.SetFilter(QStringLiteral("  foo bar \t"));
    EXPECT_EQ(f.Filter(), u"foo bar");
    EXPECT_EQ(f.Filters(), (QStringList{QStringLiteral("FOO"), QStringLiteral("BAR")}));
}

TEST(LogFilterTerms, Verdicts)
{
    const struct {
        const char *Filter;
        const char *Tag;
        const char *Body;
        bool Pass;
    } cases[] = {
        {"foo", "Tag", "has Foo inside", true},
        {"foo", "Tag", "nothing", false},
        {"foo bar", "FOOTAG", "bar", true},
        {"foo bar", "foo", "baz", false},
        {"+foo +bar", "x", "bar", true},
        {"+foo +bar", "x", "y", false},
        {"foo +bar", "x", "foo", true},
        {"foo +bar", "x", "bar", false},
        {"-foo", "x", "y", true},
        {"-foo", "x", "foo", false},
        {"+foo -bar", "x", "y", true},
        {"+foo -bar", "x", "foo bar", false},
        {"-", "x", "y", true},
        {"+", "x", "y", false},
        {"\"two words\"", "x", "has two words here", true},
        {"\"two words\"", "x", "two  words", false},
        {"\"two words\"", "x", "words two", false},
        {"tag: body", "tag", "body", false},
        {"\"g: b\"", "g", "bx", false},
        {"\"g: b\"", "g", "b g: b", true},
        {"\"g: b\"", "x", "g: b", true},
        {"   ", "x", "y", true},
        {"\xC3\xA9", "x", "\xC3\x89", false},
    };
    for (const auto &c : cases) {
        TLogFilter f = AllLevels();
        f.SetFilter(QString::fromUtf8(c.Filter));
        EXPECT_EQ(Passes(f, Rec(c.Tag, c.Body)), c.Pass) << c.Filter << " / " << c.Tag << " / " << c.Body;
    }
}

TEST(LogFilter, UseFlagsPidTidLevel)
{
    TLogFilter f = AllLevels();
    f.SetUseAppName(false);
    f.SetUseBodyName(false);
    f.SetFilter(QStringLiteral("foo"));
    EXPECT_FALSE(Passes(f, Rec("foo", "foo")));
    f.SetFilter(QStringLiteral("-foo"));
    EXPECT_TRUE(Passes(f, Rec("foo", "foo")));

    f = AllLevels();
    f.SetUseBodyName(false);
    f.SetFilter(QStringLiteral("foo"));
    EXPECT_TRUE(Passes(f, Rec("foo", "x")));
    EXPECT_FALSE(Passes(f, Rec("x", "foo")));

    f = AllLevels();
    f.SetPID(QStringLiteral("123"));
    EXPECT_FALSE(Passes(f, Rec("t", "b", "1234")));
    EXPECT_TRUE(Passes(f, Rec("t", "b", "123")));
    f.SetTID(QStringLiteral("9"));
    EXPECT_FALSE(Passes(f, Rec("t", "b", "123", "99")));
    EXPECT_TRUE(Passes(f, Rec("t", "b", "123", "9")));

    TLogFilter none;
    EXPECT_FALSE(Passes(none, Rec("t", "b"))) << "nothing passes before Level is set";
    TLogFilter levels;
    levels.SetLevel({TLogLevel::Error});
    EXPECT_TRUE(Passes(levels, Rec("t", "b", "1", "2", "E")));
    EXPECT_FALSE(Passes(levels, Rec("t", "b", "1", "2", "W")));
    const TLogLine banner = TLogLine::Create(QStringLiteral("--------- beginning of main"));
    EXPECT_FALSE(Passes(levels, banner));
    levels.SetLevel({TLogLevel::None});
    EXPECT_TRUE(Passes(levels, banner));
    EXPECT_TRUE(Passes(levels, Rec("t", "b", "1", "2", "A")));
}

TEST(IsMatchText, HighlightCells)
{
    EXPECT_FALSE(IsMatchText(QString(), {QStringLiteral("anything")}));
    EXPECT_FALSE(IsMatchText(QStringLiteral("  "), {QStringLiteral("anything")}));
    EXPECT_TRUE(IsMatchText(QStringLiteral("foo +bar -baz"), {QStringLiteral("xFOOx")}));
    EXPECT_FALSE(IsMatchText(QStringLiteral("foo +bar -baz"), {QStringLiteral("foo baz")}));
    EXPECT_TRUE(IsMatchText(QStringLiteral("+foo +bar"), {QStringLiteral("Bar")}));
    EXPECT_TRUE(IsMatchText(QStringLiteral("-baz"), {QStringLiteral("")}));
    EXPECT_FALSE(IsMatchText(QStringLiteral("\u00E9"), {QStringLiteral("\u00C9")}));

    const TMatchTerms terms(u"activity \"start proc\"");
    EXPECT_TRUE(terms.Matches(QStringView(u"ActivityManager: Start Proc")));
    EXPECT_TRUE(terms.Matches({std::string_view("ACTIVITY"), std::string_view("start proc")}));
    EXPECT_FALSE(terms.Matches(QStringView(u"ActivityManager")));
}
