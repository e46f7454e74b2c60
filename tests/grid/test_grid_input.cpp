/*
 * Sends mouse, key and context menu events to the grid and checks the selected rows, the anchor
 * and the current row, along with what depends on them: clipboard text, popups and the detail
 * memo. Click and key rules sit in a table of scripts. For each script GridInput starts with
 * twelve new rows, plays the steps through Do and compares the state after every step, so a step
 * builds on those before it. The remaining tests use GridFixture directly.
 */
#include "GridFixture.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>

#include "uLogRowText.h"

#include <sstream>

namespace {

// A click or key and the state it leaves: selected rows, anchor, current row.
struct TStep {
    // "click R", "shift R", "ctrl R", "alt R", "right R", "key NAME", "shiftkey NAME", "ctrlkey NAME";
    // "second R" / "ctrlsecond R": the second click of a quick double click, which Qt
    // delivers as a double-click event alone (on another row when the grid scrolled between).
    const char *Action;
    // Expected result of RowsText: ascending row numbers with runs joined by a dash, so rows 4, 5
    // and 7 read "4-5,7". Empty when nothing is selected.
    const char *Rows;
    // The row a shift selection extends from, compared with BeginRow; -1 while there is none. Ctrl
    // and alt clicks move it, shift clicks keep it, and a shift click without an anchor starts
    // from row 0.
    int Anchor;
    int Current;
};

struct TScript {
    const char *Name;
    std::vector<TStep> Steps;
};

// GoogleTest finds this overload through the namespace of TScript, so both must stay in the same
// one. Failure messages then show the script's name instead of its raw bytes.
void PrintTo(const TScript &AScript, std::ostream *AOut)
{
    *AOut << AScript.Name;
}

Qt::Key KeyOf(const std::string &AName)
{
    if (AName == "down")
        return Qt::Key_Down;
    if (AName == "up")
        return Qt::Key_Up;
    if (AName == "pgdn")
        return Qt::Key_PageDown;
    if (AName == "pgup")
        return Qt::Key_PageUp;
    if (AName == "home")
        return Qt::Key_Home;
    if (AName == "end")
        return Qt::Key_End;
    if (AName == "a")
        return Qt::Key_A;
    // Any name not listed above presses X; the script step "key x" relies on this.
    return Qt::Key_X;
}

class GridInput : public GridFixture, public ::testing::WithParamInterface<TScript> {
protected:
    // Sends the double-click event by hand because QTest::mouseDClick would first send an ordinary
    // press and release on the same row, and the grid would already have handled a click there.
    void SecondClick(int ARow, Qt::KeyboardModifiers AMods)
    {
        const QPoint pos = CellCenter(static_cast<int>(TLogGridColumn::AppName), ARow);
        QMouseEvent press(QEvent::MouseButtonDblClick, pos, FGrid->viewport()->mapToGlobal(pos), Qt::LeftButton,
                          Qt::LeftButton, AMods);
        QApplication::sendEvent(FGrid->viewport(), &press);
        QTest::mouseRelease(FGrid->viewport(), Qt::LeftButton, AMods, pos);
    }

