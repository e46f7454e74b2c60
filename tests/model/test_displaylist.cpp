/*
 * Tests the list that keeps all log records and shows those the filter lets through as rows.
 * Records are added first and become rows in an update, at once or in steps; the rows then serve
 * lookups, text search and saving. Several tests do the same work twice, with one thread and with
 * four or whole and stepped, and demand identical rows. The save tests read the bytes back and
 * provoke failures in different ways, after which an existing target must be unchanged. A separate
 * test follows the budget that sizes the steps from measured times.
 */
#include "uDisplayLogLineList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <vector>
#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#if defined(Q_OS_LINUX)
#include <sys/mount.h>
#endif
#endif

namespace {

// Filter comes before List because List is built with its address. Notified counts the calls of
// the change callback, so a test can tell an update that did nothing from one that ran without
// adding rows.
struct TFixture {
    TLogFilter Filter;
    TDisplayLogLineList List{&Filter};
    int Notified = 0;

    TFixture()
    {
        Filter.SetLevel(TLogLevelSet::All());
        Filter.SetUseAppName(true);
        Filter.SetUseBodyName(true);
        // The callback keeps a pointer to this fixture, so the object has to stay where it was
        // built.
        List.SetOnChangeDisplayLog([this](TDisplayLogLineList &ASender) {
            EXPECT_EQ(&ASender, &List);
            ++Notified;
        });
    }
    void Add(const char *ALine) { List.Add(TLogLine::CreateFromUtf8(ALine)); }
};

QByteArray ReadAll(const QString &APath)
{
    QFile f(APath);
    // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a function
    // that returns one. After a failed open the test goes on with empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QStringList MixedLines(int ACount)
{
    const char *words[] = {"alpha", "beta", "gamma", "delta"};
    const char levels[] = "VDIWEF";
    QStringList lines;
    for (int i = 0; i < ACount; ++i)
        lines.append(QStringLiteral("01-15 10:20:30.123 %1 %2 %3 Tag%4: %5 %6")
                         .arg(i % 50)
                         .arg(i % 7)
                         .arg(QChar::fromLatin1(levels[i % 6]))
                         .arg(i % 13)
                         .arg(QString::fromLatin1(words[i % 4]))
                         .arg(QString::fromLatin1(words[(i / 4) % 4])));
    return lines;
}

} // namespace

TEST(DisplayLogLineList, IncrementalUpdatesAndNotifications)
{
    TFixture t;
    t.List.UpdateDisplayLog();
    EXPECT_EQ(t.Notified, 0) << "empty list: no notification";

    t.Add("01-15 10:20:30.123 1 2 I Tag: one");
    EXPECT_EQ(t.List.LogCount(), 1);
    EXPECT_EQ(t.List.DisplayLogCount(), 0) << "not displayed before the update";
    t.List.UpdateDisplayLog();
    EXPECT_EQ(t.Notified, 1);
    EXPECT_EQ(t.List.DisplayLogCount(), 1);
    t.List.UpdateDisplayLog();
    EXPECT_EQ(t.Notified, 1) << "nothing new: no notification";

    // Changed while one row is already shown: that row stays until the rows are cleared, even
    // though it does not contain "two".
    t.Filter.SetFilter(QStringLiteral("two"));
    t.Add("01-15 10:20:30.123 1 2 I Tag: other");
    t.List.UpdateDisplayLog();
    EXPECT_EQ(t.Notified, 2) << "notifies although nothing passed";
    EXPECT_EQ(t.List.DisplayLogCount(), 1) << "the settings change affects only records tested afterwards";

    t.Add("01-15 10:20:30.123 1 2 I Tag: two");
    t.List.UpdateDisplayLog();
    EXPECT_EQ(t.List.DisplayLogCount(), 2);
    // Record 1 was rejected, so row 1 shows record 2: rows and records are numbered apart.
    EXPECT_EQ(t.List.GetIndexByRowIndex(RowIndex(1)), RecordIndex(2));
    // This counts tested records, passed or not, so it is 3 while there are 2 rows.
    EXPECT_EQ(t.List.NextDisplayLogLineNumber(), 3);

    t.List.ClearDisplayLog();
    // The update that added "two" gave the third notification, the clear gives the fourth.
    EXPECT_EQ(t.Notified, 4);
    EXPECT_EQ(t.List.DisplayLogCount(), 0);
    EXPECT_EQ(t.List.LogCount(), 3);
    // Clearing the rows also resets the testing position, so all three records are tested again
    // and only "two" passes.
    t.List.UpdateDisplayLog();
    EXPECT_EQ(t.List.DisplayLogCount(), 1) << "re-filter tests every record against the new settings";
    EXPECT_EQ(t.List.GetIndexByRowIndex(RowIndex(0)), RecordIndex(2));

    t.List.ClearLog();
    // The fifth came from testing again, the sixth from ClearLog, which notifies once although it
    // drops both records and rows.
    EXPECT_EQ(t.Notified, 6);
    EXPECT_EQ(t.List.LogCount(), 0);
    t.List.ClearDisplayLog();
    EXPECT_EQ(t.Notified, 7) << "clearing an empty list still notifies";
}

TEST(DisplayLogLineList, OutOfRangeRowsAndIndices)
{
    TFixture t;
    t.Add("01-15 10:20:30.123 1 2 I Tag: one");
    t.List.UpdateDisplayLog();
    EXPECT_EQ(t.List.GetIndexByRowIndex(RowIndex(-1)), NoRecord);
    EXPECT_EQ(t.List.GetIndexByRowIndex(RowIndex(1)), NoRecord);
    const TLogLine placeholder = t.List.GetLogLineByRowIndex(RowIndex(1));
    EXPECT_EQ(placeholder.Time(), u"----- --:--:--.---");
    EXPECT_EQ(placeholder.PId(), u"?");
    EXPECT_EQ(placeholder.Level(), u"?");
    EXPECT_EQ(placeholder.App(), u"?");
    EXPECT_TRUE(placeholder.Body().isEmpty() && placeholder.Line().isEmpty());
    EXPECT_EQ(t.List.FieldView(RowIndex(5), TLogField::TId), "?");
    EXPECT_EQ(t.List.GetLogLineByIndex(RecordIndex(7)).Level(), u" ");
    EXPECT_EQ(t.List.GetLogLineByRowIndex(RowIndex(0)).Body(), u"one");
    EXPECT_EQ(t.List.FieldText(RowIndex(0), TLogField::App), u"Tag");
    EXPECT_EQ(t.List.LevelAt(RowIndex(0)), TLogLevel::Info);
}

TEST(DisplayLogLineList, AddRangeAppendsAfterExisting)
{
    TFixture t;
    t.Add("first");
    TLogLineList more;
    more.AddUtf8("01-15 10:20:30.123 1 2 W A: x");
    more.AddUtf8("second");
    t.List.AddRange(more);
    // A list passed as an lvalue is copied from; the one passed with std::move below may be
    // emptied.
    EXPECT_EQ(more.Count(), 2) << "the caller keeps its list";
    TLogLineList moved;
    moved.AddUtf8("third");
    t.List.AddRange(std::move(moved));
    t.List.UpdateDisplayLog();
    // One record of its own, two copied and one moved. "first", "second" and "third" are no logcat
    // lines but still become records and rows.
    ASSERT_EQ(t.List.DisplayLogCount(), 4);
    EXPECT_EQ(t.List.FieldView(RowIndex(1), TLogField::App), "A");
    EXPECT_EQ(t.List.FieldView(RowIndex(3), TLogField::Body), "third");
}

TEST(DisplayLogLineList, ParallelUpdateEqualsSequential)
{
    TLogFilter filter;
    filter.SetLevel({TLogLevel::Info, TLogLevel::Warn, TLogLevel::None});
    filter.SetUseAppName(true);
    filter.SetUseBodyName(true);
    filter.SetFilter(QStringLiteral("+alpha +beta -gamma"));
    TDisplayLogLineList seq(&filter), par(&filter);
    // Same records and same filter object; the thread count is the only difference between the two
    // lists.
    seq.SetMaxThreads(1);
    par.SetMaxThreads(4);
    const QStringList batch = MixedLines(400000);
    seq.AddLines(batch);
    par.AddLines(batch);
    seq.UpdateDisplayLog();
    par.UpdateDisplayLog();
    // Without any row the comparison below would pass while proving nothing.
    ASSERT_GT(seq.DisplayLogCount(), 0);
    ASSERT_EQ(seq.DisplayLogCount(), par.DisplayLogCount());
    // Compares position by position, so the order of the rows has to match as well as their set.
    for (std::int32_t r = 0; r < seq.DisplayLogCount(); ++r)
        ASSERT_EQ(seq.GetIndexByRowIndex(RowIndex(r)), par.GetIndexByRowIndex(RowIndex(r)));
}

namespace {

// The record number behind each row, in row order. Filtering keeps the order of the records, so
// the result rises, which the binary search in the step test needs.
std::vector<std::int32_t> Rows(const TDisplayLogLineList &AList)
{
    std::vector<std::int32_t> rows;
    for (std::int32_t r = 0; r < AList.DisplayLogCount(); ++r)
        rows.push_back(AList.GetIndexByRowIndex(RowIndex(r)).Value);
    return rows;
}

} // namespace

// Tests the records in steps of several sizes and checks after each one that the rows are those a
// single update would have given up to that point. The last third of the records arrives midway,
// as it would from a running device.
TEST(DisplayLogLineList, StepsGiveTheRowsOfOneUpdateAndAPrefixBetweenSteps)
{
    struct TCase {
        const char *Name;
        TLogLevelSet Level;
        const char *Terms;
        const char *PID;
        std::int32_t Step;
    };
    const TLogLevelSet all = TLogLevelSet::All();
    const TLogLevelSet some{TLogLevel::Info, TLogLevel::Error, TLogLevel::None};
    const TCase cases[] = {
        {"no filter, one record a step", all, "", "", 1},
        {"levels, odd step", some, "", "", 7},
        {"terms and minus word", all, "+alpha +beta -gamma", "", 333},
        {"pid and levels", some, "", "12", 1000},
        {"step larger than the list", all, "delta", "", 1 << 20},
        {"zero is one record", all, "", "", 0},
    };
    const QStringList lines = MixedLines(3000);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TLogFilter filter;
        filter.SetLevel(c.Level);
        filter.SetUseAppName(true);
        filter.SetUseBodyName(true);
        filter.SetFilter(QString::fromLatin1(c.Terms));
        filter.SetPID(QString::fromLatin1(c.PID));
        TDisplayLogLineList whole(&filter), stepped(&filter);
        whole.AddLines(lines);
        whole.UpdateDisplayLog();
        // The single update over all 3000 lines is the yardstick for every intermediate state.
        const std::vector<std::int32_t> expected = Rows(whole);

        int notified = 0;
        stepped.SetOnChangeDisplayLog([&](TDisplayLogLineList &) { ++notified; });
        stepped.AddLines(lines.mid(0, 2000));
        // A step of 0 still tests one record, so that a loop around the steps gets on.
        const std::int32_t step = std::max(c.Step, 1);
        int steps = 0;
        bool more = true;
        bool added = false;
        while (more) {
            const std::int32_t before = stepped.NextDisplayLogLineNumber();
            more = stepped.UpdateDisplayLogStep(c.Step);
            ++steps;
            const std::int32_t next = stepped.NextDisplayLogLineNumber();
            // The position moves by the full step or to the end of the list, whether or not a
            // record passed. With a step of 333 it reads 333, 666 and 999 before the other records
            // arrive.
            ASSERT_EQ(next, std::min(before + step, stepped.LogCount()));
            ASSERT_EQ(more, next < stepped.LogCount());
            ASSERT_EQ(stepped.UntestedCount(), stepped.LogCount() - next);
            // The rows so far are exactly the rows of the tested prefix.
            const std::vector<std::int32_t> rows = Rows(stepped);
            // Finds the first expected row whose record is not yet tested; the rows before it are
            // what should be shown now. With next at 999 these are the rows of records 0 to 998.
            const auto prefixEnd = std::lower_bound(expected.begin(), expected.end(), next);
            ASSERT_EQ(rows, std::vector<std::int32_t>(expected.begin(), prefixEnd));
            // Records arriving between steps are tested after the older ones.
            if (!added && (steps == 3 || !more)) {
                // Done after the third step or when the first 2000 are used up, whichever comes
                // first. With the huge step that is after step one, and the loop has to be kept
                // going for the new records.
                stepped.AddLines(lines.mid(2000));
                added = true;
                more = true;
            }
        }
        EXPECT_EQ(Rows(stepped), expected);
        // Each step in the loop had at least one record to test, so the counts agree even where a
        // step added no row.
        EXPECT_EQ(notified, steps) << "one notification per step that tested records";
        EXPECT_FALSE(stepped.UpdateDisplayLogStep(c.Step));
        EXPECT_EQ(notified, steps) << "nothing left: no notification";
    }
}

