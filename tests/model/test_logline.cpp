#include "uLogLineList.h"
#include "uUtf8Scan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

struct TParseCase {
    const char *Name;
    std::string Line; // UTF-8
    const char *Time;
    const char *PId;
    const char *TId;
    const char *Level;
    const char *App;
    const char *Body;
};

const std::string Fb = "----- --:--:--.---";

std::vector<TParseCase> ParseCases()
{
    return {
        {"threadtime", "01-15 10:20:30.123  1234  5678 I ActivityManager: Start proc", "01-15 10:20:30.123", "1234",
         "5678", "I", "ActivityManager", "Start proc"},
        {"padded tag keeps blanks", "01-15 10:20:30.123   321   400 D Tag     : hello world", "01-15 10:20:30.123",
         "321", "400", "D", "Tag     ", "hello world"},
        {"first colon-blank splits", "01-15 10:20:30.123 1 2 W a:b: c: d", "01-15 10:20:30.123", "1", "2", "W", "a:b",
         "c: d"},
        {"no colon-blank", "01-15 10:20:30.123 1 2 warning some words here", "01-15 10:20:30.123", "1", "2", "warning",
         "", "some words here"},
        {"rest keeps extra leading blanks", "01-15 10:20:30.123 1 2 I   x: y", "01-15 10:20:30.123", "1", "2", "I",
         "  x", "y"},
        {"two blanks inside time", "01-15  10:20:30.123 1 2 E T: b", "01-15 10:20:30.123", "1", "2", "E", "T", "b"},
        {"leading blanks", "   01-15 10:20:30.123 1 2 V T: b", "01-15 10:20:30.123", "1", "2", "V", "T", "b"},
        {"trailing blank makes empty sixth", "a b c d e ", "a b", "c", "d", "e", "", ""},
        {"five words", "a b c d e", Fb.c_str(), "?", "?", "?", "?", "a b c d e"},
        {"banner", "--------- beginning of main", Fb.c_str(), "?", "?", "?", "?", "--------- beginning of main"},
        {"empty", "", Fb.c_str(), "?", "?", "?", "?", ""},
        {"tabs are not blanks", "01-15\t10:20:30.123\t1\t2\tI\tT: b", Fb.c_str(), "?", "?", "?", "?",
         "01-15\t10:20:30.123\t1\t2\tI\tT: b"},
        {"body colon at start of rest", "01-15 10:20:30.123 1 2 I : msg", "01-15 10:20:30.123", "1", "2", "I", "",
         "msg"},
        {"non-ASCII tag and body",
         "01-15 10:20:30.123 1 2 I \xC3\xA9t\xC3\xA9: \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "01-15 10:20:30.123",
         "1", "2", "I", "\xC3\xA9t\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"separated form",
         "t1\x1Dp\x1Dq\x1DW\x1D"
         "app\x1D"
         "body text",
         "t1", "p", "q", "W", "app", "body text"},
        {"separated form, empty field shifts", "t1\x1D\x1Dp\x1Dq", "t1", "p", "q", "", "", ""},
        {"separated form, rest keeps separators",
         "a\x1D"
         "b\x1D"
         "c\x1D"
         "d\x1D"
         "e\x1D\x1D"
         "f\x1Dg",
         "a", "b", "c", "d", "e",
         "\x1D"
         "f\x1Dg"},
        {"leading separator is a logcat line",
         "\x1D"
         "a b c d e f: g",
         "\x1D"
         "a b",
         "c", "d", "e", "f", "g"},
    };
}

std::string S(const QString &AText)
{
    return AText.toStdString();
}

} // namespace

