// A re-filter of many records runs in idle steps: the grid fills progressively, always with
// a prefix of the final rows, and ends exactly as one whole update would. Commands that
// need every row finish the re-filter first.
#include "quillon_fixture.h"

#include "uFindDialog.h"
#include "uLogCommands.h"

#include <QTest>

#include <algorithm>
#include <vector>

using namespace quillon_test;

namespace {

// Several first steps' worth (a step starts at TUpdateStepBudget::FirstStep records).
constexpr int ManyRecords = 5 * TUpdateStepBudget::FirstStep;

// Maps the rows, top to bottom, to the numbers of the records they show. Comparing two such
// vectors therefore checks both which records are shown and their order. During a re-filter it
// covers the rows found so far, and an empty grid gives an empty vector.
std::vector<std::int32_t> ShownRecords(const TDisplayLogLineList &AList)
{
    std::vector<std::int32_t> Records;
    Records.reserve(static_cast<std::size_t>(AList.DisplayLogCount()));
    for (std::int32_t r = 0; r < AList.DisplayLogCount(); ++r)
        Records.push_back(AList.GetIndexByRowIndex(RowIndex(r)).Value);
    return Records;
}

} // namespace

class QuillonSlicedUpdate : public QuillonWindowTest {
protected:
    // Opens a shown window whose records are all tested and visible, so a later filter change is
    // what starts the re-filter under test. It appends to Lines, which ExpectedRecords replays, so
    // a test calls it once; a second call would double Lines.
    TfrmMain &WindowWithManyRecords()
    {
        TfrmMain &W = OpenWindow();
        W.resize(900, 500);
        W.show();
        static const char Levels[] = "VDIWEF";
        // The six levels repeat, so switching one off hides a sixth of the records, spread evenly:
        // Debug takes records 1, 7, 13 and so on. Each step thus meets both shown and hidden
        // records.
        for (int i = 0; i < ManyRecords; ++i)
            Lines << ThreadtimeLine(i, Levels[i % 6]);
        W.ReceiveLines(TfrmMain::LogcatTag, Lines);
        // Ends the update that the new lines began. Without it a test could start with records
        // still untested and take them for its own re-filter.
        W.FinishDisplayLog();
        EXPECT_EQ(Rows(), ManyRecords);
        return W;
    }

    // The rows that one whole update gives with the window's filter as it is now.
    std::vector<std::int32_t> ExpectedRecords()
    {
        // The reference list works on the window's own filter object but tests all lines in a
        // single update. Call this after the filter change whose end state is wanted; a result
        // taken earlier describes the earlier filter.
        TDisplayLogLineList Reference(&Window->LogFilter());
        Reference.AddLines(Lines);
        Reference.UpdateDisplayLog();
        return ShownRecords(Reference);
    }

    // The text of the records the window holds, in the same order. A test that sends more lines or
    // clears the log must change this too, or ExpectedRecords no longer describes the window.
    QStringList Lines;
};

TEST_F(QuillonSlicedUpdate, LevelChangeFillsTheGridInStepsAndEndsAsOneUpdate)
{
    TfrmMain &W = WindowWithManyRecords();
    TDisplayLogLineList &List = W.DisplayLogLineList();
    W.Controls().chbxDebug->setChecked(false); // clears the rows; the idle passes test again
    // One reference serves all passes, because the filter does not change again in this test.
    const std::vector<std::int32_t> Expected = ExpectedRecords();
    ASSERT_FALSE(Expected.empty());

    int Passes = 0;
    bool More = true;
    // The passes are called directly, without running the event loop in between, so the state
    // after each single step can be checked.
    while (More) {
        More = W.IdleUpdateDisplayLog();
        ++Passes;
        // The number of the first record not tested yet. A pass reports more work exactly while
        // this is below the record count.
        const std::int32_t Tested = List.NextDisplayLogLineNumber();
        ASSERT_EQ(More, Tested < List.LogCount());
        // Expected rises, so the first entry not below Tested marks where the prefix must end.
        // With Debug hidden and 10 records tested, the rows must be records 0, 2, 3, 4, 5, 6, 8
        // and 9: eight rows, with record 10 still to come.
        const auto PrefixEnd = std::lower_bound(Expected.begin(), Expected.end(), Tested);
        ASSERT_EQ(ShownRecords(List), std::vector<std::int32_t>(Expected.begin(), PrefixEnd)) << "pass " << Passes;
        ASSERT_EQ(Rows(), List.DisplayLogCount()) << "the grid follows every step";
        // This also holds for a prefix without rows, where the current row must be -1.
        ASSERT_EQ(W.Controls().GridLog->CurrentRow().Value, Rows() - 1) << "the current row stays on the last row";
    }
    EXPECT_GE(Passes, 2) << "a step tests a bounded number of records";
    EXPECT_EQ(ShownRecords(List), Expected);
}

