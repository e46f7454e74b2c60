/*
 * Feeds short made-up logs through a filter and a display list and checks what the crash finder
 * makes of the shown rows. Lines become rows first, then the searches, the block finder and the
 * counter work on row numbers of that list, so a row hidden by the filter does not exist for them.
 * Most expectations trace back to one mixed log in which real start lines stand beside lines that
 * merely resemble them. A last, much longer log checks that the nearest start line is returned,
 * not just one of them.
 */
#include "uCrashFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Log and filter in one object. Filter has to stay declared before List: members are initialised
// in that order, and List takes the address of Filter.
struct TCrashLog {
    TLogFilter Filter;
    TDisplayLogLineList List{&Filter};

    explicit TCrashLog(const std::vector<std::string> &ALines)
    {
        // With every level let through and no filter words, row n is line n of ALines, which the
        // row numbers in the tests rely on.
        Filter.SetLevel(TLogLevelSet::All());
        for (const std::string &l : ALines)
            List.AddUtf8(l);
        // Added lines are only stored records until this update turns them into rows; without it
        // the searches would see an empty list.
        List.UpdateDisplayLog();
    }
};

// One crash of each kind with others' lines in between; row numbers in the comments.
const std::vector<std::string> MixedLog = {
    "02-06 00:34:30.535  1827  1847 I ActivityManager: Start proc 15862:com.example.app/u0a379 for activity",     // 0
    "02-06 00:34:38.212 15862 15862 E AndroidRuntime: FATAL EXCEPTION: main",                                     // 1
    "02-06 00:34:38.212 15862 15862 E AndroidRuntime: Process: com.example.app, PID: 15862",                      // 2
    "02-06 00:34:38.212   600   700 D Other   : in between",                                                      // 3
    "02-06 00:34:38.213 15862 15862 E AndroidRuntime: java.lang.IllegalStateException: boom",                     // 4
    "02-06 00:34:38.213 15862 15862 E AndroidRuntime: \tat com.example.app.Main.onCreate(Main.java:12)",          // 5
    "02-06 00:34:38.300 15862 15870 I Fallback: not part of the crash",                                           // 6
    "02-06 00:34:39.000  1827  4426 I ActivityManager: Process com.example.app (pid 15862) has died: fg TOP",     // 7
    "02-06 00:35:00.000  1827  1840 E ActivityManager: ANR in com.example.other (com.example.other/.Main)",       // 8
    "02-06 00:35:00.000  1827  1840 E ActivityManager: PID: 4242",                                                // 9
    "02-06 00:35:00.000  1827  1840 E ActivityManager: Reason: Input dispatching timed out",                      // 10
    "02-06 00:36:00.000  9000  9000 F DEBUG   : *** *** *** *** *** *** *** *** *** *** *** *** *** *** *** ***", // 11
    "02-06 00:36:00.000  9000  9000 F DEBUG   : Build fingerprint: 'x/y/z'",                                      // 12
    "02-06 00:36:00.000  9000  9000 F DEBUG   : signal 11 (SIGSEGV), code 1 (SEGV_MAPERR)",                       // 13
    "02-06 00:36:01.000   313   330 I ActivityManager: Process com.old.style (pid 77) died.",                     // 14
    "02-06 00:36:02.000   313   330 I ActivityManager: Process: not a death",                                     // 15
    "02-06 00:36:03.000  1000  1000 I SomeTag : Process com.x (pid 5) has died",         // 16 not AM
    "02-06 00:36:04.000  1000  1000 I SomeTag : says FATAL EXCEPTION later in the line", // 17
};

} // namespace

