// Alt+letter: the menu bar wins on the first press; the filter-bar controls whose letters
// the menus use are reached with Alt+Shift+letter; the others keep their plain marks.
#include "quillon_fixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace quillon_test;

namespace {

class QuillonKeyboardTest : public QuillonWindowTest {
protected:
    TfrmMain &ActiveWindow()
    {
        TfrmMain &W = OpenWindow();
        W.show();
        W.activateWindow();
        // Qt answers Alt shortcuts in the active window, so the tests wait for activation; EXPECT
        // is used because the function returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&W));
        return W;
    }
};

TEST_F(QuillonKeyboardTest, AltLetterOpensItsMenuOnTheFirstPress)
{
    TfrmMain &W = ActiveWindow();
    const TMainControls &C = W.Controls();
    struct TCase {
        Qt::Key Key;
        QMenu *Menu;
        QWidget *Focus; // a control that carries the same letter, or one that does not
    };
    const TCase Cases[] = {
        {Qt::Key_F, C.menuFile, C.chbxFatal}, {Qt::Key_E, C.menuEdit, C.chbxError},
        {Qt::Key_P, C.menuPref, C.edtPID},    {Qt::Key_T, C.menuTools, C.edtTID},
        {Qt::Key_F, C.menuFile, C.GridLog},   {Qt::Key_H, C.menuHelp, C.cmbbxAppName},
    };
    for (const TCase &Case : Cases) {
        Case.Focus->setFocus();
        // Alt+F could also reach the Fatal box; an unchanged check shows that the menu alone took
        // the key.
        const bool FatalBefore = C.chbxFatal->isChecked();
        QTest::keyClick(Case.Focus, Case.Key, Qt::AltModifier);
        EXPECT_TRUE(WaitUntil([&] { return Case.Menu->isVisible(); }, 2000))
            << Case.Menu->objectName().toStdString() << " from " << Case.Focus->objectName().toStdString();
        EXPECT_EQ(C.chbxFatal->isChecked(), FatalBefore);
        Case.Menu->close();
        // A menu bar that is still active would treat the next letter differently, so each case
        // starts from a closed menu and no active entry.
        W.menuBar()->setActiveAction(nullptr);
        EXPECT_TRUE(WaitUntil([&] { return !Case.Menu->isVisible(); }, 2000));
    }
}

TEST_F(QuillonKeyboardTest, ClashingControlsAnswerAltShiftLetterAndTheOthersKeepTheirMarks)
{
    TfrmMain &W = ActiveWindow();
    const TMainControls &C = W.Controls();
    C.GridLog->setFocus();
    for (QCheckBox *Box : {C.chbxFatal, C.chbxError, C.chbxVerbose}) {
        const bool Before = Box->isChecked();
        // mnemonic() gives Alt plus the letter marked in the label, and key() drops the Alt, so
        // the letter follows the label text.
        const Qt::Key Key = QKeySequence::mnemonic(Box->text())[0].key();
        QTest::keyClick(C.GridLog, Key, Qt::AltModifier | Qt::ShiftModifier);
        // The box is clicked with a short delay, so the change is waited for; the edit fields
        // below take the focus at once.
        EXPECT_TRUE(WaitUntil([&] { return Box->isChecked() != Before; }, 2000)) << Box->objectName().toStdString();
    }
    // The focus starts in the grid and then moves to edtPID, so each key is shown to work from
    // another control.
    QTest::keyClick(C.GridLog, Qt::Key_P, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(C.edtPID->hasFocus());
    QTest::keyClick(C.edtPID, Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_TRUE(C.edtTID->hasFocus());
    // No menu has L, V or I: the plain marks still work.
    QTest::keyClick(C.edtTID, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(C.edtHighlightText->hasFocus());
    QTest::keyClick(C.edtHighlightText, Qt::Key_V, Qt::AltModifier);
    EXPECT_TRUE(C.cmbbxMachines->hasFocus());
    const bool Info = C.chbxInfo->isChecked();
    QTest::keyClick(C.cmbbxMachines, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([&] { return C.chbxInfo->isChecked() != Info; }, 2000)); // an animated click
    // None of these keys may have opened the File menu on the way.
    EXPECT_FALSE(C.menuFile->isVisible());
}

} // namespace