TEST_F(QuillonSlicedUpdate, EventLoopRunsTheStepsWithoutOtherEvents)
{
    TfrmMain &W = WindowWithManyRecords();
    // The process ids of the test lines run from 1000 to 1006 in turn, so 1003 keeps one record in
    // seven: 3, 10, 17 and so on.
    W.Controls().edtPID->setText(QStringLiteral("1003"));
    W.ApplyFilter();
    // Makes sure that ApplyFilter left more than a first step's worth, so the wait below depends
    // on idle passes.
    ASSERT_GT(W.DisplayLogLineList().UntestedCount(), TUpdateStepBudget::FirstStep);
    // Nothing else wakes the loop: the idle handler asks for the next pass itself.
    ASSERT_TRUE(WaitUntil([&] { return W.DisplayLogLineList().UntestedCount() == 0; }));
    EXPECT_EQ(ShownRecords(W.DisplayLogLineList()), ExpectedRecords());
}

TEST_F(QuillonSlicedUpdate, ClearFilterBringsTheNotedRecordIntoViewOnceItsRowIsKnown)
{
    TfrmMain &W = WindowWithManyRecords();
    TDisplayLogLineList &List = W.DisplayLogLineList();
    W.Controls().chbxVerbose->setChecked(false);
    W.Controls().edtPID->setText(QStringLiteral("1002"));
    W.ApplyFilter();
    W.FinishDisplayLog();
    // A record late in the list, so the first step does not reach it.
    const RowIndex Noted(Rows() - 3);
    // Noted by record, not by row: the row number changes as soon as the filter is cleared, while
    // the record number stays.
    const RecordIndex Record = List.GetIndexByRowIndex(Noted);
    ASSERT_GT(Record.Value, TUpdateStepBudget::FirstStep * 4);
    W.Controls().GridLog->Select(Noted);

    W.ClearFilter();
    EXPECT_GT(List.UntestedCount(), 0) << "the clear tests one step at once, the rest in idle passes";
    // The noted record lies beyond the first step, so it has no row yet and the current row must
    // be on some other record.
    EXPECT_NE(List.GetIndexByRowIndex(W.Controls().GridLog->CurrentRow()), Record);
    ASSERT_TRUE(WaitUntil([&] { return List.UntestedCount() == 0; }));
    ASSERT_EQ(ShownRecords(List), ExpectedRecords());
    EXPECT_EQ(W.Controls().GridLog->CurrentRow(), RowOfRecord(List, Record));
    EXPECT_EQ(List.GetIndexByRowIndex(W.Controls().GridLog->CurrentRow()), Record);
    // The noted row must stand half a page below the top. Two shown rows followed it under the
    // filter, at least seven records apart, so at least 14 records come after it in the full list.
    EXPECT_EQ(W.Controls().GridLog->TopRow().Value,
              W.Controls().GridLog->CurrentRow().Value - W.Controls().GridLog->PageRowCount() / 2);

    // A row the user picks before the noted row is known is the user's: the clear, done at
    // once, would have come before the pick.
    W.Controls().edtPID->setText(QStringLiteral("1002"));
    W.ApplyFilter();
    W.FinishDisplayLog();
    W.Controls().GridLog->Select(RowIndex(Rows() - 3));
    W.ClearFilter();
    ASSERT_GT(List.UntestedCount(), 0);
    // Row 3 is already there after the first step, so the pick is made while the noted record is
    // still waiting for its row.
    W.Controls().GridLog->Select(RowIndex(3));
    ASSERT_TRUE(WaitUntil([&] { return List.UntestedCount() == 0; }));
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 3);

    // A filter change before the row is known drops the noted record.
    W.Controls().GridLog->Select(RowIndex(Rows() - 3));
    W.Controls().edtPID->setText(QStringLiteral("1002"));
    W.ApplyFilter();
    W.FinishDisplayLog();
    W.Controls().GridLog->Select(RowIndex(Rows() - 3));
    W.ClearFilter();
    // Starts a new re-filter over the one still running for the clear. The selection then follows
    // the rule for level changes, not the record noted by the clear.
    W.Controls().chbxInfo->setChecked(false);
    ASSERT_TRUE(WaitUntil([&] { return List.UntestedCount() == 0; }));
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, Rows() - 1) << "the re-filter's own rule: the last row";
}

