#include "RowsText.h"
#include "uRowSelection.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs a script of words: "sel R" (plain click), "shift R", "ctrl R", "alt R",
// "count N" (SetRowCount), "rows R R ... ;" (SetRows), "all N" (every row of N).
void RunScript(TRowSelection &S, const std::string &AScript)
{
    std::istringstream in(AScript);
    std::string op;
    while (in >> op) {
        if (op == "rows") {
            std::vector<RowIndex> rows;
            std::string w;
            while (in >> w && w != ";")
                rows.emplace_back(std::stoi(w));
            S.SetRows(rows);
            continue;
        }
        int v = 0;
        in >> v;
        if (op == "sel")
            S.Select(RowIndex(v));
        else if (op == "shift")
            S.SelectRange(RowIndex(v));
        else if (op == "ctrl")
            S.ReverseSelection(RowIndex(v));
        else if (op == "alt")
            S.AddRow(RowIndex(v));
        else if (op == "count")
            S.SetRowCount(v);
        else if (op == "all")
            S.SetRowRange(RowIndex(0), RowIndex(v - 1));
        else
            FAIL() << "unknown op " << op;
    }
}

struct TCase {
    const char *Script;
    const char *Rows;
    int Anchor;
};

void PrintTo(const TCase &ACase, std::ostream *AOut)
{
    *AOut << '"' << ACase.Script << '"';
}

class RowSelectionRules : public ::testing::TestWithParam<TCase> {};

TEST_P(RowSelectionRules, ScriptGivesRowsAndAnchor)
{
    const TCase &c = GetParam();
    TRowSelection s;
    RunScript(s, c.Script);
    EXPECT_EQ(RowsText(s.SelectedRows()), c.Rows) << c.Script;
    EXPECT_EQ(s.BeginRow().Value, c.Anchor) << c.Script;
    EXPECT_EQ(s.HasSelectedRows(), std::string(c.Rows) != "") << c.Script;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowSelectionRules,
    ::testing::Values(TCase{"", "", -1}, TCase{"sel 5", "5", 5}, TCase{"sel 5 sel 7", "7", 7}, TCase{"sel -1", "", -1},
                      // Shift without an anchor starts at row 0, and 0 becomes the anchor.
                      TCase{"shift 6", "0-6", 0},
                      // Range from the anchor, which stays where the plain click put it.
                      TCase{"sel 10 shift 4", "4-10", 10}, TCase{"sel 10 shift 4 shift 12", "10-12", 10},
                      // Ctrl toggles and moves the anchor; a following Shift ranges from it.
                      TCase{"sel 3 ctrl 5", "3,5", 5}, TCase{"sel 3 ctrl 5 ctrl 3", "5", 3},
                      TCase{"sel 3 ctrl 3", "", 3}, TCase{"sel 3 alt 8 alt 9 ctrl 8 shift 1", "1-8", 8},
                      TCase{"sel 2 ctrl 2 shift 5", "2-5", 2},
                      // Alt adds without removing; the row becomes the anchor.
                      TCase{"sel 1 alt 4 alt 4", "1,4", 4}, TCase{"alt -3", "", -3},
                      // Negative and repeated rows change nothing.
                      TCase{"sel 2 rows -1 2 2 3 ;", "2-3", 2}, TCase{"rows 9 7 8 1 ;", "1,7-9", -1},
                      // Select all with rows already selected: every row once, ascending, anchor kept.
                      TCase{"sel 3 alt 7 all 10", "0-9", 7},
                      // A smaller row count drops rows beyond it and pulls the anchor in.
                      TCase{"count 100 sel 10 alt 60 alt 70 alt 80 ctrl 80", "10,60,70", 80},
                      TCase{"count 100 sel 10 alt 60 alt 70 alt 80 ctrl 80 count 50", "10", 49},
                      TCase{"count 100 sel 10 count 200", "10", 10}, TCase{"count 100 all 100 count 40", "0-39", -1},
                      TCase{"count 10 sel 4 count 0", "", -1}, TCase{"count 10 all 10 ctrl 5 count 8", "0-4,6-7", 5}));

TEST(SelectedRowList, AddRefusesNegativeAndDuplicateRows)
{
    TSelectedRowList list;
    EXPECT_EQ(list.Add(RowIndex(4)), 0);
    EXPECT_EQ(list.Add(RowIndex(9)), 1);
    EXPECT_EQ(list.Add(RowIndex(4)), -1);
    EXPECT_EQ(list.Add(RowIndex(-1)), -1);
    EXPECT_EQ(list.Add(RowIndex(5)), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(RowsText(list.ToVector()), "4-5,9");
}

TEST(SelectedRowList, RangesMergeAndSplit)
{
    TSelectedRowList list;
    list.AddRange(RowIndex(10), RowIndex(20));
    list.AddRange(RowIndex(30), RowIndex(40));
    EXPECT_EQ(list.RangeCount(), 2u);
    // Touching and overlapping ranges merge into one.
    list.AddRange(RowIndex(21), RowIndex(29));
    EXPECT_EQ(list.RangeCount(), 1u);
    EXPECT_EQ(list.Count(), 31);
    EXPECT_TRUE(list.Remove(RowIndex(25)));
    EXPECT_FALSE(list.Remove(RowIndex(25)));
    EXPECT_EQ(RowsText(list.ToVector()), "10-24,26-40");
    list.RemoveFrom(12);
    EXPECT_EQ(RowsText(list.ToVector()), "10-11");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.Contains(RowIndex(12)));
    EXPECT_TRUE(list.Contains(RowIndex(10)));
    // A range reaching below zero keeps only its rows from zero.
    list.AddRange(RowIndex(-5), RowIndex(2));
    EXPECT_EQ(RowsText(list.ToVector()), "0-2,10-11");
}

TEST(SelectedRowList, EveryRowOfTenMillionIsOneRange)
{
    TRowSelection s;
    constexpr std::int32_t n = 10'000'000;
    s.SetRowCount(n);
    s.SetRowRange(RowIndex(0), RowIndex(n - 1));
    EXPECT_EQ(s.SelectedCount(), n);
    EXPECT_EQ(s.List().RangeCount(), 1u);
    s.ReverseSelection(RowIndex(5'000'000));
    EXPECT_EQ(s.List().RangeCount(), 2u);
    s.SetRowCount(n / 2);
    EXPECT_EQ(s.SelectedCount(), n / 2);
    EXPECT_EQ(s.List().RangeCount(), 1u);
    EXPECT_EQ(s.BeginRow().Value, n / 2 - 1);
}

} // namespace
