// The filter bar: apply, clear, pending marks, keys, history, and the grid commands that fill it.
#include "quillon_fixture.h"

#include <QTest>

using namespace quillon_test;

namespace {

// A label whose property has not been set yet gives an invalid variant, which reads as false: not
// marked.
bool Marked(const QLabel *ALabel)
{
    return ALabel->property("marked").toBool();
}

QString Bodies(const TfrmMain &W)
{
    QStringList Texts;
    for (int Row = 0; Row < W.Controls().GridLog->RowCount(); ++Row)
        Texts << W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(Row)).Body();
    return Texts.join(u'|');
}

} // namespace

TEST(AppNameHistory, Rules)
{
    struct TCase {
        const char *Name;
        QStringList Before;
        QString Text;
        QStringList After;
    };
    QStringList Twenty;
    for (int i = 0; i < 20; ++i)
        Twenty << QStringLiteral("t%1").arg(i);
    // Twenty holds t0 to t19; the new entry pushes out t19 at the bottom, and the size stays at
    // 20.
    QStringList TwentyAfter = Twenty.mid(0, 19);
    TwentyAfter.prepend(QStringLiteral("new"));
    const std::vector<TCase> Cases{
        {"new text goes on top",
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("c"),
         {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}},
        {"known text moves to the top",
         {QStringLiteral("a"), QStringLiteral("b")},
         QStringLiteral("b"),
         {QStringLiteral("b"), QStringLiteral("a")}},
        {"letter case ignored, new form kept",
         {QStringLiteral("x"), QStringLiteral("foo")},
         QStringLiteral("Foo"),
         {QStringLiteral("Foo"), QStringLiteral("x")}},
        {"only ASCII letters fold",
         {QStringLiteral("Ä")},
         QStringLiteral("ä"),
         {QStringLiteral("ä"), QStringLiteral("Ä")}},
        {"empty text changes nothing", {QStringLiteral("a")}, QString(), {QStringLiteral("a")}},
        {"twenty entries at most", Twenty, QStringLiteral("new"), TwentyAfter},
        {"blanks count",
         {QStringLiteral("tag ")},
         QStringLiteral("tag"),
         {QStringLiteral("tag"), QStringLiteral("tag ")}},
    };
    for (const TCase &Case : Cases) {
        QStringList History = Case.Before;
        AddAppNameHistory(History, Case.Text);
        EXPECT_EQ(History, Case.After) << Case.Name;
    }
}

class QuillonFilterBar : public QuillonWindowTest {
protected:
    // A window holding lines of every level from two apps and three PIDs, all shown.
    TfrmMain &WindowWithRecords()
    {
        TfrmMain &W = OpenWindow();
        static const char Levels[] = "VDIWEF";
        QStringList Lines;
        // Levels repeat every six lines and apps every two, so each level has five lines and
        // belongs to one app: verbose, info and error to Alpha, debug, warn and fatal to Beta. The
        // tests below rely on line i having PID 1000 + i % 7.
        for (int i = 0; i < 30; ++i)
            Lines << ThreadtimeLine(i, Levels[i % 6], i % 2 == 0 ? QStringLiteral("Alpha") : QStringLiteral("Beta"));
        W.ReceiveLines(TfrmMain::LogcatTag, Lines);
        // EXPECT and not ASSERT, as ASSERT returns without a value and cannot stand in a function
        // that returns a reference.
        EXPECT_TRUE(WaitUntil([&] { return Rows() == 30; }));
        return W;
    }
};