TEST(LogLineParse, Table)
{
    for (const auto &c : ParseCases()) {
        SCOPED_TRACE(c.Name);
        for (int via = 0; via < 3; ++via) {
            TLogLine line;
            TLogLineList list;
            if (via == 0)
                line = TLogLine::Create(QString::fromStdString(c.Line));
            else if (via == 1)
                line = TLogLine::CreateFromUtf8(c.Line);
            else
                line = list.At(list.AddLine(QString::fromStdString(c.Line)));
            EXPECT_EQ(S(line.Line()), c.Line);
            EXPECT_EQ(S(line.Time()), c.Time);
            EXPECT_EQ(S(line.PId()), c.PId);
            EXPECT_EQ(S(line.TId()), c.TId);
            EXPECT_EQ(S(line.Level()), c.Level);
            EXPECT_EQ(S(line.App()), c.App);
            EXPECT_EQ(S(line.Body()), c.Body);
        }
    }
}

TEST(LogLineParse, StoredViewsMatchValueAndSurviveCopy)
{
    TLogLineList list;
    for (const auto &c : ParseCases())
        list.AddUtf8(c.Line);
    TLogLineList copy;
    copy.AddRange(list);
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TLogLine value = list.At(RecordIndex(i));
        for (TLogField f : {TLogField::Time, TLogField::PId, TLogField::TId, TLogField::Level, TLogField::App,
                            TLogField::Body, TLogField::Line}) {
            EXPECT_EQ(list.FieldView(RecordIndex(i), f), value.FieldView(f));
            EXPECT_EQ(copy.FieldView(RecordIndex(i), f), value.FieldView(f));
            TLogLineList single;
            single.Add(value);
            EXPECT_EQ(single.FieldView(RecordIndex(0), f), value.FieldView(f));
        }
    }
    // A value keeps its bytes after the list is gone.
    TLogLine kept = list.At(RecordIndex(0));
    list.Clear();
    EXPECT_EQ(S(kept.App()), "ActivityManager");
}

TEST(LogLineParse, HugeLineAndNul)
{
    std::string huge = "01-15 10:20:30.123 1 2 I Tag: ";
    huge.append(200000, 'x');
    TLogLineList list;
    list.AddUtf8(huge);
    std::string nul("01-15 10:20:30.123 1 2 I T\0g: b\0dy", 34);
    list.AddUtf8(nul);
    EXPECT_EQ(list.FieldView(RecordIndex(0), TLogField::Body).size(), 200000u);
    EXPECT_EQ(list.FieldView(RecordIndex(0), TLogField::App), "Tag");
    EXPECT_EQ(list.FieldView(RecordIndex(1), TLogField::App), std::string_view("T\0g", 3));
    EXPECT_EQ(list.FieldView(RecordIndex(1), TLogField::Body), std::string_view("b\0dy", 4));
}

TEST(LogLineParse, InvalidUtf8BecomesReplacement)
{
    TLogLineList list;
    list.AddUtf8("01-15 10:20:30.123 1 2 I T: a\xFF"
                 "b\xC3");
    EXPECT_EQ(list.FieldView(RecordIndex(0), TLogField::Body), "a\xEF\xBF\xBD"
                                                               "b\xEF\xBF\xBD");
    EXPECT_EQ(TLogLine::CreateFromUtf8("\xED\xA0\x80").Body(), QString(3, QChar(0xFFFD)));
}

TEST(LogLine, NoMatchAndLevels)
{
    const TLogLine none = TLogLine::CreateNoMatch();
    EXPECT_EQ(none.Level(), u" ");
    EXPECT_TRUE(none.Time().isEmpty() && none.Body().isEmpty() && none.Line().isEmpty() && none.App().isEmpty());
    EXPECT_EQ(GetLogLevel(none), TLogLevel::None);

    const std::pair<const char *, TLogLevel> levels[] = {
        {"V", TLogLevel::Verbose}, {"D", TLogLevel::Debug}, {"I", TLogLevel::Info},       {"W", TLogLevel::Warn},
        {"E", TLogLevel::Error},   {"F", TLogLevel::Fatal}, {"A", TLogLevel::None},       {"?", TLogLevel::None},
        {"", TLogLevel::None},     {"w", TLogLevel::Warn},  {"warning", TLogLevel::Warn}, {"e", TLogLevel::Error}};
    for (const auto &[text, level] : levels)
        EXPECT_EQ(GetLogLevel(std::string_view(text)), level) << text;
    EXPECT_EQ(GetLogLevel(TLogLine::Create(QStringLiteral("--------- beginning of main"))), TLogLevel::None);

    TLogLevelSet set{TLogLevel::Info, TLogLevel::None};
    EXPECT_TRUE(set.Contains(TLogLevel::None));
    EXPECT_FALSE(set.Contains(TLogLevel::Debug));
    EXPECT_EQ(set.Bits(), 0x44);
}

