/*
 * Drives the log commands (find, go to line, copy, save, load) against a real list, grid and
 * window, and checks their effect on rows, clipboard, files and messages. The fixture replaces the
 * questions and message boxes with members: a test sets an answer such as FLoadName or
 * FCopyFormat, runs the command, then reads FInformation, FErrors, Current() or Selected().
 * Loading goes on after StartLoading returns, so a test has to pass through WaitForLoad before it
 * counts records, and call UpdateDisplayLog before it looks at new display rows. The dialog tests
 * queue their clicks before the modal call that blocks. The ReadLogFile tests at the end call the
 * reader directly, without the fixture, and compare it with TLogLineList::LoadFromLogFile.
 */
#include "test_support.h"
#include "uDisplayLogLineList.h"
#include "uFindDialog.h"
#include "uIniManager.h"
#include "uLogCommands.h"
#include "uLogFileReader.h"
#include "uLogRowText.h"
#include "uLogFilter.h"
#include "uLogGrid.h"
#include "uQueryFormatType.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace {

// Twenty records; rows 4, 9 and 15 hold "Needle" in their body, row 0 "first".
QString LineOf(int ARow)
{
    // "Needle" has a capital N so that searches for "needle" tell a case-sensitive search from an
    // insensitive one. The three hits lie apart, which leaves rows before, between and after them
    // to start from.
    const QString body = ARow == 0                                ? QStringLiteral("first line")
                         : (ARow == 4 || ARow == 9 || ARow == 15) ? QStringLiteral("found Needle here %1").arg(ARow)
                                                                  : QStringLiteral("message %1").arg(ARow);
    // The row number goes into the seconds, the thread id and the tag, so a search for one field
    // can name a single row. Row 4 gives "01-15 10:20:04.123  1234  5604 I Tag4: found Needle here
    // 4". The body is filled in last, so nothing in it can be taken for a placeholder. Rows up to
    // 59 keep the seconds valid.
    return QStringLiteral("01-15 10:20:%1.123  1234  56%2 I Tag%3: %4")
        .arg(ARow, 2, 10, QLatin1Char('0'))
        .arg(ARow, 2, 10, QLatin1Char('0'))
        .arg(ARow)
        .arg(body);
}

// Holds the whole chain from filter to commands for one test. GoogleTest builds a new object for
// each test, so rows, answers and recorded messages start empty.
class LogCommandsTest : public ::testing::Test {
protected:
    LogCommandsTest() : FSettings(FDir.path()), FList(&FFilter)
    {
        // With all levels let through, the filter hides no record by its level, and the tests can
        // use a record's number as its row number.
        FFilter.SetLevel(TLogLevelSet::All());
        FGrid = new TLogGrid(&FWindow);
        FWindow.setCentralWidget(FGrid);
        FWindow.resize(800, 400);
        FGrid->SetDisplayLogLineList(&FList);
        FCommands =
            std::make_unique<TLogCommands>(&FWindow, FList, std::make_unique<TGridCommandView<TLogGrid>>(*FGrid));
        // What the main window's ShowCurrentLine does for the search position.
        QObject::connect(FGrid, &TMultiRowSelectGrid::currentRowChanged, FGrid, [this](int ARow) {
            // The grid can report a row change while FCommands is not yet assigned, or after the
            // destructor has reset it, because the connection lives as long as the grid.
            if (FCommands)
                FCommands->SetFindPos(ARow);
        });
        // With these replacements a command returns at once instead of waiting in a modal box, and
        // its messages can be compared as text.
        TLogCommandPrompts &prompts = FCommands->Prompts();
        prompts.Information = [this](const QString &AMessage) { FInformation << AMessage; };
        prompts.Error = [this](const QString &AMessage) { FErrors << AMessage; };
        prompts.AskGotoLine = [this]() -> std::optional<QString> {
            // Running out of prepared answers counts as a cancelled question, so a test that
            // prepares none leaves the current row where it is.
            if (FGotoNext >= FGotoAnswers.size())
                return std::nullopt;
            return FGotoAnswers[FGotoNext++];
        };
        prompts.AskCopyFormat = [this] { return FCopyFormat; };
        prompts.AskLoadFileName = [this] { return FLoadName; };
        prompts.AskSaveFileName = [this] { return FSaveName; };
        FWindow.show();
    }

    // The order matters: the dialog and the commands go while the grid, list and window they work
    // with still exist. The dialog is reached through a static Instance(), so one left open would
    // still be there for the next test.
    ~LogCommandsTest() override
    {
        if (TFindDialog *dialog = TFindDialog::Instance())
            delete dialog;
        FCommands.reset();
        FGrid->SetDisplayLogLineList(nullptr);
    }

    // Adding a record and showing it are separate steps; the rows are brought up to date once,
    // after the last record.
    void Fill(int ACount = 20)
    {
        for (int row = 0; row < ACount; ++row)
            FList.Add(TLogLine::Create(LineOf(row)));
        FList.UpdateDisplayLog();
    }

    // Opens the dialog and sets its controls but does not search; the caller clicks btnOk for
    // that. The controls are all set, so values seeded from the settings have no influence.
    // Leaving out frDown means upward.
    TFindDialog &OpenFind(const QString &AText, TFindOptions AOptions)
    {
        FCommands->Find();
        TFindDialog *dialog = TFindDialog::Instance();
        EXPECT_NE(dialog, nullptr);
        dialog->SetFindText(AText);
        dialog->Controls().RadioButtonDirectionDown->setChecked(AOptions.testFlag(TFindOption::frDown));
        dialog->Controls().RadioButtonDirectionUp->setChecked(!AOptions.testFlag(TFindOption::frDown));
        dialog->Controls().CheckBoxMatchCase->setChecked(AOptions.testFlag(TFindOption::frMatchCase));
        dialog->Controls().CheckBoxSelectLine->setChecked(AOptions.testFlag(TFindOption::frSelectLine));
        return *dialog;
    }