TEST_F(QuillonFilterBar, TypingMarksTheLabelAndEnterApplies)
{
    TfrmMain &W = WindowWithRecords();
    EXPECT_EQ(W.Controls().lblFilter->text(), QStringLiteral("&string"));
    EXPECT_FALSE(Marked(W.Controls().lblFilter));

    W.Controls().cmbbxAppName->setFocus();
    QTest::keyClicks(W.Controls().cmbbxAppName, QStringLiteral("number 1"));
    EXPECT_EQ(W.Controls().lblFilter->text(), QStringLiteral("&set filter"));
    EXPECT_TRUE(Marked(W.Controls().lblFilter));
    // Style sheet fonts and colours are settled when a widget is polished; the call forces this
    // before they are read.
    W.Controls().lblFilter->ensurePolished();
    EXPECT_TRUE(W.Controls().lblFilter->font().bold());
    EXPECT_EQ(W.Controls().lblFilter->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(Rows(), 30);

    QTest::keyClick(W.Controls().cmbbxAppName, Qt::Key_Return);
    EXPECT_EQ(W.Controls().lblFilter->text(), QStringLiteral("&string"));
    EXPECT_FALSE(Marked(W.Controls().lblFilter));
    EXPECT_EQ(W.LogFilter().Filter(), QStringLiteral("number 1"));
    // Both words must occur: bodies 1, 10..19 and 21.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 12; }));
    EXPECT_EQ(W.AppNameHistory(), QStringList{QStringLiteral("number 1")});

    // Trailing blanks differ from the trimmed applied text and stay pending after an apply.
    QTest::keyClick(W.Controls().cmbbxAppName, Qt::Key_Space);
    EXPECT_TRUE(Marked(W.Controls().lblFilter));
    // The field now holds "number 1 " with a blank at the end. The filter stores it trimmed, so
    // field and filter still differ after the click.
    W.Controls().btnFilter->click();
    EXPECT_EQ(W.LogFilter().Filter(), QStringLiteral("number 1"));
    EXPECT_TRUE(Marked(W.Controls().lblFilter));
}

TEST_F(QuillonFilterBar, PidAndTidTakeDigitsOnly)
{
    TfrmMain &W = WindowWithRecords();
    W.Controls().edtPID->setFocus();
    // The letters, the minus sign and the blank are refused one key at a time, which leaves 1003.
    QTest::keyClicks(W.Controls().edtPID, QStringLiteral("1a0b0-3 "));
    EXPECT_EQ(W.Controls().edtPID->text(), QStringLiteral("1003"));
    // 1003 becomes 100, the caret moves between 10 and 0, x is refused and 4 goes in at the caret:
    // 1040. The next Backspace takes the 4 away again and 0 makes 1000. A refused key must not
    // move the caret.
    QTest::keyClick(W.Controls().edtPID, Qt::Key_Backspace);
    QTest::keyClick(W.Controls().edtPID, Qt::Key_Left);
    QTest::keyClicks(W.Controls().edtPID, QStringLiteral("x4"));
    EXPECT_EQ(W.Controls().edtPID->text(), QStringLiteral("1040"));
    QTest::keyClick(W.Controls().edtPID, Qt::Key_Backspace);
    QTest::keyClicks(W.Controls().edtPID, QStringLiteral("0"));
    EXPECT_EQ(W.Controls().edtPID->text(), QStringLiteral("1000"));
    EXPECT_TRUE(Marked(W.Controls().lblPid));
    // Unlike lblFilter, this label keeps its text while pending; just the mark changes.
    EXPECT_EQ(W.Controls().lblPid->text(), QStringLiteral("&PID"));

    QTest::keyClick(W.Controls().edtPID, Qt::Key_Enter);
    EXPECT_FALSE(Marked(W.Controls().lblPid));
    EXPECT_EQ(W.LogFilter().PID(), QStringLiteral("1000"));
    // Lines 0, 7, 14, 21, 28 have PID 1000.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 5; }));

    QTest::keyClicks(W.Controls().edtTID, QStringLiteral("2001z"));
    EXPECT_EQ(W.Controls().edtTID->text(), QStringLiteral("2001"));
    // A character outside the basic plane comes as one key press with two UTF-16 units.
    QKeyEvent Emoji(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\U0001F600"));
    // The event has no key code, so the field can judge it by its text alone; neither half of the
    // surrogate pair may get in.
    QApplication::sendEvent(W.Controls().edtTID, &Emoji);
    EXPECT_EQ(W.Controls().edtTID->text(), QStringLiteral("2001"));
    EXPECT_TRUE(Marked(W.Controls().lblTID));
    QTest::keyClick(W.Controls().edtTID, Qt::Key_Return);
    EXPECT_FALSE(Marked(W.Controls().lblTID));
    ASSERT_TRUE(WaitUntil([&] { return Bodies(W) == QStringLiteral("message number 7|message number 28"); }));
}

TEST_F(QuillonFilterBar, HistoryIsKeptInTheSettingsAtEachApply)
{
    TfrmMain &W = WindowWithRecords();
    // The history goes from foo to bar, foo; then Foo replaces foo and moves up: Foo, bar.
    for (const char *Text : {"foo", "bar", "Foo"}) {
        W.Controls().cmbbxAppName->setText(QLatin1StringView(Text));
        W.ApplyFilter();
    }
    EXPECT_EQ(W.AppNameHistory(), (QStringList{QStringLiteral("Foo"), QStringLiteral("bar")}));
    QStringList Stored;
    // SetAppNames fills the list it is given: Stored goes in empty and must come out equal to the
    // history.
    Ini().SetAppNames(Stored);
    EXPECT_EQ(Stored, W.AppNameHistory());

    W.Controls().cmbbxAppName->clear();
    W.ApplyFilter();
    EXPECT_EQ(W.AppNameHistory().size(), 2);

    // The next window starts with the stored history.
    Window.reset();
    // W refers to the window just destroyed; from here on the test has to use Next.
    TfrmMain &Next = OpenWindow();
    EXPECT_EQ(Next.AppNameHistory(), (QStringList{QStringLiteral("Foo"), QStringLiteral("bar")}));
}

TEST_F(QuillonFilterBar, ApplyKeepsTheCaretAndSelection)
{
    TfrmMain &W = WindowWithRecords();
    W.Controls().cmbbxAppName->setText(QStringLiteral("Alpha Beta"));
    // Start 2 and length 3 in "Alpha Beta" cover "pha". Applying the text must leave both the
    // selection and a plain caret where they were.
    W.Controls().cmbbxAppName->setSelection(2, 3);
    W.ApplyFilter();
    EXPECT_EQ(W.Controls().cmbbxAppName->selectionStart(), 2);
    EXPECT_EQ(W.Controls().cmbbxAppName->selectedText(), QStringLiteral("pha"));
    W.Controls().cmbbxAppName->setCursorPosition(4);
    W.ApplyFilter();
    EXPECT_EQ(W.Controls().cmbbxAppName->cursorPosition(), 4);
}

TEST_F(QuillonFilterBar, DropDownListsTheHistoryAndAClickOnlyFillsTheField)
{
    TfrmMain &W = WindowWithRecords();
    W.show();
    for (const char *Text : {"one", "two", "three"}) {
        W.Controls().cmbbxAppName->setText(QLatin1StringView(Text));
        W.ApplyFilter();
    }
    // The history is now three, two, one. TWO is not applied; it must find the entry two without
    // regard to letter case.
    W.Controls().cmbbxAppName->setText(QStringLiteral("TWO"));
    W.Controls().DropDownEditButtonAppName->trigger();
    EXPECT_TRUE(W.Controls().PopupAppName->isVisible());
    EXPECT_EQ(W.Controls().PopupAppName->width(), W.Controls().cmbbxAppName->width());
    EXPECT_EQ(W.Controls().ListBoxAppName->currentItem()->text(), QStringLiteral("two"));

    W.Controls().ListBoxAppName->setCurrentRow(2);
    // The rectangle is in viewport coordinates, so the click has to go to the viewport and not to
    // the list itself.
    const QRect ItemRect = W.Controls().ListBoxAppName->visualItemRect(W.Controls().ListBoxAppName->item(2));
    QTest::mouseClick(W.Controls().ListBoxAppName->viewport(), Qt::LeftButton, {}, ItemRect.center());
    EXPECT_FALSE(W.Controls().PopupAppName->isVisible());
    EXPECT_EQ(W.Controls().cmbbxAppName->text(), QStringLiteral("one"));
    EXPECT_TRUE(Marked(W.Controls().lblFilter));
    EXPECT_EQ(W.LogFilter().Filter(), QStringLiteral("three"));
}

TEST_F(QuillonFilterBar, LevelBoxesFilterAtTheNextIdleUpdate)
{
    TfrmMain &W = WindowWithRecords();
    W.Controls().chbxVerbose->setChecked(false);
    W.Controls().chbxFatal->setChecked(false);
    // The change empties the rows at once and the idle update fills them again: 30 less five
    // verbose and five fatal lines is 20.
    EXPECT_EQ(Rows(), 0);
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 20; }));
    EXPECT_FALSE(W.LogFilter().Level().Contains(TLogLevel::Verbose));
    EXPECT_TRUE(W.LogFilter().Level().Contains(TLogLevel::None));
}

