/*
 * Checks TIniFile, a settings document that keeps its lines as they are, and the helpers that turn
 * ini text into numbers and back. Most tests load bytes with FromBytes, read or write a few keys
 * and compare ToBytes with the expected text, so a change to any other line shows up. The fixture
 * tests do the same with real files through FromFile and WriteToFile, including folders and files
 * that refuse a write. Names are matched without regard to case, and a write touches only the line
 * it concerns or adds a new one.
 */
#include "uIniFile.h"
#include "uIniManager.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Measures the text up to its first zero byte, so input with zero bytes inside has to be built in
// another way.
QByteArray Bytes(const char *AText)
{
    return QByteArray(AText);
}

TEST(IniFile, KeepsOrderCommentsUnknownLinesAndBytesOfAnUntouchedFile)
{
    const QByteArray text = Bytes("; written by hand\n"
                                  "stray line before any section\n"
                                  "[Other Tool]\n"
                                  "zeta=1\n"
                                  "alpha = spaced value \n"
                                  "# hash comment\n"
                                  "\n"
                                  "[adb]\n"
                                  "path=/opt/sdk/platform-tools/adb\n"
                                  "no equals sign here\n");
    TIniFile ini = TIniFile::FromBytes(text);
    // Unknown lines, comments, odd spacing and blank lines all have to come back byte for byte.
    EXPECT_EQ(ini.ToBytes(), text);
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("Other Tool"), QStringLiteral("adb")}));
    const auto values = ini.SectionValues(QStringLiteral("other tool"));
    // The hash comment and the blank line in the section are no keys, so two pairs are left, in
    // file order.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], (TIniFile::TKeyValue{QStringLiteral("zeta"), QStringLiteral("1")}));
    EXPECT_EQ(values[1], (TIniFile::TKeyValue{QStringLiteral("alpha"), QStringLiteral("spaced value")}));

    // Writing the value a key already has changes nothing.
    ini.WriteString(QStringLiteral("adb"), QStringLiteral("path"), QStringLiteral("/opt/sdk/platform-tools/adb"));
    // zeta already holds 1, which stands for the integer 1 as well as for true, so neither call
    // changes the text.
    ini.WriteInteger(QStringLiteral("Other Tool"), QStringLiteral("zeta"), 1);
    ini.WriteBool(QStringLiteral("Other Tool"), QStringLiteral("zeta"), true);
    EXPECT_EQ(ini.ToBytes(), text);
}

TEST(IniFile, NamesCompareCaseInsensitivelyAndKeepTheirSpelling)
{
    TIniFile ini = TIniFile::FromBytes(Bytes("[MainForm]\nStyleName=Dark\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("mainform"), QStringLiteral("styleName"), QString()),
              QStringLiteral("Dark"));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("MAINFORM"), QStringLiteral("STYLENAME")));
    ini.WriteString(QStringLiteral("mainForm"), QStringLiteral("stylename"), QStringLiteral("Light"));
    // Only the value is new; section and key keep the spelling of the file, not that of the
    // caller.
    EXPECT_EQ(ini.ToBytes(), Bytes("[MainForm]\nStyleName=Light\n"));
}