    std::vector<int> Selected() const { return FCommands->View().SelectedRows(); }
    int Current() const { return FCommands->View().CurrentRow(); }

    // The load's result arrives through the event loop, so the wait has to process events; a plain
    // sleep would block the delivery. It gives up after 20 seconds and then returns false, which
    // lets the test fail instead of hanging.
    bool WaitForLoad()
    {
        QElapsedTimer timer;
        timer.start();
        while (FCommands->IsLoading() && timer.elapsed() < 20000)
            QTest::qWait(5);
        return !FCommands->IsLoading();
    }

    // The file is closed when the function returns, so its bytes are written out before the caller
    // starts to read them.
    QString WriteFile(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = FDir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(ABytes);
        return path;
    }

    // The order of the fields is part of the setup. FSettings needs the path of FDir and FList the
    // address of FFilter, so both come later. Destruction runs backwards, which ends the window
    // and its grid before the list they show.
    QTemporaryDir FDir;
    TIniManagerScope FSettings;
    TLogFilter FFilter;
    TDisplayLogLineList FList;
    QMainWindow FWindow;
    // Owned by FWindow as its central widget; it must not be deleted here.
    TLogGrid *FGrid = nullptr;
    std::unique_ptr<TLogCommands> FCommands;
    QStringList FInformation;
    QStringList FErrors;
    // Answers for the go-to-line question, used in order; FGotoNext is the index of the next one.
    // A std::nullopt entry stands for a cancelled question, an empty string for an empty text that
    // was confirmed.
    std::vector<std::optional<QString>> FGotoAnswers;
    std::size_t FGotoNext = 0;
    TFormatType FCopyFormat = TFormatType::ftCancel;
    QString FLoadName;
    QString FSaveName;
};

} // namespace

// Three conditions are told apart: rows enable find, go to line and select all; an open dialog
// enables find next; a selection enables copy. Rows alone are not enough for the last two.
TEST_F(LogCommandsTest, EnabledRulesFollowRowsDialogAndSelection)
{
    EXPECT_FALSE(FCommands->CanFind());
    EXPECT_FALSE(FCommands->CanGotoLine());
    EXPECT_FALSE(FCommands->CanSelectAll());
    EXPECT_FALSE(FCommands->CanCopy());
    Fill();
    EXPECT_TRUE(FCommands->CanFind());
    EXPECT_TRUE(FCommands->CanGotoLine());
    EXPECT_TRUE(FCommands->CanSelectAll());
    EXPECT_FALSE(FCommands->CanFindNext());
    EXPECT_FALSE(FCommands->CanCopy());
    FCommands->Find();
    EXPECT_TRUE(FCommands->CanFindNext());
    FCommands->SelectAll();
    EXPECT_TRUE(FCommands->CanCopy());
    EXPECT_EQ(Selected().size(), 20U);
}

TEST_F(LogCommandsTest, OneFindDialogSeededFromTheSettings)
{
    Fill();
    // Has to be stored before Find(), because a new dialog takes the state of its line option from
    // the settings.
    IniManager()->SetFindDlgSelectLine(false);
    FCommands->Find();
    TFindDialog *dialog = TFindDialog::Instance();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Find"));
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->Controls().RadioButtonDirectionDown->isChecked());
    EXPECT_FALSE(dialog->Controls().CheckBoxMatchCase->isChecked());
    EXPECT_FALSE(dialog->Controls().CheckBoxSelectLine->isChecked());
    EXPECT_TRUE(dialog->FindText().isEmpty());
    EXPECT_EQ(dialog->Controls().btnOk->text(), QStringLiteral("Find Next"));
    EXPECT_TRUE(dialog->Controls().btnOk->isDefault());

    // The text shows that the second Find() brings back the open dialog as it is and does not
    // reset it.
    dialog->SetFindText(QStringLiteral("kept"));
    FCommands->Find();
    EXPECT_EQ(TFindDialog::Instance(), dialog);
    EXPECT_EQ(dialog->FindText(), QStringLiteral("kept"));

    // A search from the dialog stores the line option; the next dialog starts with it.
    dialog->Controls().CheckBoxSelectLine->setChecked(true);
    // No row contains "kept", so this search misses; the line option is expected in the settings
    // all the same.
    dialog->Controls().btnOk->click();
    EXPECT_TRUE(IniManager()->FindDlgSelectLine());
    QPointer<TFindDialog> closing(dialog);
    dialog->Controls().btnCancel->click();
    // The closed dialog is deleted by a deferred delete event, which would otherwise wait for
    // control to return to an event loop. Sending it here lets the QPointer become null before the
    // next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
    EXPECT_EQ(TFindDialog::Instance(), nullptr);
    EXPECT_FALSE(FCommands->CanFindNext());

    FCommands->Find();
    ASSERT_NE(TFindDialog::Instance(), nullptr);
    // The line option comes back from the settings, while the search text does not outlive the
    // dialog.
    EXPECT_TRUE(TFindDialog::Instance()->Controls().CheckBoxSelectLine->isChecked());
    EXPECT_TRUE(TFindDialog::Instance()->FindText().isEmpty());
}