TEST_F(QuillonFilterBar, LevelColoursFillTheBars)
{
    // The top byte is opacity and the rest red, green and blue, so 0xFF123456 must come out as
    // 0x12, 0x34, 0x56. It is set before the window opens so that the window starts with it.
    Ini().SetWarnColor(0xFF123456);
    TfrmMain &W = OpenWindow();
    EXPECT_EQ(W.Controls().chbxWarn->property("levelColor").value<QColor>(), QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(W.Controls().ldWarn->styleSheet().contains(QStringLiteral("#123456")));
    EXPECT_TRUE(W.Controls().ldInfo->styleSheet().contains(QStringLiteral("#007f00")));
    EXPECT_EQ(W.Controls().ldInfo->height(), 4);
}

TEST_F(QuillonFilterBar, ClearEmptiesTheFieldsAndKeepsTheSelectedRecord)
{
    TfrmMain &W = WindowWithRecords();
    W.Controls().edtPID->setText(QStringLiteral("1003"));
    W.ApplyFilter();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 4; }));
    // Rows of PID 1003 are records 3, 10, 17, 24.
    W.Controls().GridLog->Select(RowIndex(2));
    // Row numbers change with the filter, so the record index is what identifies the selection:
    // row 2 of 3, 10, 17, 24 is record 17.
    const RecordIndex Selected = W.DisplayLogLineList().GetIndexByRowIndex(RowIndex(2));
    ASSERT_EQ(Selected.Value, 17);

    // These two texts are not applied; the clear has to empty pending fields as well as the
    // applied PID.
    W.Controls().cmbbxAppName->setText(QStringLiteral("x"));
    W.Controls().edtTID->setText(QStringLiteral("1"));
    W.Controls().btnFilterClear->click();
    // Applied at once, without waiting for the idle update.
    EXPECT_EQ(Rows(), 30);
    EXPECT_TRUE(W.Controls().edtPID->text().isEmpty() && W.Controls().edtTID->text().isEmpty() &&
                W.Controls().cmbbxAppName->text().isEmpty());
    EXPECT_FALSE(Marked(W.Controls().lblPid) || Marked(W.Controls().lblTID) || Marked(W.Controls().lblFilter));
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 17);
    EXPECT_TRUE(W.Controls().GridLog->Selection().IsSelected(RowIndex(17)));
    EXPECT_EQ(W.DisplayLogLineList().GetIndexByRowIndex(W.Controls().GridLog->CurrentRow()).Value, 17);
}