// Runs the large filter job in big steps on four threads and compares it with one update on a
// single thread. It also checks that each kind of clear raises the generation by exactly one, by
// which others can notice that their row numbers are out of date.
TEST(DisplayLogLineList, LargeStepsSharedByThreadsAndClearsCounted)
{
    TLogFilter filter;
    filter.SetLevel({TLogLevel::Info, TLogLevel::Warn, TLogLevel::None});
    filter.SetUseBodyName(true);
    filter.SetFilter(QStringLiteral("+alpha +beta -gamma"));
    TDisplayLogLineList seq(&filter), par(&filter);
    seq.SetMaxThreads(1);
    par.SetMaxThreads(4);
    const QStringList lines = MixedLines(400000);
    seq.AddLines(lines);
    par.AddLines(lines);
    seq.UpdateDisplayLog();
    const std::uint64_t generation = par.ClearGeneration();
    // Nothing has been shown in this list yet, and the clear is counted all the same.
    par.ClearDisplayLog();
    EXPECT_EQ(par.ClearGeneration(), generation + 1);
    int steps = 0;
    // The result tells whether records are left. The calls reach 150000, 300000 and 400000; the
    // third does the rest and returns false, so the body runs twice.
    while (par.UpdateDisplayLogStep(150000))
        ++steps;
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Rows(par), Rows(seq));
    par.ClearLog();
    // ClearLog empties rows and records but counts as one clear, not two.
    EXPECT_EQ(par.ClearGeneration(), generation + 2);
    EXPECT_FALSE(par.UpdateDisplayLogStep(10));
}