TEST(LogLine, FindText)
{
    const TLogLine line =
        TLogLine::Create(QStringLiteral("01-15 10:20:30.123  1234  5678 I ActivityManager: Start proc"));
    EXPECT_TRUE(line.FindText(u"activity", false));
    EXPECT_FALSE(line.FindText(u"activity", true));
    EXPECT_TRUE(line.FindText(u"Activity", true));
    EXPECT_TRUE(line.FindText(u"10:20", true));
    EXPECT_TRUE(line.FindText(u"START PROC", false));
    EXPECT_FALSE(line.FindText(u"", false));
    EXPECT_FALSE(line.FindText(u"1234  5678", false)) << "a match across fields does not count";
    EXPECT_FALSE(line.FindText(u"Manager: Start", false)) << "across App and Body";
    const TLogLine banner = TLogLine::Create(QStringLiteral("--------- beginning of main"));
    EXPECT_TRUE(banner.FindText(u"?", true));
    EXPECT_TRUE(banner.FindText(u"--:--", true));
    EXPECT_FALSE(TLogLine::Create(QStringLiteral("xx")).FindText(u"\u00C9", false));
    EXPECT_FALSE(TLogLine::Create(QStringLiteral("a b c d e \u00E9")).FindText(u"\u00C9", false))
        << "only ASCII letters fold";
}

TEST(LogLine, ToString)
{
    const TLogLine line =
        TLogLine::Create(QStringLiteral("01-15 10:20:30.123  1234  5678 I ActivityManager: Start proc"));
    EXPECT_EQ(line.ToString(TFormatType::ftOriginal), line.Line());
    EXPECT_EQ(S(line.ToString(TFormatType::ftTab)), "01-15 10:20:30.123\t1234\t5678\tI\tActivityManager\tStart proc");
    EXPECT_EQ(S(line.ToString(TFormatType::ftSpace)), "01-15 10:20:30.123 1234 5678 I ActivityManager Start proc");
    EXPECT_EQ(S(line.ToString(TFormatType::ftComma)),
              "\"01-15 10:20:30.123\",1234,5678,I,ActivityManager,\"Start proc\"");

    const struct {
        const char *Body;
        const char *Csv;
    } csv[] = {
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"a,b", "\"a,b\""},
        {"tab\there", "\"tab\there\""},
        {"x\r", "\"x\r\""},
        {"\xC3\xA9\xE6\x97\xA5", "\xC3\xA9\xE6\x97\xA5"},
        {"", ""},
    };
    for (const auto &c : csv) {
        const TLogLine l = TLogLine::CreateFromUtf8(std::string("01-15 10:20:30.123 1 2 W T: ") + c.Body);
        EXPECT_EQ(S(l.ToString(TFormatType::ftComma)), std::string("\"01-15 10:20:30.123\",1,2,W,T,") + c.Csv)
            << c.Body;
    }
    const TLogLine banner = TLogLine::Create(QStringLiteral("--------- beginning of main"));
    EXPECT_EQ(S(banner.ToString(TFormatType::ftComma)),
              "\"----- --:--:--.---\",?,?,?,?,\"--------- beginning of main\"");
    EXPECT_TRUE(line.ToString(TFormatType::ftCancel).isEmpty());
}