TEST_F(QuillonSlicedUpdate, ClearFilterCentresARecordNearTheEndOfAStep)
{
    // The first step of the clear ends two records after the noted one: its row is known
    // then, but the rows below it do not yet fill half a page, so centring it must wait.
    TfrmMain &W = WindowWithManyRecords();
    TDisplayLogLineList &List = W.DisplayLogLineList();
    // The first step tests records 0 to FirstStep - 1, so this record gets its row near the very
    // end of that step.
    const RecordIndex Record(TUpdateStepBudget::FirstStep - 2);
    // Builds the process id that the test lines give this record, so the filter is certain to show
    // it. Were the first step 1000 records, the record would be 998, and 998 % 7 = 4 gives 1004.
    W.Controls().edtPID->setText(QString::number(1000 + Record.Value % 7));
    W.ApplyFilter();
    W.FinishDisplayLog();
    const RowIndex Noted = RowOfRecord(List, Record);
    ASSERT_EQ(List.GetIndexByRowIndex(Noted), Record);
    W.Controls().GridLog->Select(Noted);
    const int Page = W.Controls().GridLog->PageRowCount();
    // Half a page must need more rows than the first step leaves below the record. With a page of
    // 20, centring needs 10 rows below, and the step supplies one at most.
    ASSERT_GT(Page / 2, 2) << "the window shows enough rows for the case";

    W.ClearFilter();
    ASSERT_TRUE(WaitUntil([&] { return List.UntestedCount() == 0; }));
    ASSERT_EQ(ShownRecords(List), ExpectedRecords());
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, Record.Value)
        << "all levels shown: the row number is the record's";
    EXPECT_EQ(W.Controls().GridLog->TopRow().Value, Record.Value - Page / 2)
        << "the row stands in the middle, as after one update";
}

TEST_F(QuillonSlicedUpdate, WhatHappensDuringARefilter)
{
    TfrmMain &W = WindowWithManyRecords();
    TDisplayLogLineList &List = W.DisplayLogLineList();
    // Toggles rather than sets the box, so each call changes the filter whatever the blocks before
    // left behind. It then runs one pass by hand, which leaves the re-filter half done for the
    // event under test.
    auto StartRefilter = [&](QCheckBox *ABox) {
        ABox->toggle();
        ASSERT_TRUE(W.IdleUpdateDisplayLog()) << "one step done, more to come";
    };

    {
        SCOPED_TRACE("records arriving are part of the end state, on the last row");
        StartRefilter(W.Controls().chbxDebug);
        QStringList More;
        // Debug was just switched off, so half of these lines must stay hidden: the arriving
        // records have to be tested against the new filter as well.
        for (int i = ManyRecords; i < ManyRecords + 1000; ++i)
            More << ThreadtimeLine(i, i % 2 ? 'D' : 'E');
        W.ReceiveLines(TfrmMain::LogcatTag, More);
        Lines << More;
        ASSERT_TRUE(WaitUntil([&] { return List.UntestedCount() == 0; }));
        EXPECT_EQ(ShownRecords(List), ExpectedRecords());
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, Rows() - 1);
    }
    for (const bool AutoScroll : {true, false}) {
        SCOPED_TRACE(AutoScroll ? "a row the user picks stays, auto-scroll on"
                                : "a row the user picks stays, auto-scroll off");
        W.Controls().GridLog->SetEnableAutoScroll(AutoScroll);
        StartRefilter(W.Controls().chbxDebug);
        W.Controls().GridLog->SetCurrentRow(RowIndex(3));
        // Rows are added at the end during a re-filter, so row 3 keeps its record. In the first
        // round Debug is back on and row 3 is record 3; in the second it is off and the rows 0, 2,
        // 3, 4 make it record 4.
        const RecordIndex Picked = List.GetIndexByRowIndex(RowIndex(3));
        ASSERT_TRUE(WaitUntil([&] { return List.UntestedCount() == 0; }));
        EXPECT_EQ(ShownRecords(List), ExpectedRecords());
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 3);
        EXPECT_EQ(List.GetIndexByRowIndex(W.Controls().GridLog->CurrentRow()), Picked);
    }
    {
        SCOPED_TRACE("the clear button ends it; new lines fill the emptied list");
        StartRefilter(W.Controls().chbxWarn);
        W.Controls().btnLogClear->click();
        EXPECT_EQ(Rows(), 0);
        // Clearing the log must also drop the pending work; the next idle pass has nothing to do
        // and returns false.
        EXPECT_EQ(List.UntestedCount(), 0);
        EXPECT_FALSE(W.IdleUpdateDisplayLog());
        Lines.clear();
        // Debug and Warn are both off by now, so Error lines are used: all 12 show, and the last
        // is row 11.
        for (int i = 0; i < 12; ++i)
            Lines << ThreadtimeLine(i, 'E');
        W.ReceiveLines(TfrmMain::LogcatTag, Lines);
        ASSERT_TRUE(WaitUntil([&] { return List.UntestedCount() == 0; }));
        EXPECT_EQ(Rows(), 12);
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 11);
    }
}