// The kind depends on tag and text together: the words of a death under the tag Other give None.
// Blanks padding the tag do not matter, as "DEBUG   " and "ActivityManager " show.
TEST(CrashFinder, KindsOfStartLines)
{
    struct Case {
        const char *App;
        const char *Body;
        TCrashKind Kind;
    };
    // The near misses fix how exact the match is. "ANRs are fine" lacks the blank and "in" after
    // ANR, "Process: com.example" has a colon after the word, and "Process com.example started"
    // has neither a pid in brackets nor "died".
    const Case cases[] = {
        {"AndroidRuntime", "FATAL EXCEPTION: main", TCrashKind::Java},
        {"AndroidRuntime", "FATAL EXCEPTION IN SYSTEM PROCESS: main", TCrashKind::Java},
        {"ActivityManager", "ANR in com.example", TCrashKind::Anr},
        {"ActivityManager", "ANRs are fine", TCrashKind::None},
        {"DEBUG   ", "*** *** *** *** *** ***", TCrashKind::Native},
        {"DEBUG   ", "** ** not the banner", TCrashKind::None},
        {"ActivityManager", "Process com.example (pid 12) has died: cch+6CEM", TCrashKind::Death},
        {"ActivityManager ", "Process com.example (pid 12) died", TCrashKind::Death},
        {"ActivityManager", "Process: com.example, PID: 12", TCrashKind::None},
        {"ActivityManager", "Process com.example started", TCrashKind::None},
        {"Other", "Process com.example (pid 12) has died", TCrashKind::None},
        {"", "", TCrashKind::None},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CrashKindOf(c.App, c.Body), c.Kind) << c.App << " | " << c.Body;
}

TEST(CrashFinder, NextAndPreviousInOrderBothWays)
{
    TCrashLog log(MixedLog);
    // Java at 1, death at 7, ANR at 8, native at 11 and a death in the shorter wording at 14. Rows
    // 15 to 17 look similar but have a colon after "Process" or the wrong tag.
    const std::vector<std::int32_t> starts = {1, 7, 8, 11, 14};
    std::vector<std::int32_t> down;
    // The start row itself is tested, so the next search has to begin one row further; starting
    // again at r would find the same crash for ever. After 14 the search from 15 finds nothing and
    // the invalid row ends the loop.
    for (RowIndex r = FindCrash(log.List, RowIndex(0), TSearchDirection::Down); r.IsValid();
         r = FindCrash(log.List, r + 1, TSearchDirection::Down))
        down.push_back(r.Value);
    EXPECT_EQ(down, starts);
    std::vector<std::int32_t> up;
    // Going up finds 14 first and 1 last; inserting at the front puts them in rising order, so
    // both directions compare with the same list.
    for (RowIndex r = FindCrash(log.List, RowIndex(log.List.DisplayLogCount() - 1), TSearchDirection::Up); r.IsValid();
         r = FindCrash(log.List, r - 1, TSearchDirection::Up))
        up.insert(up.begin(), r.Value);
    EXPECT_EQ(up, starts);
    // The second bound is one past the last row, here 18 for rows 0 to 17.
    EXPECT_EQ(CountCrashes(log.List, RowIndex(0), RowIndex(log.List.DisplayLogCount())), 5);
    // A start outside the rows is not moved to the nearest end: -1 going down and 18 going up both
    // find nothing, although crashes lie in those directions.
    EXPECT_FALSE(FindCrash(log.List, RowIndex(-1), TSearchDirection::Down).IsValid());
    EXPECT_FALSE(FindCrash(log.List, RowIndex(18), TSearchDirection::Up).IsValid());
}

TEST(CrashFinder, BlocksTakeTheCrashThreadsLinesOnly)
{
    TCrashLog log(MixedLog);
    struct Case {
        std::int32_t Start, Last;
    };
    // Block 1 to 5 spans row 3, which belongs to another process, and stops before row 6, which
    // has the same pid but thread 15870. A death is a block of one row, and so is row 0, which
    // starts no crash.
    const Case cases[] = {{1, 5}, {7, 7}, {8, 10}, {11, 13}, {14, 14}, {0, 0}};
    for (const Case &c : cases) {
        const TRowRange block = CrashBlock(log.List, RowIndex(c.Start));
        EXPECT_EQ(block.First.Value, c.Start);
        EXPECT_EQ(block.Last.Value, c.Last) << "block of row " << c.Start;
    }
    EXPECT_FALSE(CrashBlock(log.List, RowIndex(99)).First.IsValid());
}