// The budget aims at steps of 20 ms. Each measurement is a number of records and the time they
// took, from which the size of the next step follows.
TEST(UpdateStepBudget, FollowsTheMeasuredRate)
{
    using std::chrono::milliseconds;
    TUpdateStepBudget budget(milliseconds(20));
    EXPECT_EQ(budget.Next(), TUpdateStepBudget::FirstStep);
    // At this rate twenty times as many records would fit into 20 ms, but the growth stops at four
    // times.
    budget.Measured(budget.Next(), milliseconds(1));
    EXPECT_EQ(budget.Next(), 4 * TUpdateStepBudget::FirstStep) << "grows at most fourfold per step";
    // Twice the target time for four first steps, so half of them, two, would have fitted.
    budget.Measured(budget.Next(), milliseconds(40));
    EXPECT_EQ(budget.Next(), 2 * TUpdateStepBudget::FirstStep) << "a slow step halves to fit the target";
    // A fast step with fewer records than the budget allowed changes nothing: it ended for lack of
    // records, so its short time is no ground to grow.
    budget.Measured(1000, milliseconds(1));
    EXPECT_EQ(budget.Next(), 2 * TUpdateStepBudget::FirstStep) << "a step that ran out of records says little";
    // 1000 records in 100 ms are 200 in 20 ms; here the short step does count, because it was too
    // slow.
    budget.Measured(1000, milliseconds(100));
    EXPECT_EQ(budget.Next(), TUpdateStepBudget::MinStep) << "a slow short step still shrinks, down to the minimum";
    // Growing at most fourfold each time, 20 rounds are more than enough to reach the upper limit
    // and then press against it.
    for (int i = 0; i < 20; ++i)
        budget.Measured(budget.Next(), std::chrono::nanoseconds(1));
    EXPECT_EQ(budget.Next(), TUpdateStepBudget::MaxStep);
    // Forgets the learned rate, so the next job begins with the cautious first size.
    budget.Restart();
    EXPECT_EQ(budget.Next(), TUpdateStepBudget::FirstStep);
}