TEST(IniFile, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEndOfTheFile)
{
    TIniFile ini = TIniFile::FromBytes(Bytes("[a]\nx=1\n\n[b]\ny=2\n"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("3"));
    ini.WriteString(QStringLiteral("c"), QStringLiteral("w"), QStringLiteral("4"));
    // z goes before the blank line that ends [a], not after it, and the new section gets a blank
    // line in front.
    EXPECT_EQ(ini.ToBytes(), Bytes("[a]\nx=1\nz=3\n\n[b]\ny=2\n\n[c]\nw=4\n"));

    // A file without a final line end, and an empty document.
    TIniFile open = TIniFile::FromBytes(Bytes("[a]\nx=1"));
    // The last line has no line end, so one has to be added first, or the new key would run on
    // from x=1.
    open.WriteString(QStringLiteral("a"), QStringLiteral("y"), QStringLiteral("2"));
    EXPECT_EQ(open.ToBytes(), Bytes("[a]\nx=1\ny=2\n"));
    TIniFile empty;
    empty.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    // An empty document gets no blank line before its first section. The line break comes from the
    // object, so the check does not assume one.
    EXPECT_EQ(empty.ToBytes(), QByteArray("[s]") + empty.LineBreak() + "k=v" + empty.LineBreak());
}

TEST(IniFile, ValuesAreRaw)
{
    // The first equals sign splits the line and the rest is the value, so a=b\n"quoted" comes back
    // with its equals sign, backslash and quotes.
    TIniFile ini =
        TIniFile::FromBytes(Bytes("[adb]\npath=C:\\Users\\dev\\AppData\\Local\\Android\\sdk\\platform-tools\\adb.exe\n"
                                  "expr=a=b\\n\"quoted\"\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("adb"), QStringLiteral("path"), QString()),
              QStringLiteral("C:\\Users\\dev\\AppData\\Local\\Android\\sdk\\platform-tools\\adb.exe"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("adb"), QStringLiteral("expr"), QString()),
              QStringLiteral("a=b\\n\"quoted\""));
    ini.WriteString(QStringLiteral("adb"), QStringLiteral("path"), QStringLiteral("D:\\sdk\\adb.exe"));
    EXPECT_EQ(ini.ToBytes(), Bytes("[adb]\npath=D:\\sdk\\adb.exe\nexpr=a=b\\n\"quoted\"\n"));
}

TEST(IniFile, LineBreaksInNamesAndValuesCannotMakeLinesOfTheirOwn)
{
    TIniFile ini;
    // Section, key and value each contain line breaks that would otherwise form an [adb] section
    // with a path of its own.
    ini.WriteString(QStringLiteral("TessalyHistory]\n[adb"), QStringLiteral("0\npath"),
                    QStringLiteral("x\r\n[adb]\r\npath=/tmp/evil"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("adb")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("adb"), QStringLiteral("path")));
    EXPECT_EQ(ini.Sections().size(), 1);
    // One line for the header and one for the key.
    EXPECT_EQ(ini.ToBytes().count('\n'), 2);
    // The same cleaning on reading: what was written reads back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("TessalyHistory]\n[adb"), QStringLiteral("0\npath"), QString()),
              QStringLiteral("x  [adb]  path=/tmp/evil"));
}

TEST(IniFile, KeepsBomAndCrLfAndUsesTheFilesLineBreakForNewLines)
{
    // The byte-order mark stands directly before the first bracket, and [adb] must still be
    // recognised as a header.
    const QByteArray text = Bytes("\xEF\xBB\xBF[adb]\r\npath=C:\\sdk\\adb.exe\r\n\r\n[Title]\r\nTime=1\r\n");
    TIniFile ini = TIniFile::FromBytes(text);
    EXPECT_TRUE(ini.HasByteOrderMark());
    EXPECT_EQ(ini.ReadString(QStringLiteral("adb"), QStringLiteral("path"), QString()),
              QStringLiteral("C:\\sdk\\adb.exe"));
    EXPECT_EQ(ini.ToBytes(), text);
    ini.WriteString(QStringLiteral("Title"), QStringLiteral("PID"), QStringLiteral("0"));
    // The added PID line ends in CR LF like the rest of the file.
    EXPECT_EQ(ini.ToBytes(), Bytes("\xEF\xBB\xBF[adb]\r\npath=C:\\sdk\\adb.exe\r\n\r\n[Title]\r\nTime=1\r\nPID=0\r\n"));
}

TEST(IniFile, AStrayCarriageReturnAtTheEndIsNoPartOfTheValue)
{
    // The last line ends in a carriage return without a line feed, so it is no complete line
    // break.
    const TIniFile ini = TIniFile::FromBytes(Bytes("[adb]\r\npath=C:\\adb.exe\r"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("adb"), QStringLiteral("path"), QString()), QStringLiteral("C:\\adb.exe"));
}

TEST(IniFile, FirstOfDuplicateKeysWinsAndDuplicateSectionsMerge)
{
    // [h] and [H] are one section in two blocks. Key 1 stands twice in the first block, key 2 only
    // in the second.
    const TIniFile ini = TIniFile::FromBytes(Bytes("[h]\n1=a\n1=b\n[x]\n[H]\n2=c\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("h"), QStringLiteral("1"), QString()), QStringLiteral("a"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("h"), QStringLiteral("2"), QString()), QStringLiteral("c"));
    // The listing keeps duplicates: 1=a, 1=b and 2=c.
    EXPECT_EQ(ini.SectionValues(QStringLiteral("h")).size(), 3u);
    EXPECT_EQ(ini.Sections().size(), 2);
}

TEST(IniFile, IntegerRules)
{
    struct TCase {
        const char *Text;
        // Empty where the text is no integer that fits, which keeps a failed read apart from a
        // real 0.
        std::optional<std::int32_t> Expected;
    };
    // Hexadecimal, marked by $ or 0x, may fill all 32 bits and is taken as a bit pattern, so
    // $FFFFFFFF is -1. Decimal has to fit the signed range, so 2147483648 is refused. Blanks
    // around the number are accepted, other text after it is not.
    const TCase cases[] = {
        {"0", 0},
        {"42", 42},
        {" 42 ", 42},
        {"-7", -7},
        {"+7", 7},
        {"$1F", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", INT32_MAX},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"$100000000", {}},
        {"", {}},
        {"abc", {}},
        {"12abc", {}},
        {"$", {}},
        {"0x", {}},
        {"1.5", {}},
        {"99999999999999999999999", {}},
        {"\xD9\xA3", {}}, // Arabic-Indic digit three
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ParseIniInteger(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

TEST(IniFile, FloatsUseTheLocaleAndReadBackExactly)
{
    // A QLocale made without arguments copies the current default, which is put back at the end so
    // that later tests do not see the German one.
    const QLocale saved;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatIniFloat(120), QStringLiteral("120"));
    EXPECT_EQ(FormatIniFloat(87.5f), QStringLiteral("87.5"));
    EXPECT_EQ(FormatIniFloat(-1), QStringLiteral("-1"));
    // Small, large and inexact values such as 0.1 must come back as the very same float, so the
    // text needs enough digits for that.
    for (float value : {0.1f, 177.0f, 1.0e-7f, 3.4e38f, -12.625f})
        EXPECT_EQ(ParseIniFloat(FormatIniFloat(value)), value);
    // The float parser may not let through words for non-finite numbers, nor text with a unit
    // behind the digits.
    EXPECT_EQ(ParseIniFloat(QStringLiteral("nan")), std::nullopt);
    EXPECT_EQ(ParseIniFloat(QStringLiteral("inf")), std::nullopt);
    EXPECT_EQ(ParseIniFloat(QStringLiteral("")), std::nullopt);
    EXPECT_EQ(ParseIniFloat(QStringLiteral("12px")), std::nullopt);

    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German locale writes the decimal sign as a comma, and the same text reads back under it.
    EXPECT_EQ(FormatIniFloat(87.5f), QStringLiteral("87,5"));
    EXPECT_EQ(ParseIniFloat(QStringLiteral("87,5")), 87.5f);
    // A file written under another locale still reads.
    EXPECT_EQ(ParseIniFloat(QStringLiteral("87.5")), 87.5f);
    QLocale::setDefault(saved);
}

// Gives each test a temporary folder of its own, which is removed together with the fixture
// object.
class IniFileOnDisk : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    QString Path(const QString &AName) const { return FDir.filePath(AName); }
    // The ASSERT macros return from this helper only; the test that called it goes on after a
    // failure. The file is closed when the helper ends, so the bytes are there for the next
    // reader.
    static void WriteBytes(const QString &APath, const QByteArray &ABytes)
    {
        QFile file(APath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ABytes), ABytes.size());
    }
};

TEST_F(IniFileOnDisk, MissingOrNonRegularFilesReadAsEmpty)
{
    EXPECT_EQ(TIniFile::FromFile(Path(QStringLiteral("absent.ini"))).ToBytes(), QByteArray());
    QDir(FDir.path()).mkdir(QStringLiteral("folder.ini"));
    EXPECT_EQ(TIniFile::FromFile(Path(QStringLiteral("folder.ini"))).ToBytes(), QByteArray());
    // The device never reaches an end, so reading has to be refused by the kind of file, not by
    // what it delivers.
    EXPECT_EQ(TIniFile::FromFile(QStringLiteral("/dev/zero")).ToBytes(), QByteArray());
}

TEST_F(IniFileOnDisk, WriteToFileReplacesTheFileAndLeavesNoTemporaryFiles)
{
    const QString path = Path(QStringLiteral("x.ini"));
    WriteBytes(path, "[old]\nk=v\n");
    TIniFile ini = TIniFile::FromFile(path);
    ini.WriteString(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("w"));
    ini.WriteToFile(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old section is kept, because the document was loaded from the same file before the new
    // key was added.
    EXPECT_EQ(file.readAll(), QByteArray("[old]\nk=v\n\n[new]\nk=w\n"));
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList{QStringLiteral("x.ini")});
}

TEST_F(IniFileOnDisk, RefusedWriteRaisesAnErrorNamingTheFile)
{
    // A parent that is a file refuses every write, for root too.
    WriteBytes(Path(QStringLiteral("plain")), "x");
    // The path uses the plain file as if it were a folder, so nothing can be opened or created
    // there.
    const QString path = Path(QStringLiteral("plain/settings.ini"));
    TIniFile ini;
    ini.WriteString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    try {
        ini.WriteToFile(path);
        // Reached only when no error was thrown, which must fail the test since the checks sit in
        // the handler.
        FAIL() << "no error raised";
    } catch (const EIniFileError &error) {
        EXPECT_EQ(error.FileName(), path);
        EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
        EXPECT_FALSE(error.Reason().isEmpty());
    }
}

// Runs AWork in a child process as a user who is not root (root writes into any folder,
// so a folder that refuses new files needs another user); its result is the exit status.
constexpr int CannotDropPrivileges = 90;

// Returns -1 when the fork or the wait fails or the child is ended by a signal. AWork should
// return a small number other than 90: an exit status keeps eight bits, and 90 stands for a user
// change that was refused. Failed expectations inside the child would not reach the parent, so the
// work has to report through its result.
int RunUnprivileged(const std::function<int()> &AWork)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, because after setuid the process no longer has the right to change
        // it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(CannotDropPrivileges);
        // _exit ends the child at once, without the parent's exit handlers and without flushing
        // output buffers copied by the fork. The child must not return into the test run either.
        _exit(AWork());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A folder the user cannot write holding a file the user can: no temporary file can be
// made beside it, so the file is written in place.
TEST_F(IniFileOnDisk, AFileInAFolderThatRefusesNewFilesIsWrittenInPlace)
{
    const QString folder = Path(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/x.ini");
    WriteBytes(path, "[old]\nk=v\n");
    // QTemporaryDir creates its folder for the owner alone, so the other user needs this to reach
    // the files below it.
    ASSERT_EQ(chmod(QFile::encodeName(FDir.path()).constData(), 0755), 0);
    // The file itself is writable for everyone, while the next step takes the right to add files
    // from its folder.
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0666), 0);
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // The child runs the whole cycle of load, change and write, and gives 1 back if the write
    // raised an error.
    const int status = RunUnprivileged([&path] {
        TIniFile ini = TIniFile::FromFile(path);
        ini.WriteString(QStringLiteral("old"), QStringLiteral("k"), QStringLiteral("written in place"));
        try {
            ini.WriteToFile(path);
        } catch (const EIniFileError &) {
            return 1;
        }
        return 0;
    });
    // Makes the folder writable again before any check can leave the test, so the temporary folder
    // can be cleaned up.
    chmod(QFile::encodeName(folder).constData(), 0755);
    if (status == CannotDropPrivileges)
        GTEST_SKIP() << "root here cannot become another user";
    EXPECT_EQ(status, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("[old]\nk=written in place\n"));
    // The listing has to show the one file the folder started with.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("x.ini")});
}

TEST(IniFile, ASectionHeaderMayBeFollowedByBlanksAndAComment)
{
    // In [b] the name ends at the first bracket although the comment holds another. In [c]d] the
    // first bracket is followed by text, so the name runs to the second and is "c]d".
    const QByteArray text =
        Bytes("[adb] ; where adb is\npath=/sdk/adb\n[b]\t# note ]\nk=1\n[c]d]\nk=2\n[e] junk\nk=3\n");
    TIniFile ini = TIniFile::FromBytes(text);
    EXPECT_EQ(ini.ReadString(QStringLiteral("adb"), QStringLiteral("path"), QString()), QStringLiteral("/sdk/adb"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("b"), QStringLiteral("k"), QString()), QStringLiteral("1"));
    // Text after the bracket that is no comment makes no header.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("e")));
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("adb"), QStringLiteral("b"), QStringLiteral("c]d")}));
    ini.WriteString(QStringLiteral("adb"), QStringLiteral("path"), QStringLiteral("/new/adb"));
    // Writing the path leaves the comment behind the header of its section in place.
    EXPECT_EQ(ini.ToBytes(),
              Bytes("[adb] ; where adb is\npath=/new/adb\n[b]\t# note ]\nk=1\n[c]d]\nk=2\n[e] junk\nk=3\n"));
}