TEST_F(LogCommandsTest, EscapeClosesTheDialog)
{
    Fill();
    FCommands->Find();
    QPointer<TFindDialog> dialog(TFindDialog::Instance());
    QTest::keyClick(dialog.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(TFindDialog::Instance(), nullptr);
}

// "first" is in row 0 alone. Without a current row the search position is 0, and a downward search
// begins with the row after it, so row 0 is passed over and the text is reported as missing.
TEST_F(LogCommandsTest, WithoutCurrentRowTheFirstSearchStartsAtRowOne)
{
    Fill();
    FGrid->SetCurrentRow(NoRow);
    TFindDialog &dialog = OpenFind(QStringLiteral("first"), TFindOption::frDown);
    EXPECT_EQ(FCommands->FindPos(), 0);
    dialog.Controls().btnOk->click();
    EXPECT_EQ(FInformation, QStringList{QStringLiteral("\"first\" was not found.")});
    EXPECT_EQ(Current(), -1);
    EXPECT_TRUE(Selected().empty());
}

TEST_F(LogCommandsTest, SuccessiveHitsJoinTheSelectionWithTheLineOption)
{
    Fill();
    FGrid->Select(RowIndex(0));
    TFindDialog &dialog = OpenFind(QStringLiteral("needle"), TFindOption::frDown | TFindOption::frSelectLine);
    // Moves the start after the dialog is open and replaces the selection of row 0. The search
    // goes on from row 2 and finds 4, 9 and 15; row 2 stays selected because with the line option
    // hits are added to the selection.
    FGrid->Select(RowIndex(2));
    dialog.Controls().btnOk->click();
    EXPECT_EQ(Current(), 4);
    FCommands->FindNext();
    FCommands->FindNext();
    EXPECT_EQ(Current(), 15);
    EXPECT_EQ(Selected(), (std::vector<int>{2, 4, 9, 15}));
    EXPECT_TRUE(FInformation.isEmpty());
}

// The same three hits as with the line option, but a hit now replaces the selection, so rows 4 and
// 9 are gone again when 15 is reached.
TEST_F(LogCommandsTest, WithoutTheLineOptionOnlyTheLastHitIsSelected)
{
    Fill();
    FGrid->Select(RowIndex(0));
    TFindDialog &dialog = OpenFind(QStringLiteral("needle"), TFindOption::frDown);
    dialog.Controls().btnOk->click();
    FCommands->FindNext();
    FCommands->FindNext();
    EXPECT_EQ(Current(), 15);
    EXPECT_EQ(Selected(), std::vector<int>{15});
}

// Row 15 is the last hit, so a downward search from there must report a miss and leave current row
// and selection alone. Rows 4 and 9 would be found if the search wrapped around.
TEST_F(LogCommandsTest, NoWrapAroundAndNothingChangesWithoutAMatch)
{
    Fill();
    FGrid->Select(RowIndex(15));
    TFindDialog &dialog = OpenFind(QStringLiteral("needle"), TFindOption::frDown);
    dialog.Controls().btnOk->click();
    EXPECT_EQ(FInformation, QStringList{QStringLiteral("\"needle\" was not found.")});
    EXPECT_EQ(Current(), 15);
    EXPECT_EQ(Selected(), std::vector<int>{15});
    // Two misses do not push the search position beyond the rows: upward goes on
    // from the current row.
    FCommands->FindNext();
    FCommands->FindPrev();
    EXPECT_EQ(Current(), 9);
    FCommands->FindPrev();
    EXPECT_EQ(Current(), 4);
    FCommands->FindPrev();
    EXPECT_EQ(Current(), 4);
    // One miss each from the button, the FindNext after it and the FindPrev at row 4, above which
    // there is no further hit.
    EXPECT_EQ(FInformation.size(), 3);
    FCommands->FindNext();
    EXPECT_EQ(Current(), 9);
}

TEST_F(LogCommandsTest, DirectionOptionDrivesFindNextButtonOnly)
{
    Fill();
    FGrid->Select(RowIndex(19));
    // Empty options mean upward: from row 19 the button finds 15 and then 9.
    TFindDialog &dialog = OpenFind(QStringLiteral("needle"), {});
    dialog.Controls().btnOk->click();
    EXPECT_EQ(Current(), 15);
    dialog.Controls().btnOk->click();
    EXPECT_EQ(Current(), 9);
    // F3 searches down whatever the dialog says.
    FCommands->FindNext();
    EXPECT_EQ(Current(), 15);
}

// The searches build on each other, since a hit becomes the start of the next one: 4, then 12,
// then 14. A miss leaves the start unchanged, so the order of the steps cannot be altered freely.
TEST_F(LogCommandsTest, MatchCaseAndFieldsOneByOne)
{
    Fill();
    FGrid->Select(RowIndex(0));
    TFindDialog &dialog = OpenFind(QStringLiteral("needle"), TFindOption::frDown | TFindOption::frMatchCase);
    dialog.Controls().btnOk->click();
    EXPECT_EQ(FInformation.size(), 1);
    dialog.SetFindText(QStringLiteral("Needle"));
    dialog.Controls().btnOk->click();
    EXPECT_EQ(Current(), 4);

    // A match across the App and Body fields does not count; PId, TId and Time do.
    dialog.SetFindText(QStringLiteral("Tag7: message"));
    dialog.Controls().btnOk->click();
    EXPECT_EQ(FInformation.size(), 2);
    dialog.SetFindText(QStringLiteral("5612"));
    dialog.Controls().btnOk->click();
    EXPECT_EQ(Current(), 12);
    dialog.SetFindText(QStringLiteral("10:20:14"));
    dialog.Controls().btnOk->click();
    EXPECT_EQ(Current(), 14);
}

// FindNext and FindPrev stay silent on an empty text, while the dialog's button reports it with
// empty quotes. The current row stays put in both cases.
TEST_F(LogCommandsTest, EmptyTextReportsFromTheDialogOnly)
{
    Fill();
    FGrid->Select(RowIndex(3));
    TFindDialog &dialog = OpenFind(QString(), TFindOption::frDown);
    FCommands->FindNext();
    FCommands->FindPrev();
    EXPECT_TRUE(FInformation.isEmpty());
    dialog.Controls().btnOk->click();
    EXPECT_EQ(FInformation, QStringList{QStringLiteral("\"\" was not found.")});
    EXPECT_EQ(Current(), 3);
}

TEST_F(LogCommandsTest, FindNextWithoutADialogDoesNothing)
{
    Fill();
    FGrid->Select(RowIndex(3));
    FCommands->FindNext();
    FCommands->FindPrev();
    EXPECT_EQ(Current(), 3);
    EXPECT_TRUE(FInformation.isEmpty());
}

TEST_F(LogCommandsTest, GoToLineAcceptsRowsOnly)
{
    Fill();
    FGrid->Select(RowIndex(5));
    FGrid->AddSelected(RowIndex(6));
    // The cases run in sequence on one grid, so a refused answer is recognised by the row of the
    // case before it. "20" is one past the last row and leaves 19; "$A" is hexadecimal and goes to
    // 10; "12 " with a space at the end is refused and leaves 11, while " 12" with a leading space
    // goes to 12.
    const struct {
        std::optional<QString> Answer;
        int Current;
    } cases[] = {
        {QStringLiteral("0"), 0},    {QStringLiteral("19"), 19},   {QStringLiteral("20"), 19},
        {QStringLiteral("-1"), 19},  {QStringLiteral("abc"), 19},  {QString(), 19},
        {QStringLiteral("$A"), 10},  {QStringLiteral("0x0B"), 11}, {std::nullopt, 11},
        {QStringLiteral("12 "), 11}, {QStringLiteral(" 12"), 12},
    };
    for (const auto &c : cases) {
        FGotoAnswers.push_back(c.Answer);
        FCommands->GotoLine();
        EXPECT_EQ(Current(), c.Current) << c.Answer.value_or(QStringLiteral("<cancel>")).toStdString();
    }
    // Going to a line moves the current row and leaves the selection as it was.
    EXPECT_EQ(Selected(), (std::vector<int>{5, 6}));
    EXPECT_TRUE(FInformation.isEmpty());
}

TEST(GotoLineValue, SettingsIntegerRules)
{
    // A text that is no number gives -1, the same value as the text "-1"; neither is a row.
    // Hexadecimal digits fill 32 bits, so "$FFFFFFFF" is -1 by its bit pattern, while "$100000000"
    // is too long. A decimal number has to fit an int: 2147483647 is taken, 2147483648 gives -1.
    // Full-width digits are no digits here. The smallest int is written as a subtraction because
    // 2147483648 does not fit an int literal.
    const struct {
        const char *Text;
        int Value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-3", -3},
        {"$ff", 255},
        {"0X1f", 31},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"2147483648", -1},
        {"", -1},
        {"12a", -1},
        {"1.5", -1},
        {"$", -1},
        {"0x", -1},
        {"１２", -1},
        {"$100000000", -1},
        {"-2147483648", -2147483647 - 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseGotoLine(QString::fromUtf8(c.Text)), c.Value) << c.Text;
}

TEST_F(LogCommandsTest, CopyPutsSelectedRowsInAscendingOrderWithoutFinalLineBreak)
{
    Fill();
    // Selected in the order 7, 2, 5 to show that the copy follows the row order and not the order
    // of the clicks.
    FGrid->Select(RowIndex(7));
    FGrid->AddSelected(RowIndex(2));
    FGrid->AddSelected(RowIndex(5));
    // Row 11 becomes current without being selected and must not appear in the copied text.
    FGrid->SetCurrentRow(RowIndex(11));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    FCommands->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("01-15 10:20:02.123 1234 5602 I Tag2 message 2\r\n"
                                                                   "01-15 10:20:05.123 1234 5605 I Tag5 message 5\r\n"
                                                                   "01-15 10:20:07.123 1234 5607 I Tag7 message 7"));
}