    // Splits the action into a word and its argument, a row number or a key name. FAIL leaves only
    // this method, so after an unknown action the test still goes on to its comparisons.
    void Do(const std::string &AAction)
    {
        std::istringstream in(AAction);
        std::string op;
        std::string arg;
        in >> op >> arg;
        if (op == "click")
            Click(std::stoi(arg));
        else if (op == "shift")
            Click(std::stoi(arg), Qt::ShiftModifier);
        else if (op == "ctrl")
            Click(std::stoi(arg), Qt::ControlModifier);
        else if (op == "alt")
            Click(std::stoi(arg), Qt::AltModifier);
        else if (op == "ctrlshift")
            Click(std::stoi(arg), Qt::ControlModifier | Qt::ShiftModifier);
        else if (op == "ctrlalt")
            Click(std::stoi(arg), Qt::ControlModifier | Qt::AltModifier);
        else if (op == "second")
            SecondClick(std::stoi(arg), {});
        else if (op == "ctrlsecond")
            SecondClick(std::stoi(arg), Qt::ControlModifier);
        else if (op == "right")
            Click(std::stoi(arg), {}, Qt::RightButton);
        else if (op == "key")
            QTest::keyClick(FGrid.get(), KeyOf(arg));
        else if (op == "shiftkey")
            QTest::keyClick(FGrid.get(), KeyOf(arg), Qt::ShiftModifier);
        else if (op == "ctrlkey")
            QTest::keyClick(FGrid.get(), KeyOf(arg), Qt::ControlModifier);
        else
            FAIL() << "unknown action " << AAction;
    }
};

TEST_P(GridInput, StepsGiveSelectionAnchorAndCurrentRow)
{
    // Rows 0 to 11, so "0-11" in the table means everything is selected.
    AddRows(12);
    FGrid->setFocus();
    for (const TStep &step : GetParam().Steps) {
        Do(step.Action);
        // The action is added to each message to show which step failed; EXPECT lets the later
        // steps run too.
        EXPECT_EQ(RowsText(FGrid->SelectedRows()), step.Rows) << step.Action;
        EXPECT_EQ(FGrid->Selection().BeginRow().Value, step.Anchor) << step.Action;
        EXPECT_EQ(FGrid->CurrentRow().Value, step.Current) << step.Action;
    }
}

// Each step lists action, rows, anchor and current row. In CtrlToggles, ctrl 2 removes row 2 yet
// makes it anchor and current, so shift 4 then selects 2-4 and drops row 5. In KeysMoveAndSelect,
// ctrl with an arrow toggles the row it moves to: going up from 7 takes row 6 out of 4-7 and
// leaves 4-5,7. A plain down on the last row changes nothing, not even the selection. In
// ArrivalMadeTheLastRowCurrent, row 11 is current although no row is selected and there is no
// anchor.
INSTANTIATE_TEST_SUITE_P(
    Table, GridInput,
    ::testing::Values(TScript{"ShiftWithoutAnchor", {{"shift 4", "0-4", 0, 4}}},
                      TScript{"ShiftRangeKeepsAnchor",
                              {{"click 10", "10", 10, 10}, {"shift 4", "4-10", 10, 4}, {"shift 11", "10-11", 10, 11}}},
                      TScript{"CtrlToggles",
                              {{"click 2", "2", 2, 2},
                               {"ctrl 5", "2,5", 5, 5},
                               {"ctrl 2", "5", 2, 2},
                               {"shift 4", "2-4", 2, 4},
                               {"ctrlshift 6", "2-6", 2, 6}}},
                      TScript{"AltAdds", {{"click 1", "1", 1, 1}, {"alt 3", "1,3", 3, 3}, {"ctrlalt 3", "1", 3, 3}}},
                      TScript{"RightClickSelectsOne",
                              {{"click 1", "1", 1, 1}, {"alt 3", "1,3", 3, 3}, {"right 7", "7", 7, 7}}},
                      TScript{"KeysMoveAndSelect",
                              {{"click 3", "3", 3, 3},
                               {"key down", "4", 4, 4},
                               {"shiftkey down", "4-5", 4, 5},
                               {"shiftkey down", "4-6", 4, 6},
                               {"ctrlkey down", "4-7", 7, 7},
                               {"ctrlkey up", "4-5,7", 6, 6},
                               {"key home", "0", 0, 0},
                               {"key up", "0", 0, 0},
                               {"shiftkey end", "0-11", 0, 11},
                               {"key down", "0-11", 0, 11}}},
                      TScript{"LetterKeyChangesNothing", {{"click 5", "5", 5, 5}, {"key x", "5", 5, 5}}},
                      TScript{"SecondClickOfADoubleClickIsAClick",
                              {{"click 3", "3", 3, 3},
                               {"second 6", "6", 6, 6},
                               {"ctrl 8", "6,8", 8, 8},
                               {"ctrlsecond 8", "6", 8, 8},
                               {"ctrlsecond 2", "2,6", 2, 2}}},
                      TScript{"CtrlASelectsAllAndKeepsAnchorAndCurrent",
                              {{"click 4", "4", 4, 4}, {"ctrlkey a", "0-11", 4, 4}, {"key down", "5", 5, 5}}},
                      TScript{"ArrivalMadeTheLastRowCurrent", {{"key down", "", -1, 11}, {"key up", "10", 10, 10}}}));

// Ctrl+C, left free by the program, copies the selected rows as Copy does (space form).
TEST_F(GridFixture, CtrlCCopiesTheSelectedRows)
{
    AddRows(6);
    FGrid->setFocus();
    Click(1);
    Click(3, Qt::ControlModifier);
    // Known text goes in first, so a Ctrl+C that does nothing cannot pass on what an earlier test
    // left in the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(FGrid.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), JoinRowsText(*FList, {1, 3}, TFormatType::ftSpace));
    // Checks for real content as well, since the comparison above would also hold if both texts
    // were empty.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Tag3")));
}

TEST_F(GridFixture, ClickBelowTheLastRowSelectsNothing)
{
    AddRows(3);
    Click(1);
    // Three pixels into where a sixth row would be, while the grid has only three rows, so the
    // click lands on empty space. Row 1 must stay selected and current.
    const QPoint below(CellCenter(0, 1).x(), FGrid->EffectiveRowHeight() * 5 + 3);
    QTest::mouseClick(FGrid->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(RowsText(FGrid->SelectedRows()), "1");
    EXPECT_EQ(FGrid->CurrentRow().Value, 1);
}

TEST_F(GridFixture, SelectAndAddSelectedFromCode)
{
    AddRows(200);
    FGrid->Select(RowIndex(150));
    EXPECT_EQ(FGrid->CurrentRow().Value, 150);
    // Select must also scroll: row 150 has to lie between the top row and the end of the page.
    EXPECT_LE(FGrid->TopRow().Value, 150);
    EXPECT_GT(FGrid->TopRow().Value + FGrid->PageRowCount(), 150);
    // AddSelected moves the anchor to row 3 but leaves row 150 current, unlike a ctrl click, which
    // moves both.
    FGrid->AddSelected(RowIndex(3));
    EXPECT_EQ(FGrid->CurrentRow().Value, 150);
    EXPECT_EQ(RowsText(FGrid->SelectedRows()), "3,150");
    EXPECT_EQ(FGrid->Selection().BeginRow().Value, 3);
    // Select all keeps the current row and the anchor.
    FGrid->SelectAll();
    EXPECT_EQ(RowsText(FGrid->SelectedRows()), "0-199");
    EXPECT_EQ(FGrid->CurrentRow().Value, 150);
    EXPECT_EQ(FGrid->Selection().BeginRow().Value, 3);
    EXPECT_TRUE(FGrid->HasSelectedRows());
}

TEST_F(GridFixture, RightClickSelectsTheRowBeforeTheContextMenuOpens)
{
    AddRows(10);
    QMenu menu;
    menu.addAction(QStringLiteral("&Copy"));
    FGrid->SetPopupMenu(&menu);
    // Filled in while the menu is about to show, with -1 for an empty selection. This proves that
    // row 6 was selected by then and not merely once the events were over.
    int selectedWhenShown = -1;
    QObject::connect(&menu, &QMenu::aboutToShow,
                     [&] { selectedWhenShown = FGrid->SelectedRows().empty() ? -1 : FGrid->SelectedRows()[0].Value; });
    Click(2);
    Click(4, Qt::ControlModifier);
    const QPoint at = CellCenter(0, 6);
    QTest::mousePress(FGrid->viewport(), Qt::RightButton, {}, at);
    // QTest::mousePress does not produce a context menu event, so it is sent by hand between press
    // and release. The menu has to open without blocking, or sendEvent would not return while it
    // is visible.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, FGrid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(FGrid->viewport(), &event);
    QTest::mouseRelease(FGrid->viewport(), Qt::RightButton, {}, at);
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(selectedWhenShown, 6);
    EXPECT_EQ(RowsText(FGrid->SelectedRows()), "6");
    menu.close();
}

TEST_F(GridFixture, HeaderClickOpensTheTitleBarPopup)
{
    QMenu popup;
    popup.addAction(QStringLiteral("Time"));
    FGrid->SetPopupTitleBar(&popup);
    QHeaderView *header = FGrid->Header();
    // The horizontal middle of section 2, away from its edges, where a press could start a resize
    // instead of a click.
    const int x = header->sectionViewportPosition(2) + header->sectionSize(2) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_TRUE(popup.isVisible());
    popup.close();
}

TEST_F(GridFixture, CurrentRowFillsTheDetailMemo)
{
    FList->AddLine(ThreadtimeLine(0, 'I', QStringLiteral("ActivityManager"), QStringLiteral("Start proc 42")));
    FList->AddLine(ThreadtimeLine(1, 'W', QStringLiteral("Zygote"), QStringLiteral("second line")));
    FList->UpdateDisplayLog();
    // The window's own path: the memo follows the current row with the grid's detail text.
    QPlainTextEdit memo;
    QObject::connect(FGrid.get(), &TMultiRowSelectGrid::currentRowChanged, &memo,
                     [&] { memo.setPlainText(FGrid->CurrentDetailText()); });
    // The two lines have already made row 1 current, so the spy sees only the click to row 0 and
    // the key press back to row 1.
    QSignalSpy changed(FGrid.get(), &TMultiRowSelectGrid::currentRowChanged);
    Click(0);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("ActivityManager\nStart proc 42"));
    QTest::keyClick(FGrid.get(), Qt::Key_Down);
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("Zygote\nsecond line"));
    // ASSERT stops the test here if a signal is missing, since at(1) below needs a second entry.
    // The signal's first argument is the new current row.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 1);
    // Clearing the log must emit the signal as well: the memo is filled only from it and would
    // otherwise keep the text of a line that is gone.
    FList->ClearLog();
    EXPECT_EQ(FGrid->CurrentRow().Value, -1);
    EXPECT_EQ(memo.toPlainText(), QString());
}

} // namespace