// The search looks into each row's fields one at a time, starts with the given row and ends at the
// last one in its direction. The six rows cover ordinary lines, a marker without fields, a time
// with extra blanks and the form with separator characters.
TEST(DisplayLogLineList, FindText)
{
    TFixture t;
    t.Add("01-15 10:20:30.123 1 2 I ActivityManager: Start proc");
    t.Add("--------- beginning of main");
    t.Add("01-15 10:20:31.000 3 4 W Other: needle here");
    t.Add("01-15 10:20:32.000 5 6 E Third: NEEDLE again");
    t.Add("01-15   10:20:33.000 7 8 I Wide: x");
    // The literal is split after the separator because a hex escape takes every hex digit that
    // follows: "\x1Dapp" would swallow the "a".
    t.Add("t\x1Dp\x1Dq\x1DW\x1D"
          "app\x1D"
          "sep form");
    t.List.UpdateDisplayLog();
    const auto down = TSearchDirection::Down;
    const auto up = TSearchDirection::Up;
    EXPECT_EQ(t.List.FindText(u"needle", false, RowIndex(0), down), RowIndex(2));
    EXPECT_EQ(t.List.FindText(u"needle", false, RowIndex(3), down), RowIndex(3)) << "the start row is tested";
    // With case respected only row 2 matches, and that lies above the start.
    EXPECT_EQ(t.List.FindText(u"needle", true, RowIndex(3), down), NoRow);
    EXPECT_EQ(t.List.FindText(u"activity", false, RowIndex(3), up), RowIndex(0));
    EXPECT_EQ(t.List.FindText(u"activity", false, RowIndex(4), down), NoRow) << "no wrap-around";
    EXPECT_EQ(t.List.FindText(u"01-15 10:20:33", false, RowIndex(0), down), RowIndex(4))
        << "Time joined with one blank";
    EXPECT_EQ(t.List.FindText(u"sep form", false, RowIndex(0), down), RowIndex(5));
    // The tag ends in "app" and the text begins with "sep"; a match would mean that the fields had
    // been joined.
    EXPECT_EQ(t.List.FindText(u"appsep", false, RowIndex(0), down), NoRow);
    // Row 3 has process 5 and thread 6 side by side, yet the pair is not found.
    EXPECT_EQ(t.List.FindText(u"5 6", false, RowIndex(0), down), NoRow);
    // The marker line has no time of its own, so the match is in the placeholder time shown for
    // it.
    EXPECT_EQ(t.List.FindText(u"--:--", true, RowIndex(0), down), RowIndex(1));
    EXPECT_EQ(t.List.FindText(u"", false, RowIndex(0), down), NoRow);
    EXPECT_EQ(t.List.FindText(u"Manager: Start", false, RowIndex(0), down), NoRow) << "not across fields";
    // An invalid start finds nothing and is not taken as row 0, from which row 2 would be found.
    EXPECT_EQ(t.List.FindText(u"needle", false, RowIndex(-1), down), NoRow);
}