TEST_F(LogCommandsTest, CopyAsEachFormatAndCancel)
{
    Fill();
    FGrid->Select(RowIndex(4));
    FGrid->AddSelected(RowIndex(1));
    // The original format returns the line exactly, double spaces included. The others write the
    // parsed fields: the comma form puts quotes around the time and the body, the tab and space
    // forms use none. Rows are joined with CR LF and the last one has no line break.
    const struct {
        TFormatType Format;
        QString Text;
    } cases[] = {
        {TFormatType::ftOriginal, LineOf(1) + QStringLiteral("\r\n") + LineOf(4)},
        {TFormatType::ftTab, QStringLiteral("01-15 10:20:01.123\t1234\t5601\tI\tTag1\tmessage 1\r\n"
                                            "01-15 10:20:04.123\t1234\t5604\tI\tTag4\tfound Needle here 4")},
        {TFormatType::ftComma, QStringLiteral("\"01-15 10:20:01.123\",1234,5601,I,Tag1,\"message 1\"\r\n"
                                              "\"01-15 10:20:04.123\",1234,5604,I,Tag4,\"found Needle here 4\"")},
        {TFormatType::ftSpace, QStringLiteral("01-15 10:20:01.123 1234 5601 I Tag1 message 1\r\n"
                                              "01-15 10:20:04.123 1234 5604 I Tag4 found Needle here 4")},
    };
    for (const auto &c : cases) {
        FCopyFormat = c.Format;
        FCommands->CopyAs();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.Text) << static_cast<int>(c.Format);
    }
    // The marker text shows that a cancelled question does not even clear the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    FCopyFormat = TFormatType::ftCancel;
    FCommands->CopyAs();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

    // One row: no line break at all.
    FGrid->Select(RowIndex(3));
    FCommands->Copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("01-15 10:20:03.123 1234 5603 I Tag3 message 3"));
}