// The same counter object is asked three times while the list grows and is then filtered anew, so
// a number kept from an earlier call must not survive a change of the rows.
TEST(CrashFinder, OnlyShownRowsCountAndTheCounterFollowsTheRows)
{
    TCrashLog log(MixedLog);
    TCrashCounter counter;
    EXPECT_EQ(counter.Count(log.List), 5);
    log.List.AddUtf8("02-06 00:37:00.000  2000  2000 E AndroidRuntime: FATAL EXCEPTION: worker");
    log.List.UpdateDisplayLog();
    EXPECT_EQ(counter.Count(log.List), 6) << "new rows are counted";

    // A filter that hides the activity manager: its ANR and deaths are no longer among the rows.
    log.Filter.SetFilter("-ActivityManager");
    log.Filter.SetUseAppName(true);
    // New filter settings touch only records tested after the change. Clearing the rows makes the
    // update test all records again.
    log.List.ClearDisplayLog();
    log.List.UpdateDisplayLog();
    // Of the six, the deaths at 7 and 14 and the ANR at 8 are hidden; the two Java crashes and the
    // native one remain.
    EXPECT_EQ(counter.Count(log.List), 3);
    const RowIndex first = FindCrash(log.List, RowIndex(0), TSearchDirection::Down);
    EXPECT_EQ(CrashKindAt(log.List, first), TCrashKind::Java);
}

// Two ways a block ends early. The block of row 0 stops at 1 because row 2 starts another crash of
// the same thread. The block of row 2 stops at 3: row 24 has the same thread and tag, but 20 rows
// of another process lie between.
TEST(CrashFinder, BlockStopsAtTheNextCrashOfTheSameThreadAndAfterManyForeignRows)
{
    std::vector<std::string> lines = {
        "01-01 00:00:00.000   10   10 E AndroidRuntime: FATAL EXCEPTION: main",
        "01-01 00:00:00.000   10   10 E AndroidRuntime: java.lang.Error",
        "01-01 00:00:00.000   10   10 E AndroidRuntime: FATAL EXCEPTION: main",
        "01-01 00:00:00.000   10   10 E AndroidRuntime: java.lang.Error again",
    };
    for (int i = 0; i < 20; ++i)
        lines.push_back("01-01 00:00:01.000   20   20 I Busy    : line " + std::to_string(i));
    lines.push_back("01-01 00:00:02.000   10   10 E AndroidRuntime: later, not the crash's");
    TCrashLog log(lines);
    EXPECT_EQ(CrashBlock(log.List, RowIndex(0)).Last.Value, 1);
    EXPECT_EQ(CrashBlock(log.List, RowIndex(2)).Last.Value, 3);
}

TEST(CrashFinder, LongScanGivesTheNearestStartLikeASequentialOne)
{
    std::vector<std::string> lines;
    lines.reserve(400000);
    for (int i = 0; i < 400000; ++i) {
        // Three starts at uneven places, one of them on the very last row, so that an end cut
        // short by one row would be noticed.
        if (i == 123457 || i == 300001 || i == 399999)
            lines.push_back("01-01 00:00:00.000  300  300 F DEBUG   : *** *** *** ***");
        else
            lines.push_back("01-01 00:00:00.000  100  101 I Tag     : Fine line number " + std::to_string(i));
    }
    TCrashLog log(lines);
    EXPECT_EQ(FindCrash(log.List, RowIndex(0), TSearchDirection::Down).Value, 123457);
    EXPECT_EQ(FindCrash(log.List, RowIndex(123458), TSearchDirection::Down).Value, 300001);
    // Row 399999 is a start too but lies below the starting row, so going up has to pass 300000
    // and stop at 300001.
    EXPECT_EQ(FindCrash(log.List, RowIndex(399998), TSearchDirection::Up).Value, 300001);
    // The first start is one row below, at 123457, so nothing is found; the invalid row has the
    // value -1.
    EXPECT_EQ(FindCrash(log.List, RowIndex(123456), TSearchDirection::Up).Value, -1);
    EXPECT_EQ(CountCrashes(log.List, RowIndex(0), RowIndex(400000)), 3);
}