TEST(DisplayLogLineList, ParallelFindGivesNearestRow)
{
    TFixture t;
    QStringList lines;
    for (int i = 0; i < 300000; ++i)
        lines.append(i % 40000 == 123 || i == 299999 ? QStringLiteral("01-15 10:20:30.123 1 2 I T: the Needle")
                                                     : QStringLiteral("01-15 10:20:30.123 1 2 I T: hay %1").arg(i));
    t.List.AddLines(lines);
    t.List.UpdateDisplayLog();
    TDisplayLogLineList &l = t.List;
    // The matches lie at 123, 40123 and so on every 40000 rows up to 280123, and on the last row.
    // The starts are the two ends, a match itself, the row just after one and a place between two.
    const int starts[] = {0, 123, 124, 150000, 280123, 299999};
    for (int start : starts)
        for (auto dir : {TSearchDirection::Down, TSearchDirection::Up}) {
            // The answer of one thread is the reference. Several threads may come upon a farther
            // match first but still have to return the nearest.
            l.SetMaxThreads(1);
            const RowIndex seq = l.FindText(u"needle", false, RowIndex(start), dir);
            l.SetMaxThreads(4);
            EXPECT_EQ(l.FindText(u"needle", false, RowIndex(start), dir), seq) << start;
        }
    l.SetMaxThreads(4);
    EXPECT_EQ(l.FindText(u"needle", false, RowIndex(124), TSearchDirection::Down), RowIndex(40123));
    // The match at 280123 is just one row below the start, so the nearest one upwards is 40000
    // rows earlier.
    EXPECT_EQ(l.FindText(u"needle", false, RowIndex(280122), TSearchDirection::Up), RowIndex(240123));
    EXPECT_EQ(l.FindText(u"nothing", false, RowIndex(0), TSearchDirection::Down), NoRow);
}