TEST(CopyFormatDialog, RadioButtonsAndResults)
{
    QWidget owner;
    owner.show();
    // Without a pick the preset original format is returned. The last two cases leave the dialog
    // in two ways, through its Cancel button and by closing the window; both give ftCancel, even
    // when a radio button was chosen before.
    const struct {
        const char *Pick; // radio to check, or nullptr
        bool Ok;
        TFormatType Expected;
    } cases[] = {
        {nullptr, true, TFormatType::ftOriginal},   {"rdoTab", true, TFormatType::ftTab},
        {"rdoComma", true, TFormatType::ftComma},   {"rdoSpace", true, TFormatType::ftSpace},
        {"rdoSpace", false, TFormatType::ftCancel}, {nullptr, false, TFormatType::ftCancel},
    };
    for (const auto &c : cases) {
        // AskCopyFormat blocks in a modal loop, so the clicks are queued first and run inside it.
        // The references the lambda captures stay valid because the call returns within the same
        // pass of the loop. A failed ASSERT leaves just the lambda, not the test.
        QTimer::singleShot(0, &owner, [&] {
            auto *dialog = qobject_cast<TfrmQueryFormatType *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Copy as"));
            EXPECT_EQ(dialog->lblTitle->text(), QStringLiteral("Please select format type"));
            EXPECT_EQ(dialog->rdoOriginal->text(), QStringLiteral("android quillon &original format (can load)"));
            EXPECT_EQ(dialog->rdoTab->text(), QStringLiteral("&Tab sepalated text (tsv)"));
            EXPECT_EQ(dialog->rdoComma->text(), QStringLiteral("&Comma sepalated text (csv)"));
            EXPECT_EQ(dialog->rdoSpace->text(), QStringLiteral("&Space sepalated text"));
            EXPECT_TRUE(dialog->rdoOriginal->isChecked());
            if (c.Pick != nullptr) {
                if (QString::fromLatin1(c.Pick) == u"rdoTab")
                    dialog->rdoTab->setChecked(true);
                else if (QString::fromLatin1(c.Pick) == u"rdoComma")
                    dialog->rdoComma->setChecked(true);
                else
                    dialog->rdoSpace->setChecked(true);
            }
            if (c.Ok)
                dialog->btnOK->click();
            else if (c.Pick != nullptr)
                dialog->btnCancel->click();
            else
                dialog->close();
        });
        EXPECT_EQ(AskCopyFormat(&owner), c.Expected) << (c.Pick ? c.Pick : "default") << c.Ok;
    }
}

