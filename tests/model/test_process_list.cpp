/*
 * Exercises the path from raw ps text to a process view. SplitProcessOutput cuts the text into
 * lines, TProcessList::Parse turns them into pid and name items, and SetFilter and the sort calls
 * change what GetCell returns. Dump flattens that view into one string, so a single comparison
 * covers content and order together. The query tests pass a runner callback to QueryProcessListing
 * and look at both the arguments it was given and the resulting count; the last of them starts a
 * real child process instead of a lambda with fixed replies.
 */
#include "process_fixtures.h"
#include "test_support.h"
#include "uCapturedRun.h"
#include "uProcess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads through GetCell (column first, then row), so filter and sort order both show in the
// result. A view without rows gives an empty string.
QString Dump(const TProcessList &AList)
{
    QStringList rows;
    for (int row = 0; row < AList.FilteredCount(); ++row)
        rows << AList.GetCell(0, row) + u'|' + AList.GetCell(1, row);
    return rows.join(u'\n');
}

// Pairs the two lists by index, so APIDs needs at least as many entries as ANames. Name "a" with
// PID "100" becomes "u 100 1 2 3 w 0 S a"; the header takes the place of the first line, which
// Parse drops.
TProcessList ListOf(const QStringList &ANames, const QStringList &APIDs)
{
    QStringList lines{QStringLiteral("USER PID PPID VSZ RSS WCHAN ADDR S NAME")};
    for (qsizetype i = 0; i < ANames.size(); ++i)
        lines << QStringLiteral("u %1 1 2 3 w 0 S %2").arg(APIDs.at(i), ANames.at(i));
    return TProcessList::Parse(lines);
}

struct ParseCase {
    const char *Name;
    QString Line;
    QString Expected; // "pid|name", or empty when the line is skipped
};

} // namespace

TEST(ProcessParse, OneLineAfterTheHeader)
{
    // Eight fields come before the name, the PID being the second, and the name is the rest of the
    // line with its inner blanks untouched. In "a 5 b c d e f g h i j" the fields a to g are used
    // up and "h i j" is left. With just eight fields no name remains, so the line is skipped.
    const std::vector<ParseCase> cases{
        {"toolbox", QStringLiteral("root 1 0 8904 784 ffffffff 00000000 S /init"), QStringLiteral("1|/init")},
        {"toybox", QStringLiteral("root    1     0 10904184 11976 do_epoll_wait   0 S init"), QStringLiteral("1|init")},
        {"name with blanks", QStringLiteral("media 99 1 20000 3000 ffffffff 00000000 S /system/bin/media  server"),
         QStringLiteral("99|/system/bin/media  server")},
        {"tabs separate too", QStringLiteral("root\t7\t0\t1\t2\tw\t0\tS\tnamed"), QStringLiteral("7|named")},
        {"more fields join the name", QStringLiteral("a 5 b c d e f g h i j"), QStringLiteral("5|h i j")},
        {"non-numeric pid kept", QStringLiteral("a PID? b c d e f g name"), QStringLiteral("PID?|name")},
        {"eight fields", QStringLiteral("root 1 0 8904 784 ffffffff 00000000 /init"), QString()},
        {"empty line", QString(), QString()},
        {"error text", QStringLiteral("error: device 'x' not found"), QString()},
        {"leading blank", QStringLiteral(" root 1 0 8904 784 ffffffff 00000000 S /init"), QString()},
        {"non-ASCII name", QStringLiteral("u 42 1 2 3 w 0 S 名前 ü"), QStringLiteral("42|名前 ü")},
    };
    for (const ParseCase &c : cases) {
        const TProcessList list = TProcessList::Parse({QStringLiteral("HEADER"), c.Line});
        // A skipped line leaves no rows, and Qt compares the empty join equal to the null QString
        // in the table.
        EXPECT_EQ(Dump(list), c.Expected) << c.Name;
    }
}

TEST(ProcessParse, FirstLineIsAlwaysSkipped)
{
    // The dropped line is a well-formed process row here, which shows that position decides and
    // not content.
    const TProcessList list = TProcessList::Parse(
        {QStringLiteral("root 1 0 8904 784 ffffffff 00000000 S /init"), QStringLiteral("root 2 0 0 0 w 0 S kthreadd")});
    EXPECT_EQ(Dump(list), QStringLiteral("2|kthreadd"));
    EXPECT_EQ(TProcessList::Parse(SplitProcessOutput(kHeaderOnly)).FilteredCount(), 0);
    EXPECT_EQ(TProcessList::Parse({}).FilteredCount(), 0);
}