// Here row and record differ after the clear, 14 against 17. In the test above both are 17, so a
// mix-up of the two would pass there.
TEST_F(QuillonFilterBar, ClearKeepsTheSelectedRecordWithALevelHidden)
{
    TfrmMain &W = WindowWithRecords();
    W.Controls().chbxVerbose->setChecked(false);
    W.Controls().edtPID->setText(QStringLiteral("1003"));
    W.ApplyFilter();
    // PID 1003: records 3, 10, 17 and 24, which is verbose and hidden.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 3; }));
    W.Controls().GridLog->Select(RowIndex(2));
    W.ClearFilter();
    // Records 0, 6 and 12 are verbose and hidden, so record 17 stands in row 14.
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 14);
    EXPECT_EQ(W.DisplayLogLineList().GetIndexByRowIndex(W.Controls().GridLog->CurrentRow()).Value, 17);
}

TEST(RowOfRecord, FindsTheRowOrTheNextOne)
{
    // The lists are given the address of this filter, so it is declared before them and destroyed
    // after them.
    TLogFilter Filter;
    Filter.SetLevel(TLogLevelSet{TLogLevel::Info, TLogLevel::None});
    TDisplayLogLineList List(&Filter);
    static const char Levels[] = "VIVIIV";
    for (int i = 0; i < 6; ++i)
        List.AddLine(ThreadtimeLine(i, Levels[i]));
    List.UpdateDisplayLog(); // rows show records 1, 3, 4
    struct TCase {
        int Record;
        int Row;
    };
    // A shown record gives its own row. A hidden one gives the next shown: 0 gives row 0 (record
    // 1), 2 gives row 1 (record 3). Past the last shown record, 5 and 99 give the last row, 2.
    for (const TCase Case :
         {TCase{1, 0}, TCase{3, 1}, TCase{4, 2}, TCase{0, 0}, TCase{2, 1}, TCase{5, 2}, TCase{99, 2}})
        EXPECT_EQ(RowOfRecord(List, RecordIndex(Case.Record)).Value, Case.Row) << Case.Record;
    TDisplayLogLineList Empty(&Filter);
    // With no rows there is nothing to fall back to, so the result is an invalid index.
    EXPECT_FALSE(RowOfRecord(Empty, RecordIndex(0)).IsValid());
}