TEST_F(LogCommandsTest, SaveAndLoadRoundTripAppendsAfterHeldRecords)
{
    Fill();
    FSaveName = FDir.filePath(QStringLiteral("saved.log"));
    FCommands->Save();
    EXPECT_TRUE(FErrors.isEmpty());

    QStringList before;
    QString loadedName;
    FLoadName = FSaveName;
    QSignalSpy finished(FCommands.get(), &TLogCommands::LoadFinished);
    // The first callback gets the file name before Load returns, which is why it can be checked
    // without waiting. The second one runs when the load has ended.
    FCommands->Load([&](const QString &AFileName) { before << AFileName; },
                    [&](bool AOk, const QString &AFileName) {
                        EXPECT_TRUE(AOk);
                        loadedName = AFileName;
                    });
    EXPECT_EQ(before, QStringList{FSaveName});
    ASSERT_TRUE(WaitForLoad());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(loadedName, FSaveName);
    EXPECT_EQ(FList.LogCount(), 40);
    FList.UpdateDisplayLog();
    ASSERT_EQ(FList.DisplayLogCount(), 40);
    // The 20 loaded records follow the 20 held ones, so loaded row 0 is row 20 of the list. The
    // .log form is the original format, which is why the lines come back unchanged.
    for (int row = 0; row < 20; ++row)
        EXPECT_EQ(FList.GetLogLineByRowIndex(RowIndex(row + 20)).Line(), LineOf(row)) << row;
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(LogCommandsTest, SaveFormatFollowsTheExtension)
{
    Fill(2);
    // The capital letters show that the case of the extension does not matter. Unlike the copied
    // text, the file has a line break after its last row too.
    ASSERT_TRUE(FCommands->SaveLogFile(FDir.filePath(QStringLiteral("rows.CSV"))));
    QFile csv(FDir.filePath(QStringLiteral("rows.CSV")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(csv.readAll()),
              QStringLiteral("\"01-15 10:20:00.123\",1234,5600,I,Tag0,\"first line\"\r\n"
                             "\"01-15 10:20:01.123\",1234,5601,I,Tag1,\"message 1\"\r\n"));
}

TEST_F(LogCommandsTest, SaveFailureIsReported)
{
    Fill(2);
    // The parent folders do not exist, so the file cannot be created.
    FSaveName = FDir.filePath(QStringLiteral("missing/folder/x.log"));
    FCommands->Save();
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_FALSE(FErrors.at(0).isEmpty());
    EXPECT_TRUE(FErrors.at(0).contains(QDir::toNativeSeparators(FSaveName))) << FErrors.at(0).toStdString();
    // An empty name means that the question was cancelled; it is no failure and adds no message.
    FSaveName.clear();
    FCommands->Save();
    EXPECT_EQ(FErrors.size(), 1);
}

// The save dialog as a user drives it: a name typed without a suffix gets the suffix of
// the chosen type, so the file is written in that form; a typed suffix stays.
TEST_F(LogCommandsTest, SaveDialogsChosenTypeSetsTheSuffixOfANameWithout)
{
    Fill(1);
    // The presses of the Down key choose the file type, counted from the first one. The last case
    // picks the .tsv type for a name that already ends in .csv: the name stays and the content
    // follows the name, not the chosen type.
    const struct {
        const char *Typed;
        int DownPresses; // from "Original Format (*.log)"
        const char *Saved;
        const char *Start;
    } cases[] = {
        {"savetest", 0, "savetest.log", "01-15 10:20:00.123  1234  5600 I Tag0: first line"},
        {"savetest", 1, "savetest.tsv", "01-15 10:20:00.123\t1234\t5600\tI\tTag0\tfirst line"},
        {"savetest", 2, "savetest.csv", "\"01-15 10:20:00.123\",1234,5600,I,Tag0,\"first line\""},
        {"savetest", 3, "savetest.txt", "01-15 10:20:00.123 1234 5600 I Tag0 first line"},
        {"savetest", 4, "savetest.log", "01-15 10:20:00.123  1234  5600 I Tag0: first line"},
        {"named.csv", 1, "named.csv", "\"01-15"},
    };
    for (const auto &c : cases) {
        // A new object is needed because the fixture has replaced its own AskSaveFileName; this
        // one still opens the real dialog.
        TLogCommands commands(&FWindow, FList, std::make_unique<TGridCommandView<TLogGrid>>(*FGrid));
        commands.Prompts().Error = [this](const QString &AMessage) { FErrors << AMessage; };
        const QString typed = FDir.filePath(QString::fromLatin1(c.Typed));
        // Runs inside the modal loop of the dialog that AskSaveFileName opens further down.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // These are the object names Qt gives the widgets of its own file dialog, so the test
            // depends on that dialog being used and not a native one.
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(types, nullptr);
            ASSERT_NE(name, nullptr);
            types->setFocus();
            for (int i = 0; i < c.DownPresses; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            name->setText(typed);
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString chosen = commands.Prompts().AskSaveFileName();
        EXPECT_EQ(chosen, FDir.filePath(QString::fromLatin1(c.Saved))) << c.Saved;
        ASSERT_TRUE(commands.SaveLogFile(chosen));
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.Start)) << c.Saved;
        // Two of the cases end in savetest.log, so the file of the first must be gone before the
        // second one asks for the same name.
        QFile::remove(chosen);
    }
    EXPECT_TRUE(FErrors.isEmpty());
}

#if defined(Q_OS_UNIX)
// A FIFO (or any file that is no regular file) would block the read for ever.
TEST_F(LogCommandsTest, NonRegularFilesAreRefusedWithAClearError)
{
    Fill(3);
    const QString fifo = FDir.filePath(QStringLiteral("pipe.log"));
    // Nobody opens the pipe for writing, so a plain open for reading would wait without end.
    // /dev/zero in the loop is the opposite case: it opens at once but has no end.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &name : {fifo, QStringLiteral("/dev/zero")}) {
        FErrors.clear();
        // The refusal does not show in the return value: the load starts and then reports its
        // error like any failed load. The three held records must remain.
        ASSERT_TRUE(FCommands->StartLoading(name));
        ASSERT_TRUE(WaitForLoad()) << name.toStdString();
        ASSERT_EQ(FErrors.size(), 1);
        EXPECT_TRUE(FErrors.at(0).contains(name)) << FErrors.at(0).toStdString();
        EXPECT_TRUE(FErrors.at(0).contains(QStringLiteral("not a regular file"))) << FErrors.at(0).toStdString();
        EXPECT_EQ(FList.LogCount(), 3);
    }
}
#endif

// Escape on the load overlay drops the load: nothing is appended or reported.
TEST_F(LogCommandsTest, EscapeOnTheOverlayCancelsALoad)
{
    Fill(3);
    QByteArray bytes;
    // The file is large so that the load is still running when Escape arrives.
    for (int i = 0; i < 400000; ++i)
        bytes += LineOf(i % 20).toUtf8() + "\r\n";
    const QString path = WriteFile(QStringLiteral("big.log"), bytes);
    FWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FWindow));
    QSignalSpy finished(FCommands.get(), &TLogCommands::LoadFinished);
    // Starts as true, so that false afterwards proves that the callback ran and reported a load
    // that did not succeed.
    bool doneOk = true;
    ASSERT_TRUE(FCommands->StartLoading(path, [&](bool AOk, const QString &) { doneOk = AOk; }));
    ASSERT_NE(FWindow.findChild<QWidget *>(QStringLiteral("NotifierCancel")), nullptr);
    // The key goes to the main window, not to the overlay's Cancel button, and still has to end
    // the load.
    QTest::keyClick(&FWindow, Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(FCommands->IsLoading());
    EXPECT_FALSE(doneOk);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    QTest::qWait(1500); // the read's hand-overs, if any, are dropped
    EXPECT_EQ(FList.LogCount(), 3);
    EXPECT_TRUE(FErrors.isEmpty());
    EXPECT_EQ(FWindow.findChild<QWidget *>(QStringLiteral("NotifierOverlay")), nullptr);
    // A new load can start.
    ASSERT_TRUE(FCommands->StartLoading(path));
    ASSERT_TRUE(WaitForLoad());
    // The 3 records from the start plus the 400000 of the second load; a larger number would mean
    // that the cancelled load had left some behind.
    EXPECT_EQ(FList.LogCount(), 400003);
}