TEST(DisplayLogLineList, SaveFormatsByExtension)
{
    QTemporaryDir dir;
    TFixture t;
    t.Add("01-15 10:20:30.123  1234  5678 I ActivityManager: Start \"x\"");
    t.Add("--------- beginning of main");
    t.Add("01-15 10:20:31.000 3 4 V Hidden: not shown");
    // Leaves out the verbose line but keeps the marker, which has the level None. Only rows are
    // saved, so the hidden line must appear in none of the files.
    t.Filter.SetLevel({TLogLevel::Info, TLogLevel::None});
    t.List.UpdateDisplayLog();

    // The raw form keeps each line as it came, double blanks included, and ends every line with CR
    // LF, the last one too.
    const QByteArray original =
        "01-15 10:20:30.123  1234  5678 I ActivityManager: Start \"x\"\r\n--------- beginning of main\r\n";
    // An extension without a format of its own gives the raw lines, and so does none. Case is
    // ignored, as in "A.CsV", and the dot in "dir.csv/../b" belongs to a folder and does not
    // count. CSV puts time and text in quotes and doubles the quotes inside; the marker gets
    // placeholders, with its whole text in the last column.
    const struct {
        const char *Name;
        QByteArray Bytes;
    } cases[] = {
        {"a.log", original},
        {"a.dat", original},
        {"noext", original},
        {"dir.csv/../b", original},
        {"A.CsV", "\"01-15 10:20:30.123\",1234,5678,I,ActivityManager,\"Start \"\"x\"\"\"\r\n"
                  "\"----- --:--:--.---\",?,?,?,?,\"--------- beginning of main\"\r\n"},
        {"a.tsv", "01-15 10:20:30.123\t1234\t5678\tI\tActivityManager\tStart \"x\"\r\n"
                  "----- --:--:--.---\t?\t?\t?\t?\t--------- beginning of main\r\n"},
        {"a.txt", "01-15 10:20:30.123 1234 5678 I ActivityManager Start \"x\"\r\n"
                  "----- --:--:--.--- ? ? ? ? --------- beginning of main\r\n"},
    };
    // The folder has to exist, or the path through it and back with ".." could not be opened.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dir.csv")));
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.Name));
        QString error;
        ASSERT_TRUE(t.List.SaveToFile(path, &error)) << c.Name << error.toStdString();
        EXPECT_EQ(ReadAll(path), c.Bytes) << c.Name;
    }
    // Saved originals load back into the same records.
    auto back = TLogLineList::LoadFromLogFile(dir.filePath(QStringLiteral("a.log")));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Count(), 2);
    EXPECT_EQ(back->FieldView(RecordIndex(0), TLogField::Body), "Start \"x\"");

    // No level is let through, so there are no rows. Saving still succeeds and leaves a file of
    // zero bytes.
    t.Filter.SetLevel({});
    t.List.ClearDisplayLog();
    t.List.UpdateDisplayLog();
    const QString empty = dir.filePath(QStringLiteral("empty.log"));
    ASSERT_TRUE(t.List.SaveToFile(empty));
    EXPECT_TRUE(QFileInfo::exists(empty));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