TEST_F(QuillonFilterBar, ClearCentresARowBeyondTheFirstPage)
{
    TfrmMain &W = OpenWindow();
    W.resize(900, 500);
    W.show();
    QStringList Lines;
    for (int i = 0; i < 2000; ++i)
        Lines << ThreadtimeLine(i);
    W.ReceiveLines(TfrmMain::LogcatTag, Lines);
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 2000; }));
    W.Controls().edtPID->setText(QStringLiteral("1002"));
    W.ApplyFilter();
    ASSERT_TRUE(WaitUntil([&] { return Rows() > 0 && Rows() < 2000; }));
    // Record 1500 has PID 1000 + 1500 % 7 = 1002.
    const RowIndex Row(static_cast<std::int32_t>(1500 / 7));
    // The matches are records 2, 9, 16 and so on, that is 2 + 7 * row; 2 + 7 * 214 = 1500, which
    // is why 1500 / 7 rounded down gives the row.
    ASSERT_EQ(W.DisplayLogLineList().GetIndexByRowIndex(Row).Value, 1500);
    W.Controls().GridLog->Select(Row);
    W.ClearFilter();
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 1500);
    const int Page = W.Controls().GridLog->PageRowCount();
    // Half a page above the row puts it in the middle: with 20 rows to a page the top row would be
    // 1490.
    EXPECT_EQ(W.Controls().GridLog->TopRow().Value, 1500 - Page / 2);
}

TEST_F(QuillonFilterBar, ShowWithThisPidAndAppName)
{
    TfrmMain &W = WindowWithRecords();
    // Switched off first, so that the check further down shows that ActionShowAppName switches it
    // on.
    W.Controls().ActionFilterPackageName->setChecked(false);
    W.UpdateActions();
    EXPECT_TRUE(W.Controls().ActionShowPID->isEnabled() && W.Controls().ActionShowAppName->isEnabled());
    W.Controls().GridLog->Select(RowIndex(5));
    W.Controls().ActionShowPID->trigger();
    EXPECT_EQ(W.Controls().edtPID->text(), QStringLiteral("1005"));
    EXPECT_EQ(W.LogFilter().PID(), QStringLiteral("1005"));
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 4; }));

    // Rows of PID 1005 are records 5, 12, 19, 26; record 5 is of Beta.
    W.Controls().GridLog->Select(RowIndex(0));
    W.Controls().ActionShowAppName->trigger();
    EXPECT_EQ(W.Controls().cmbbxAppName->text(), QStringLiteral("Beta"));
    EXPECT_TRUE(W.Controls().ActionFilterPackageName->isChecked());
    EXPECT_TRUE(W.LogFilter().UseAppName());
    EXPECT_EQ(W.AppNameHistory().value(0), QStringLiteral("Beta"));
}