// What the writer writes reads back as it stands, blanks included; a hand-aligned
// "key = value" line keeps reading as the value between the blanks.
TEST(IniFile, ValuesReadAsTheyStandUnlessTheLineIsSpacedAroundTheEqualsSign)
{
    // Keys 0 and 1 have no blank before the equals sign, so the padding belongs to their values.
    // The third line has blanks on both sides, so its value is trimmed.
    TIniFile ini = TIniFile::FromBytes(Bytes("[h]\n0=ICU     \n1=  lead\nhand = aligned value \n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("h"), QStringLiteral("0"), QString()), QStringLiteral("ICU     "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("h"), QStringLiteral("1"), QString()), QStringLiteral("  lead"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("h"), QStringLiteral("hand"), QString()), QStringLiteral("aligned value"));
    // The key stands on a spaced line, where " padded " would be trimmed on the next read. The
    // write has to store it in a form that keeps the blanks.
    ini.WriteString(QStringLiteral("h"), QStringLiteral("hand"), QStringLiteral(" padded "));
    ini.WriteString(QStringLiteral("h"), QStringLiteral("new"), QStringLiteral("x "));
    // Goes through the bytes, so the check covers what a later load would see and not just the
    // object in memory.
    const TIniFile again = TIniFile::FromBytes(ini.ToBytes());
    EXPECT_EQ(again.ReadString(QStringLiteral("h"), QStringLiteral("hand"), QString()), QStringLiteral(" padded "));
    EXPECT_EQ(again.ReadString(QStringLiteral("h"), QStringLiteral("new"), QString()), QStringLiteral("x "));
}

// The bulk writer of a section does what WriteString does key by key: values of present
// keys change in place (the first of duplicates), new keys go after the last line of the
// section's first block, in the order given.
TEST(IniFile, WriteStringsUpdatesInPlaceAndAppendsNewKeysInOrder)
{
    // Key 2 is duplicated and key 7 stands in the second block of the section, so both kinds of
    // lookup are needed in one call.
    TIniFile ini = TIniFile::FromBytes(Bytes("[h]\n5=e\n2=b\n2=dup\n\n[x]\nk=v\n[H]\n7=g\n"));
    ini.WriteStrings(QStringLiteral("h"), {{QStringLiteral("0"), QStringLiteral("A")},
                                           {QStringLiteral("2"), QStringLiteral("B")},
                                           {QStringLiteral("7"), QStringLiteral("G")},
                                           {QStringLiteral("1"), QStringLiteral("a\nb")}});
    // 2 changes at its first line and 7 inside [H]. 0 and 1 are new and follow 2=dup, ahead of the
    // blank line, and the line break in "a\nb" turns into a blank.
    EXPECT_EQ(ini.ToBytes(), Bytes("[h]\n5=e\n2=B\n2=dup\n0=A\n1=a b\n\n[x]\nk=v\n[H]\n7=G\n"));
    TIniFile fresh;
    fresh.WriteStrings(QStringLiteral("s"), {{QStringLiteral("0"), QStringLiteral("v")}});
    EXPECT_EQ(fresh.ToBytes(), QByteArray("[s]") + fresh.LineBreak() + "0=v" + fresh.LineBreak());
}

// Damaged input of every kind: loads without crashing, keeps the readable keys, and an
// untouched document writes back the same bytes.
TEST(IniFileDamaged, GarbageInvalidUtf8AndHugeLinesKeepWhatCanBeRead)
{
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    QByteArray garbage(64 * 1024, '\0');
    for (char &c : garbage)
        c = char(random());
    const QByteArray megaLine(3 * 1024 * 1024, 'x');
    // A readable [adb] stands between random bytes and three oversized lines: a section name, a
    // value and a key of 3 MiB each. [Title] comes after them.
    const QByteArray text = garbage + "\n[adb]\npath=/sdk/adb\xff\xfe\n" + "[" + megaLine + "]\n" + "long=" + megaLine +
                            "\n" + megaLine + "=v\n[Title]\nTime=0\n";
    const TIniFile ini = TIniFile::FromBytes(text);
    EXPECT_EQ(ini.ToBytes(), text);
    // The bytes FF and FE are no valid UTF-8, and each one reads as a replacement character.
    EXPECT_EQ(ini.ReadString(QStringLiteral("adb"), QStringLiteral("path"), QString()),
              QStringLiteral("/sdk/adb") + QChar(0xFFFD) + QChar(0xFFFD));
    // The default is true, so false shows that the 0 after the oversized lines was really read.
    EXPECT_EQ(ini.ReadBool(QStringLiteral("Title"), QStringLiteral("Time"), true), false);
    // Keys under a section whose name is too long to be ours are not taken as [adb]'s.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("adb"), QStringLiteral("long")));
}

} // namespace