TEST_F(LogCommandsTest, UnreadableFileIsReportedAndKeepsTheRecords)
{
    Fill();
    FGrid->Select(RowIndex(3));
    // A missing file and a folder fail for different reasons but have to look alike to the user:
    // one message with the path, and records, rows and selection untouched.
    for (const QString &name : {FDir.filePath(QStringLiteral("does-not-exist.log")), FDir.path()}) {
        FErrors.clear();
        bool done = false;
        // StartLoading returns true even for these names, since the failure becomes known later
        // and arrives here with AOk false.
        ASSERT_TRUE(FCommands->StartLoading(name, [&](bool AOk, const QString &) {
            EXPECT_FALSE(AOk);
            done = true;
        }));
        ASSERT_TRUE(WaitForLoad());
        EXPECT_TRUE(done);
        ASSERT_EQ(FErrors.size(), 1) << name.toStdString();
        EXPECT_TRUE(FErrors.at(0).contains(QDir::toNativeSeparators(name))) << FErrors.at(0).toStdString();
        EXPECT_EQ(FList.LogCount(), 20);
        EXPECT_EQ(FList.DisplayLogCount(), 20);
        EXPECT_EQ(Selected(), std::vector<int>{3});
    }
}

TEST_F(LogCommandsTest, CancelledQuestionLoadsNothing)
{
    Fill(3);
    bool asked = false;
    // An empty file name stands for a cancelled question. Load then returns before its first
    // callback and starts nothing.
    FLoadName.clear();
    FCommands->Load([&](const QString &) { asked = true; });
    EXPECT_FALSE(asked);
    EXPECT_FALSE(FCommands->IsLoading());
    EXPECT_EQ(FList.LogCount(), 3);
}

TEST_F(LogCommandsTest, LoadRunsUnderTheOverlayAndOneAtATime)
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += LineOf(i % 20).toUtf8() + "\r\n";
    const QString path = WriteFile(QStringLiteral("big.log"), bytes);
    ASSERT_TRUE(FCommands->StartLoading(path));
    // A second load is refused while the first is running; the first one goes on undisturbed.
    EXPECT_FALSE(FCommands->StartLoading(path));
    const auto *caption = FWindow.findChild<QLabel *>(QStringLiteral("NotifierCaption"));
    const auto *message = FWindow.findChild<QLabel *>(QStringLiteral("NotifierMessage"));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(message, nullptr);
    // The caption is the file name without its folder.
    EXPECT_EQ(caption->text(), QStringLiteral("big.log"));
    EXPECT_TRUE(message->text().endsWith(QStringLiteral(" %"))) << message->text().toStdString();
    // Nothing is appended piecemeal while the file is read.
    EXPECT_EQ(FList.LogCount(), 0);
    ASSERT_TRUE(WaitForLoad());
    EXPECT_EQ(FList.LogCount(), 200000);
    EXPECT_EQ(FWindow.findChild<QWidget *>(QStringLiteral("NotifierOverlay")), nullptr);
}

TEST_F(LogCommandsTest, CommandsGoneBeforeTheLoadEndsDeliverNothing)
{
    QByteArray bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += LineOf(i % 20).toUtf8() + "\n";
    const QString path = WriteFile(QStringLiteral("big.log"), bytes);
    ASSERT_TRUE(FCommands->StartLoading(path));
    // Destroys the commands in the middle of the load. The wait and the event processing after it
    // give a late result the chance to arrive, which would show as records in the list.
    FCommands.reset();
    QTest::qWait(200);
    QCoreApplication::processEvents();
    EXPECT_EQ(FList.LogCount(), 0);
}