TEST_F(QuillonFilterBar, ShowWithThisAppNameKeepsThePaddedTagInTheHistory)
{
    TfrmMain &W = OpenWindow();
    W.ReceiveLine(TfrmMain::LogcatTag, QStringLiteral("12-31 05:00:00.000  1000  2000 I Tag     : padded"));
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 1; }));
    W.Controls().GridLog->Select(RowIndex(0));
    W.UpdateActions();
    // Read before the command runs, since applying the filter can rebuild the rows. The field and
    // the history keep the blanks of the tag, the filter gets it trimmed.
    const QString App = W.Controls().GridLog->GetLogLineByRow(RowIndex(0)).App();
    W.Controls().ActionShowAppName->trigger();
    EXPECT_EQ(W.Controls().cmbbxAppName->text(), App);
    EXPECT_EQ(W.LogFilter().Filter(), App.trimmed());
    EXPECT_EQ(W.AppNameHistory().value(0), App);
}

TEST_F(QuillonFilterBar, GridCommandsWithoutACurrentRowDoNothing)
{
    TfrmMain &W = OpenWindow();
    W.UpdateActions();
    EXPECT_FALSE(W.Controls().ActionShowPID->isEnabled());
    // A disabled QAction ignores trigger(), so both are enabled by force; otherwise the handlers
    // would not run and the checks below would prove nothing.
    W.Controls().ActionShowPID->setEnabled(true);
    W.Controls().ActionShowAppName->setEnabled(true);
    W.Controls().ActionShowPID->trigger();
    W.Controls().ActionShowAppName->trigger();
    EXPECT_TRUE(W.Controls().edtPID->text().isEmpty());
    EXPECT_TRUE(W.Controls().cmbbxAppName->text().isEmpty());
    EXPECT_TRUE(W.AppNameHistory().isEmpty());
}

TEST_F(QuillonFilterBar, BodyToggleAppliesOnlyWithATermText)
{
    TfrmMain &W = WindowWithRecords();
    ASSERT_TRUE(W.Controls().ActionFilterBody->isChecked());
    // With no text there is nothing to look for in the body: the action changes its check mark,
    // but the filter keeps the setting saved here.
    const bool Applied = W.LogFilter().UseBodyName();
    W.Controls().ActionFilterBody->trigger();
    EXPECT_FALSE(W.Controls().ActionFilterBody->isChecked());
    EXPECT_EQ(W.LogFilter().UseBodyName(), Applied); // nothing applied
    EXPECT_TRUE(W.AppNameHistory().isEmpty());

    W.Controls().cmbbxAppName->setText(QStringLiteral("number"));
    W.ApplyFilter();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 0; })); // the term is looked for in the tag only
    // A text is set now, so the toggle applies at once without ApplyFilter: "number" stands in all
    // 30 bodies, but in neither tag.
    W.Controls().ActionFilterBody->trigger();
    EXPECT_TRUE(W.LogFilter().UseBodyName());
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 30; }));
}

TEST_F(QuillonFilterBar, FilterByPidAppliesAtOnce)
{
    TfrmMain &W = WindowWithRecords();
    // Fills the field and applies in one step, so no mark is left; records 6, 13, 20 and 27 match.
    W.FilterByPID(QStringLiteral("1006"));
    EXPECT_EQ(W.Controls().edtPID->text(), QStringLiteral("1006"));
    EXPECT_FALSE(Marked(W.Controls().lblPid));
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 4; }));
}