TEST(ProcessParse, BothListingsInPsOrder)
{
    // PID 99 stays behind 1234: parsing keeps the order of the listing, and sorting is a separate
    // call.
    EXPECT_EQ(
        Dump(TProcessList::Parse(SplitProcessOutput(kToolboxListing))),
        QStringLiteral("1|/init\n2|kthreadd\n567|system_server\n1234|com.example.app\n99|/system/bin/media server"));
    EXPECT_EQ(Dump(TProcessList::Parse(SplitProcessOutput(kToyboxListing))),
              QStringLiteral("1|init\n100|[kthreadd]\n900|system_server\n23456|com.Example.Mail"));
}

TEST(ProcessParse, SplitsAtEveryKindOfLineEnd)
{
    // Old devices end shell output lines with CR CR LF: the empty pieces match nothing.
    const QString output = QStringLiteral("H\r\r\nu 1 a b c d e S one\r\nu 2 a b c d e S two\ru 3 a b c d e S three\n"
                                          "u 4 a b c d e S four");
    EXPECT_EQ(Dump(TProcessList::Parse(SplitProcessOutput(output))), QStringLiteral("1|one\n2|two\n3|three\n4|four"));
    // The final line end adds no empty third element.
    EXPECT_EQ(SplitProcessOutput(QStringLiteral("a\r\nb\r\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(SplitProcessOutput(QString()).isEmpty());
}

TEST(ProcessFilter, IgnoresCaseAndLeavesThePidAlone)
{
    TProcessList list = TProcessList::Parse(SplitProcessOutput(kToolboxListing));
    list.SetFilter(QStringLiteral("SYSTEM"));
    EXPECT_EQ(Dump(list), QStringLiteral("567|system_server\n99|/system/bin/media server"));
    // 1234 is the PID of com.example.app, yet nothing matches, because the filter looks at names
    // alone.
    list.SetFilter(QStringLiteral("1234"));
    EXPECT_EQ(list.FilteredCount(), 0);
    // A filter replaces the previous one and searches the full list again, so a row returns after
    // a filter that matched nothing. The blank is part of the searched text.
    list.SetFilter(QStringLiteral("Media S"));
    EXPECT_EQ(Dump(list), QStringLiteral("99|/system/bin/media server"));
    list.SetFilter(QString());
    EXPECT_EQ(list.FilteredCount(), 5);

    // Casing beyond ASCII.
    TProcessList cafe =
        ListOf({QStringLiteral("café.app"), QStringLiteral("other")}, {QStringLiteral("1"), QStringLiteral("2")});
    cafe.SetFilter(QStringLiteral("CAFÉ"));
    EXPECT_EQ(Dump(cafe), QStringLiteral("1|café.app"));
}

TEST(ProcessFilter, CellsOutsideTheViewAreEmpty)
{
    TProcessList list = TProcessList::Parse(SplitProcessOutput(kToolboxListing));
    list.SetFilter(QStringLiteral("system"));
    EXPECT_EQ(list.GetCell(0, 0), QStringLiteral("567"));
    EXPECT_EQ(list.GetCell(1, 1), QStringLiteral("/system/bin/media server"));
    // Row 2 exists in the unfiltered list of five, but the view has only rows 0 and 1. Bounds
    // follow the view.
    EXPECT_EQ(list.GetCell(0, 2), QString());
    EXPECT_EQ(list.GetCell(0, -1), QString());
    EXPECT_EQ(list.FilteredAt(5).FPID, QString());
}

TEST(ProcessSort, ByPidNumericallyWithNonNumericFirst)
{
    TProcessList list = ListOf(
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")},
        {QStringLiteral("100"), QStringLiteral("99"), QStringLiteral("x"), QStringLiteral("2"),
         QStringLiteral("1000")});
    list.SortByPID();
    // Comparing as text would give 100, 1000, 2, 99.
    EXPECT_EQ(Dump(list), QStringLiteral("x|c\n2|d\n99|b\n100|a\n1000|e"));

    const TProcessSortByPID byPid;
    // Text without a number sorts below even a negative PID, so it is not treated as 0. Two such
    // texts tie, although they differ.
    EXPECT_LT(byPid.Compare({QStringLiteral("x"), {}}, {QStringLiteral("-5"), {}}), 0);
    EXPECT_EQ(byPid.Compare({QStringLiteral("x"), {}}, {QStringLiteral("y"), {}}), 0);
    // The extremes of a 32-bit int: subtracting them in 32 bits would wrap to -1 and reverse the
    // order.
    EXPECT_GT(byPid.Compare({QStringLiteral("2147483647"), {}}, {QStringLiteral("-2147483648"), {}}), 0);
}

TEST(ProcessSort, ByNameOrdinalUpperCaseFirst)
{
    TProcessList list = ListOf(
        {QStringLiteral("zygote"), QStringLiteral("Zygote"), QStringLiteral("adbd"), QStringLiteral("Binder"),
         QStringLiteral("_x")},
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    list.SortByProcess();
    // Order by character code: B (66), Z (90), _ (95), a (97), z (122).
    EXPECT_EQ(Dump(list), QStringLiteral("4|Binder\n2|Zygote\n5|_x\n3|adbd\n1|zygote"));
}

TEST(ProcessSort, SortsAllItemsUnderAFilter)
{
    TProcessList list = TProcessList::Parse(SplitProcessOutput(kToolboxListing));
    list.SetFilter(QStringLiteral("s"));
    list.SortByPID();
    EXPECT_EQ(Dump(list), QStringLiteral("99|/system/bin/media server\n567|system_server"));
    // Clearing the filter reveals that hidden rows were sorted too: 1234 is now last, where the
    // listing had 99.
    list.SetFilter(QString());
    EXPECT_EQ(list.GetCell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(list.GetCell(0, 4), QStringLiteral("1234"));
}

TEST(ProcessQuery, AsksForAllProcessesFirst)
{
    QList<QStringList> calls;
    const QStringList lines = QueryProcessListing(QStringLiteral("dev1"), [&](const QStringList &AArguments) {
        calls << AArguments;
        return kToyboxListing;
    });
    // Stops the test here on a wrong count, since at(0) below needs an entry. One call is enough
    // when the first reply lists processes.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).join(u' '), QStringLiteral("-s dev1 shell ps -A"));
    EXPECT_EQ(CountProcesses(lines), 4);
}

TEST(ProcessQuery, FallsBackToPlainPsWhenAllListsNothing)
{
    // Three replies without a process: a header alone, no output, and an error message. Each must
    // lead to the second call.
    for (const QString &first : {kHeaderOnly, QString(), QStringLiteral("bad argument: -A\n")}) {
        QList<QStringList> calls;
        const QStringList lines = QueryProcessListing(QStringLiteral("dev1"), [&](const QStringList &AArguments) {
            // Recorded before the reply is chosen, so size 1 means the first call.
            calls << AArguments;
            return calls.size() == 1 ? first : kToolboxListing;
        });
        ASSERT_EQ(calls.size(), 2);
        EXPECT_EQ(calls.at(1).join(u' '), QStringLiteral("-s dev1 shell ps"));
        EXPECT_EQ(CountProcesses(lines), 5);
    }
}

TEST(ProcessQuery, AgainstTheAdbStandIn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scenario = dir.filePath(QStringLiteral("fakeadb.scenario"));
    const QString record = dir.filePath(QStringLiteral("fakeadb.record"));
    QFile file(scenario);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The three-argument arg() fills all places in one pass, so a percent sign inside a listing is
    // not expanded. The listings are trimmed because the template supplies the line end after
    // each.
    file.write(QStringLiteral("old device\n\n@@ -s old1 shell ps -A\n%1\n@@ -s old1 shell ps\n!eol crlf\n%2\n"
                              "@@ -s new1 shell ps -A\n%3\n@@ *\n!stderr error: unknown\n!exit 1\n")
                   .arg(kHeaderOnly.trimmed(), kToolboxListing.trimmed(), kToyboxListing.trimmed())
                   .toUtf8());
    // Closing flushes the buffered text to disk before the child process needs it.
    file.close();
    // The child inherits these variables, so they must be set before the first run.
    qputenv("FAKEADB_SCENARIO", scenario.toLocal8Bit());
    qputenv("FAKEADB_RECORD", record.toLocal8Bit());

    const TAdbRunner run = [](const QStringList &AArguments) {
        QString output;
        RunProgramCaptured(QStringLiteral(FAKEADB_PATH), AArguments, output);
        return output;
    };
    EXPECT_EQ(CountProcesses(QueryProcessListing(QStringLiteral("old1"), run)), 5);
    EXPECT_EQ(CountProcesses(QueryProcessListing(QStringLiteral("new1"), run)), 4);
    // This serial has no section of its own, and neither call yields a process.
    EXPECT_EQ(CountProcesses(QueryProcessListing(QStringLiteral("gone"), run)), 0);

    QFile calls(record);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    // Five calls in order: two for old1, whose first reply is a bare header, one for new1, two for
    // gone.
    EXPECT_EQ(QString::fromUtf8(calls.readAll()),
              QStringLiteral("-s old1 shell ps -A\n-s old1 shell ps\n-s new1 shell ps -A\n-s gone shell ps -A\n"
                             "-s gone shell ps\n"));
    // The environment belongs to the whole test process, so later tests would see these values
    // too.
    qunsetenv("FAKEADB_SCENARIO");
    qunsetenv("FAKEADB_RECORD");
}