TEST(ReadLogFile, LineEndsEncodingsAndChunkBoundaries)
{
    QTemporaryDir dir;
    const auto write = [&](const QString &AName, const QByteArray &ABytes) {
        const QString path = dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    };
    // Returns the records of a file as text. The loop checks the pointer again because a failed
    // EXPECT does not leave the lambda.
    const auto lines = [](const QString &APath) {
        QString error;
        const std::unique_ptr<TLogLineList> list = ReadLogFile(APath, {}, nullptr, &error);
        EXPECT_NE(list, nullptr) << error.toStdString();
        QStringList out;
        for (int i = 0; list && i < list->Count(); ++i)
            out << list->At(RecordIndex(i)).Line();
        return out;
    };

    EXPECT_EQ(lines(write(QStringLiteral("mixed"), "a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    // LF, CR LF and a lone CR each end one line: after "a" come three empty lines, then "b". The
    // line end after "b" does not start a further empty line, and in the same way an empty file
    // gives no record while a single LF gives one.
    EXPECT_EQ(lines(write(QStringLiteral("empty-lines"), "a\n\n\r\n\rb\n")), (QStringList{"a", "", "", "", "b"}));
    EXPECT_EQ(lines(write(QStringLiteral("empty"), "")), QStringList{});
    EXPECT_EQ(lines(write(QStringLiteral("one-end"), "\n")), QStringList{""});
    EXPECT_EQ(lines(write(QStringLiteral("bom8"), "\xEF\xBB\xBFx\ny")), (QStringList{"x", "y"}));
    EXPECT_EQ(lines(write(QStringLiteral("bad-utf8"), "a\xFF\n")), QStringList{QStringLiteral("a\uFFFD")});
    QByteArray utf16("\xFF\xFE", 2);
    // Writes the text low byte first, to match the FF FE mark: U+00E9 becomes E9 00. The test for
    // zero leaves out the terminator, which the loop over the literal would include.
    for (const char16_t c : u"é1\r\nz")
        if (c != 0)
            utf16.append(static_cast<char>(c & 0xFF)).append(static_cast<char>(c >> 8));
    EXPECT_EQ(lines(write(QStringLiteral("bom16"), utf16)), (QStringList{QStringLiteral("é1"), QStringLiteral("z")}));

    // A CR LF split by the read chunk still ends one line.
    const qsizetype chunk = qsizetype{4} << 20;
    // One byte less than the chunk of 4194304 bytes, so that the CR is the last byte of the first
    // chunk and the LF the first of the second. A reader that ended the line at both would return
    // an additional empty line.
    QByteArray big(chunk - 1, 'x');
    big += "\r\nnext\r";
    EXPECT_EQ(lines(write(QStringLiteral("split"), big)), (QStringList{QString(chunk - 1, u'x'), "next"}));
    // The counterpart: the CR at the end of the chunk stands alone, and the "z" after it must
    // start a new line without losing a character.
    QByteArray cr(chunk - 1, 'y');
    cr += "\rz";
    EXPECT_EQ(lines(write(QStringLiteral("split-cr"), cr)), (QStringList{QString(chunk - 1, u'y'), "z"}));
}

TEST(ReadLogFile, AgreesWithTheListLoader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mixed.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Gathers the awkward input: a byte order mark, a divider line, an empty line, a byte that
    // begins a two-byte UTF-8 character without its second byte, a lone CR and fields parted by
    // 0x1D. The literal is split after some escapes because a hexadecimal escape takes in all
    // digits that follow: "\x1Db" would be one character.
    file.write("\xEF\xBB\xBF"
               "01-15 10:20:30.123  1234  5678 I ActivityManager: Start proc\r\n"
               "--------- beginning of main\n\n"
               "01-15 10:20:30.124  1234  5678 W Tag     : odd \xC3\r"
               "a\x1D"
               "b\x1D"
               "c\r\n");
    file.close();
    QString error;
    const std::unique_ptr<TLogLineList> mine = ReadLogFile(path, {}, nullptr, &error);
    const std::unique_ptr<TLogLineList> theirs = TLogLineList::LoadFromLogFile(path, &error);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(mine->Count(), theirs->Count());
    // The original format compares the lines as they are; the tab format also shows whether both
    // loaders split them into the same fields.
    for (int i = 0; i < mine->Count(); ++i)
        for (const TFormatType format : {TFormatType::ftOriginal, TFormatType::ftTab})
            EXPECT_EQ(mine->At(RecordIndex(i)).ToString(format), theirs->At(RecordIndex(i)).ToString(format)) << i;
}

TEST(ReadLogFile, LargeFilesReadInPartsGiveTheSameRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parts.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    const char *const ends[] = {"\r\n", "\n", "\r", "\r\n"};
    // Grows to at least 20 MiB, several times the 4 MiB chunk. The running number makes the lines
    // distinct, so a part that is lost, doubled or out of order shows up as a difference.
    for (int i = 0; bytes.size() < (qsizetype{20} << 20); ++i) {
        bytes += LineOf(i % 20).toUtf8();
        bytes += QByteArray::number(i);
        // Three-byte characters in some lines make it possible for a cut between parts to fall
        // inside a character.
        if (i % 7 == 0)
            bytes += " \xE6\x97\xA5\xE6\x9C\xAC";
        bytes += ends[i % 4];
    }
    // Without a line end the last record exists just because the file is over, and it must still
    // be delivered.
    bytes += "last line without end";
    file.write(bytes);
    file.close();

    QString error;
    std::vector<int> figures;
    const std::unique_ptr<TLogLineList> mine = ReadLogFile(
        path, [&](int APercent) { figures.push_back(APercent); }, nullptr, &error);
    const std::unique_ptr<TLogLineList> theirs = TLogLineList::LoadFromLogFile(path, &error);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    ASSERT_EQ(mine->Count(), theirs->Count());
    for (int i = 0; i < mine->Count(); ++i)
        ASSERT_EQ(mine->At(RecordIndex(i)).Line(), theirs->At(RecordIndex(i)).Line()) << i;
    EXPECT_EQ(mine->At(RecordIndex(mine->Count() - 1)).Line(), QStringLiteral("last line without end"));
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(figures.back(), 100);
}

TEST(ReadLogFile, ReportsProgressAndStopsWhenCancelled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Nine MiB without any line end: one line that runs through several chunks, so progress has to
    // come from the bytes read and not from finished lines.
    file.write(QByteArray(qsizetype{9} << 20, 'a'));
    file.close();
    std::vector<int> figures;
    QString error;
    ASSERT_NE(ReadLogFile(
                  path, [&](int APercent) { figures.push_back(APercent); }, nullptr, &error),
              nullptr);
    ASSERT_FALSE(figures.empty());
    // Equal figures may follow each other, but the value must not go back, and the last one is
    // 100.
    EXPECT_TRUE(std::is_sorted(figures.begin(), figures.end()));
    EXPECT_EQ(figures.back(), 100);

    // The flag is set before the call, so the reader has to notice it by itself and return no
    // list, not even a partial one.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(ReadLogFile(path, {}, &cancel, &error), nullptr);
}