#if defined(Q_OS_UNIX)
// The disk fills within the last write (the only one, here): the write takes part of the
// bytes without an error of its own. The old file must stay and the save must fail.
TEST(DisplayLogLineList, SaveCutShortInItsLastWriteKeepsTheOldFileAndFails)
{
    // Each row is 998 characters plus CR LF, thus 1000 bytes: 2000 rows are 2,000,000 bytes
    // against a limit of 1,048,576, and two rows are 2000 bytes against 600. Both cross the limit,
    // one with a big write and one with a small one.
    const struct {
        const char *Name;
        int Rows;
        rlim_t Limit;
    } cases[] = {
        {"2 MB, one write buffer, limit 1 MiB", 2000, rlim_t(1) << 20},
        {"small enough for the file's own buffer", 2, 600},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        TFixture t;
        const std::string row(998, 'r');
        for (int i = 0; i < c.Rows; ++i)
            t.List.AddUtf8(row);
        t.List.UpdateDisplayLog();
        const QString target = dir.filePath(QStringLiteral("old.log"));
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("old\r\n");
        }
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write return short or with an error, which is the case wanted here.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        // Only the soft limit is lowered; the hard one stays, so the process may raise it again
        // afterwards.
        limited.rlim_cur = c.Limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        QString error;
        const bool ok = t.List.SaveToFile(target, &error);
        // Limit and handler belong to the whole process, so they are put back before the first
        // check can write output or leave the test.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ok) << c.Name;
        EXPECT_FALSE(error.isEmpty()) << c.Name;
        EXPECT_EQ(ReadAll(target), QByteArray("old\r\n")) << c.Name;
        // The folder holds nothing but the old file, so the partly written temporary one has been
        // removed too.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.log")}) << c.Name;
    }
}
#endif

#if defined(Q_OS_LINUX)
// The full disk itself: a 1 MiB tmpfs holding old.log, a 2 MB save over it. Needs the
// right to mount (root); skipped elsewhere, where the injected short writes above stand in.
TEST(DisplayLogLineList, SaveOntoAFullDiskKeepsTheOldFileAndFails)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Unmounts however the test is left, also after a failed ASSERT. Declared after dir, it is
    // destroyed first, so the mount is gone when the temporary folder is deleted; MNT_DETACH does
    // this even if something still uses it.
    struct TUnmount {
        QByteArray Path;
        ~TUnmount() { umount2(Path.constData(), MNT_DETACH); }
    } unmount{mountPoint};
    const QString target = dir.filePath(QStringLiteral("old.log"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    TFixture t;
    const std::string row(998, 'r');
    // 2,000,000 bytes of rows do not fit the 1 MiB mount, whatever the file system needs for
    // itself.
    for (int i = 0; i < 2000; ++i)
        t.List.AddUtf8(row);
    t.List.UpdateDisplayLog();
    QString error;
    EXPECT_FALSE(t.List.SaveToFile(target, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(target), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.log")});
}
#endif

TEST(DisplayLogLineList, NonAsciiSavedAsUtf8WithoutBom)
{
    QTemporaryDir dir;
    TFixture t;
    t.List.AddLine(QStringLiteral("01-15 10:20:30.123 1 2 I T\u00E9: \u65E5\u672C"));
    t.List.UpdateDisplayLog();
    const QString path = dir.filePath(QStringLiteral("u.tsv"));
    ASSERT_TRUE(t.List.SaveToFile(path));
    // One accented letter becomes two bytes and each of the two Japanese characters three. The
    // file begins directly with the time, so a byte order mark would fail the comparison.
    EXPECT_EQ(ReadAll(path), QByteArray("01-15 10:20:30.123\t1\t2\tI\tT\xC3\xA9\t\xE6\x97\xA5\xE6\x9C\xAC\r\n"));
}

TEST(DisplayLogLineList, FailedSaveKeepsExistingFileAndReportsError)
{
    QTemporaryDir dir;
    TFixture t;
    t.Add("new content");
    t.List.UpdateDisplayLog();
    QString error;
    // The parent folder does not exist and saving does not create it, so this fails before any
    // text is written.
    EXPECT_FALSE(t.List.SaveToFile(dir.filePath(QStringLiteral("missing/dir/x.log")), &error));
    EXPECT_FALSE(error.isEmpty());

#if defined(Q_OS_UNIX)
    // A write that fails half-way (file size limit): the old file stays as it was.
    const QString target = dir.filePath(QStringLiteral("keep.log"));
    {
        // The inner block closes the file, so the old text is on disk before the save begins.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    const std::string row(1000, 'r');
    // With CR LF these rows are 1002 bytes each, about 10 MB in all, so the limit of 1 MiB is hit
    // while most of the text is still to be written, not in the last write.
    for (int i = 0; i < 10000; ++i)
        t.List.AddUtf8(row);
    t.List.UpdateDisplayLog();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The text of the first failure is removed, so a message found below must come from the
    // second.
    error.clear();
    const bool saved10MB = t.List.SaveToFile(target, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved10MB);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(target), QByteArray("old\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.log")})
        << "no temporary file left";
#endif
}
