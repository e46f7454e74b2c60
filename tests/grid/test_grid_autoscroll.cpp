/*
 * Checks how the grid's current row, scroll position and selection react when the display list
 * grows, is refiltered or stays the same. Lines go into the list, UpdateDisplayLog turns them into
 * rows, and the tests then read the state back from the grid. With autoscroll on, the grid follows
 * new rows only while its last row is the current one. The last test builds its own list and grid
 * to try a million lines.
 */
#include "GridFixture.h"

#include <QScrollBar>
#include <QSignalSpy>

namespace {

bool LastRowInView(const TLogGrid &AGrid)
{
    // With 150 rows and a page of 20, a top row of 130 passes, since 149 is below 150; a top row
    // of 129 fails.
    const int last = AGrid.RowCount() - 1;
    return AGrid.TopRow().Value <= last && last < AGrid.TopRow().Value + AGrid.PageRowCount();
}

TEST_F(GridFixture, AutoScrollFollowsTheEndWhileTheLastRowIsCurrent)
{
    FGrid->SetEnableAutoScroll(true);
    AddRows(100);
    EXPECT_EQ(FGrid->CurrentRow().Value, 99);
    EXPECT_TRUE(LastRowInView(*FGrid));
    AddRows(50);
    EXPECT_EQ(FGrid->RowCount(), 150);
    EXPECT_EQ(FGrid->CurrentRow().Value, 149);
    EXPECT_TRUE(LastRowInView(*FGrid));
    EXPECT_EQ(FGrid->verticalScrollBar()->value(), FGrid->verticalScrollBar()->maximum());
}

TEST_F(GridFixture, AutoScrollLeavesAnotherCurrentRowWhereItIs)
{
    FGrid->SetEnableAutoScroll(true);
    AddRows(100);
    FGrid->Select(RowIndex(10));
    const int top = FGrid->TopRow().Value;
    // Created after Select, so the spy counts only changes caused by the new rows.
    QSignalSpy changed(FGrid.get(), &TMultiRowSelectGrid::currentRowChanged);
    AddRows(200);
    EXPECT_EQ(FGrid->CurrentRow().Value, 10);
    EXPECT_EQ(FGrid->TopRow().Value, top);
    EXPECT_EQ(changed.count(), 0);
    // Back on the last row, following starts again.
    QTest::keyClick(FGrid.get(), Qt::Key_End);
    AddRows(5);
    // 100, 200 and 5 lines make 305 rows, so the last one is 304.
    EXPECT_EQ(FGrid->CurrentRow().Value, 304);
    EXPECT_TRUE(LastRowInView(*FGrid));
}

TEST_F(GridFixture, WithoutAutoScrollTheFirstLinesMakeTheLastRowCurrentThenItStays)
{
    FGrid->SetEnableAutoScroll(false);
    AddRows(30);
    EXPECT_EQ(FGrid->CurrentRow().Value, 29);
    AddRows(100);
    EXPECT_EQ(FGrid->CurrentRow().Value, 29);
    EXPECT_FALSE(LastRowInView(*FGrid));
}

TEST_F(GridFixture, RefilteringEmptiesRowsAndSelectionThenRefills)
{
    FGrid->SetEnableAutoScroll(true);
    FList->AddLine(ThreadtimeLine(0, 'I', QStringLiteral("Keep"), QStringLiteral("a")));
    AddRows(99, 'W');
    FGrid->Select(RowIndex(60));
    FGrid->AddSelected(RowIndex(0));
    FGrid->AddSelected(RowIndex(80));
    // A new filter: the list clears its rows and the next update refills them.
    TLogLevelSet info;
    info.Include(TLogLevel::Info);
    FFilter.SetLevel(info);
    FList->ClearDisplayLog();
    EXPECT_EQ(FGrid->RowCount(), 0);
    EXPECT_EQ(FGrid->CurrentRow().Value, -1);
    EXPECT_FALSE(FGrid->HasSelectedRows());
    // ClearDisplayLog dropped the rows but not the log lines, so this update filters all 100
    // again. Only the first line has level Info; it becomes row 0 and, as there was no current
    // row, the current one.
    FList->UpdateDisplayLog();
    EXPECT_EQ(FGrid->RowCount(), 1);
    EXPECT_EQ(FGrid->CurrentRow().Value, 0);
}

TEST_F(GridFixture, UnchangedRowCountChangesNothing)
{
    AddRows(10);
    FGrid->Select(RowIndex(3));
    QSignalSpy changed(FGrid.get(), &TMultiRowSelectGrid::currentRowChanged);
    FList->UpdateDisplayLog(); // nothing new: no notification
    // Calls the notification directly as well, with the count still at 10; it must not move the
    // current row.
    FGrid->DisplayLogChanged();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(FGrid->CurrentRow().Value, 3);
}

// One million records: the row count, select all and scrolling touch no per-row state.
TEST(LogGridBig, MillionRowsCostNoPerRowStructures)
{
    TLogFilter filter;
    filter.SetLevel(TLogLevelSet::All());
    TDisplayLogLineList list(&filter);
    TLogGrid grid;
    grid.resize(900, 500);
    grid.SetDisplayLogLineList(&list);
    grid.SetEnableAutoScroll(true);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    constexpr int n = 1'000'000;
    const QString line =
        ThreadtimeLine(7, 'D', QStringLiteral("Bench"), QStringLiteral("a message of moderate length"));
    for (int i = 0; i < n; ++i)
        list.AddLine(line);
    list.UpdateDisplayLog();
    ASSERT_EQ(grid.RowCount(), n);
    EXPECT_EQ(grid.CurrentRow().Value, n - 1);
    // The scroll bar counts rows, so its maximum is the top row at which the last page is shown.
    EXPECT_EQ(grid.verticalScrollBar()->maximum(), n - grid.PageRowCount());

    grid.SelectAll();
    EXPECT_EQ(grid.Selection().SelectedCount(), n);
    // The selection is stored as ranges: all rows are the single range 0 to 999999, while the
    // separate rows 500000 and 333333 below need two.
    EXPECT_EQ(grid.Selection().List().RangeCount(), 1u);
    grid.Select(RowIndex(n / 2));
    grid.AddSelected(RowIndex(n / 3));
    EXPECT_EQ(grid.Selection().List().RangeCount(), 2u);

    grid.verticalScrollBar()->setValue(n / 4);
    EXPECT_EQ(grid.TopRow().Value, n / 4);
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    grid.SetDisplayLogLineList(nullptr);
}

} // namespace