TEST_F(QuillonSlicedUpdate, ClosingTheWindowDuringARefilter)
{
    TfrmMain &W = WindowWithManyRecords();
    W.Controls().chbxInfo->setChecked(false);
    ASSERT_TRUE(W.IdleUpdateDisplayLog());
    // The window goes while records are still untested. W refers to a destroyed object from here
    // on and must not be used.
    Window.reset();
    Pump(30); // idle passes after the window went
    SUCCEED();
}

TEST_F(QuillonSlicedUpdate, CommandsThatNeedEveryRowFinishTheRefilterFirst)
{
    TfrmMain &W = WindowWithManyRecords();
    TDisplayLogLineList &List = W.DisplayLogLineList();
    W.Controls().chbxWarn->setChecked(false);
    ASSERT_TRUE(W.IdleUpdateDisplayLog());
    // Holds for the filter with Warn off. The last block switches Warn off again, so the same
    // result serves there too.
    const std::vector<std::int32_t> Expected = ExpectedRecords();
    const int LastRow = static_cast<int>(Expected.size()) - 1;

    // Confirms that the target row does not exist yet, so GotoLine can reach it only by finishing
    // the re-filter.
    ASSERT_LT(List.DisplayLogCount(), LastRow - 5);
    W.LogCommands().GotoLine(QString::number(LastRow - 5));
    EXPECT_EQ(List.UntestedCount(), 0);
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, LastRow - 5) << "a row beyond the first step is reached";

    // With Warn back on all levels show, so the saved file must have one line ending for each of
    // the records.
    W.Controls().chbxWarn->setChecked(true);
    ASSERT_TRUE(W.IdleUpdateDisplayLog());
    const QString Saved = Dir.filePath(QStringLiteral("saved.log"));
    ASSERT_TRUE(W.LogCommands().SaveLogFile(Saved));
    QFile File(Saved);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll().count("\r\n"), ManyRecords) << "every row is saved, not the part done so far";

    W.Controls().chbxWarn->setChecked(false);
    ASSERT_TRUE(W.IdleUpdateDisplayLog());
    // Brings the action states up to date with the re-filter under way before the command is
    // triggered.
    W.UpdateActions();
    W.Controls().ActionSelectAll->trigger();
    EXPECT_EQ(W.Controls().GridLog->Selection().SelectedCount(), static_cast<std::int32_t>(Expected.size()));
}

TEST_F(QuillonSlicedUpdate, F3AndShiftF3WorkWhileTheFindDialogIsActive)
{
    TfrmMain &W = OpenWindow();
    QStringList Some;
    for (int i = 0; i < 20; ++i)
        Some << ThreadtimeLine(i);
    W.ReceiveLines(TfrmMain::LogcatTag, Some);
    W.FinishDisplayLog();
    W.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W));
    // Qt lets a tool window pass its parent's window shortcuts on; the commands must not
    // depend on that.
    for (const bool ToolWindow : {true, false}) {
        SCOPED_TRACE(ToolWindow ? "tool window" : "ordinary dialog window");
        // Starts below row 1, which also contains "number 1". The forward search therefore meets
        // rows 10 and 11, and Shift+F3 goes back from 11 to 10.
        W.Controls().GridLog->Select(RowIndex(2));
        W.UpdateActions();
        W.Controls().ActionFind->trigger();
        QPointer<TFindDialog> Dialog = TFindDialog::Instance();
        ASSERT_NE(Dialog, nullptr);
        if (!ToolWindow) {
            // Changing the flags of a Qt window hides it, so it has to be shown again.
            Dialog->setWindowFlags(Qt::Dialog);
            Dialog->show();
        }
        Dialog->SetFindText(QStringLiteral("number 1"));
        Dialog->activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Dialog; }));
        W.UpdateActions();

        QTest::keyClick(Dialog->Controls().EditFindText, Qt::Key_F3);
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 10);
        QTest::keyClick(Dialog->Controls().EditFindText, Qt::Key_F3);
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 11);
        QTest::keyClick(Dialog->Controls().EditFindText, Qt::Key_F3, Qt::ShiftModifier);
        EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 10);
        EXPECT_EQ(QApplication::activeWindow(), Dialog) << "the dialog keeps the focus";
        Dialog->close();
        // The closed dialog is deleted through a posted event, which is delivered here by hand.
        // The next round then opens a new dialog with its own window flags instead of the changed
        // ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(Dialog.isNull());
        W.activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &W; }));
    }
}