namespace {
QString WriteFile(const QTemporaryDir &ADir, const char *AName, const QByteArray &ABytes)
{
    const QString path = ADir.filePath(QString::fromLatin1(AName));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
    return path;
}

std::vector<std::string> Bodies(const TLogLineList &AList)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < AList.Count(); ++i)
        out.emplace_back(AList.FieldView(RecordIndex(i), TLogField::Line));
    return out;
}
} // namespace

TEST(LoadFromLogFile, LineEndsAndEncodings)
{
    QTemporaryDir dir;
    using V = std::vector<std::string>;
    const struct {
        const char *Name;
        QByteArray Bytes;
        V Lines;
    } cases[] = {
        {"empty", QByteArray(), V{}},
        {"lf", QByteArray("a\nb\n"), V{"a", "b"}},
        {"crlf no final end", QByteArray("a\r\nb"), V{"a", "b"}},
        {"lone cr", QByteArray("a\rb\r\rc"), V{"a", "b", "", "c"}},
        {"empty lines count", QByteArray("\n\na\n\n"), V{"", "", "a", ""}},
        {"utf8 bom skipped", QByteArray("\xEF\xBB\xBFx\r\n"), V{"x"}},
        {"invalid bytes", QByteArray("a\xFFz\n\xC0\n"), V{"a\xEF\xBF\xBDz", "\xEF\xBF\xBD"}},
        {"nul bytes", QByteArray("a\0b\n\0\n", 6), V{std::string("a\0b", 3), std::string("\0", 1)}},
        {"utf16le bom",
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0\xE9\0",
                    10),
         V{"a", "\xC3\xA9"}},
        {"utf16be bom", QByteArray("\xFE\xFF\0a\0\n\0b", 8), V{"a", "b"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QString error;
        auto list = TLogLineList::LoadFromLogFile(WriteFile(dir, c.Name, c.Bytes), &error);
        ASSERT_TRUE(list) << error.toStdString();
        EXPECT_EQ(Bodies(*list), c.Lines);
    }
    auto loaded = TLogLineList::LoadFromLogFile(
        WriteFile(dir, "fields", "01-15 10:20:30.123  1234  5678 I ActivityManager: Start proc\r\n"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->FieldView(RecordIndex(0), TLogField::App), "ActivityManager");
    EXPECT_EQ(loaded->FieldView(RecordIndex(0), TLogField::Body), "Start proc");
}

TEST(LoadFromLogFile, MissingFileReportsError)
{
    QString error;
    EXPECT_FALSE(TLogLineList::LoadFromLogFile(QStringLiteral("/nonexistent/dir/x.log"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(LoadFromLogFile, BigFileSplitAcrossThreadsKeepsEveryLine)
{
    // Over the size that is read by several threads; lines cross read blocks,
    // one 9 MB line crosses the read buffer, and CR LF pairs fall everywhere.
    QTemporaryDir dir;
    QByteArray bytes;
    std::vector<std::string> expected;
    for (int i = 0; bytes.size() < (20 << 20); ++i) {
        std::string line = "01-15 10:20:30.123 " + std::to_string(i) + " 7 I Tag: body " +
                           std::string(static_cast<std::size_t>(i % 97), 'b');
        if (i == 1000)
            line.append(9 << 20, 'H');
        if (i % 5000 == 7)
            line.insert(5, " "); // two blanks inside the time: a side-table record
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append(i % 3 == 0 ? "\r\n" : (i % 3 == 1 ? "\n" : "\r"));
        expected.push_back(line);
    }
    auto list = TLogLineList::LoadFromLogFile(WriteFile(dir, "big.log", bytes));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(list->FieldView(RecordIndex(static_cast<std::int32_t>(i)), TLogField::Line), expected[i]) << i;
    EXPECT_EQ(list->FieldView(RecordIndex(5), TLogField::PId), "5");
    for (std::size_t i = 7; i < expected.size(); i += 5000)
        ASSERT_EQ(list->FieldView(RecordIndex(static_cast<std::int32_t>(i)), TLogField::Time), "01-15 10:20:30.123")
            << i;
}

TEST(LoadFromLogFile, FiftyMegabyteLine)
{
    QTemporaryDir dir;
    QByteArray bytes(50 << 20, 'x');
    bytes.append("\nshort");
    auto list = TLogLineList::LoadFromLogFile(WriteFile(dir, "huge.log", bytes));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->FieldView(RecordIndex(0), TLogField::Body).size(), std::size_t{50} << 20);
    EXPECT_EQ(list->FieldView(RecordIndex(1), TLogField::Body), "short");
}

TEST(LogLineList, AppendMoveKeepsEveryKindOfRecord)
{
    // Wide records (separated form, split time, long line) live in a side table and
    // big lines in chunks of their own; moving one list onto another remaps both.
    const std::string longLine = "01-15 10:20:30.123 1 2 I Long: " + std::string(300000, 'L');
    const std::vector<std::string> a = {"01-15 10:20:30.123 1 2 I A: one",
                                        "t\x1Dp\x1Dq\x1D"
                                        "E\x1D"
                                        "sep\x1D"
                                        "a",
                                        "banner line"};
    const std::vector<std::string> b = {"01-15  10:20:30.123 3 4 W B: split time", longLine,
                                        "x\x1Dy\x1Dz\x1D"
                                        "F\x1D"
                                        "sep2\x1D"
                                        "b",
                                        "01-15 10:20:30.123 5 6 D C: after"};
    TLogLineList first, second, expected;
    for (const auto &l : a) {
        first.AddUtf8(l);
        expected.AddUtf8(l);
    }
    for (const auto &l : b) {
        second.AddUtf8(l);
        expected.AddUtf8(l);
    }
    first.AppendMove(std::move(second));
    EXPECT_EQ(second.Count(), 0);
    first.AddUtf8("01-15 10:20:30.123 7 8 V D: appended later");
    expected.AddUtf8("01-15 10:20:30.123 7 8 V D: appended later");
    ASSERT_EQ(first.Count(), expected.Count());
    for (std::int32_t i = 0; i < first.Count(); ++i)
        for (TLogField f : {TLogField::Time, TLogField::PId, TLogField::TId, TLogField::Level, TLogField::App,
                            TLogField::Body, TLogField::Line})
            EXPECT_EQ(first.FieldView(RecordIndex(i), f), expected.FieldView(RecordIndex(i), f)) << i;
    EXPECT_EQ(first.FieldView(RecordIndex(5), TLogField::App), "sep2");
    EXPECT_EQ(first.FieldView(RecordIndex(3), TLogField::Time), "01-15 10:20:30.123");
    EXPECT_EQ(first.TextBytes(), expected.TextBytes());
}

TEST(LogLineList, QStringLinesWithOddCharacters)
{
    TLogLineList list;
    QString nul = QStringLiteral("01-15 10:20:30.123 1 2 I T: a");
    nul.append(QChar(u'\0'));
    nul.append(u'b');
    QString surrogate = QStringLiteral("01-15 10:20:30.123 1 2 I T: x");
    surrogate.append(QChar(0xD800));
    list.AddLines({nul, surrogate, QStringLiteral("01-15 10:20:30.123 1 2 I T: \U0001F600")});
    EXPECT_EQ(list.FieldView(RecordIndex(0), TLogField::Body), std::string_view("a\0b", 3));
    EXPECT_TRUE(IsValidUtf8(list.FieldView(RecordIndex(1), TLogField::Body)));
    EXPECT_EQ(list.FieldView(RecordIndex(2), TLogField::Body), "\xF0\x9F\x98\x80");
}
