// The Edit and File commands as the main window offers them: actions, shortcuts, enabled
// rules, and what the window does around a load.
#include "quillon_fixture.h"

#include "uFindDialog.h"
#include "uLogCommands.h"

#include <QClipboard>
#include <QMenu>
#include <QSignalSpy>

using namespace quillon_test;

class QuillonCommands : public QuillonWindowTest {
protected:
    // Hands the lines straight to the window without starting a session, so row N holds "message
    // number N" and tests can use row numbers and message numbers alike.
    TfrmMain &WindowWithRows(int ACount)
    {
        TfrmMain &W = OpenWindow();
        QStringList Lines;
        for (int i = 0; i < ACount; ++i)
            Lines << ThreadtimeLine(i);
        W.ReceiveLines(TfrmMain::LogcatTag, Lines);
        // Received lines become grid rows later, from the event loop, so the count is waited for.
        EXPECT_TRUE(WaitUntil([&] { return Rows() == ACount; }));
        // Brings the enabled states up to date with the new rows. QAction::trigger() does nothing
        // on a disabled action, so a test that triggers one relies on this call.
        W.UpdateActions();
        return W;
    }
};

TEST_F(QuillonCommands, TextsShortcutsAndMenus)
{
    TfrmMain &W = OpenWindow();
    struct TCase {
        QAction *Action;
        const char *Text;
        const char *Shortcut;
    };
    const std::vector<TCase> Cases{
        {W.Controls().ActionFind, "Find (&F)", "Ctrl+F"},
        {W.Controls().ActionFindNext, "Find Next (&N)", "F3"},
        {W.Controls().ActionFindPrev, "Find Prev (&F)", "Shift+F3"},
        {W.Controls().ActionEditGoto, "Go to line ...", "Ctrl+G"},
        {W.Controls().ActionEditCopy, "&Copy", "Ctrl+Shift+C"},
        {W.Controls().ActionEditCopyAs, "&Copy as...", "Ctrl+Shift+D"},
        {W.Controls().ActionSelectAll, "Select &All", "Ctrl+Shift+A"},
        {W.Controls().ActionFileLoad, "Load log (&L)...", "Ctrl+O"},
        {W.Controls().ActionFileSave, "Save log (&S)...", "Ctrl+S"},
        {W.Controls().ActionFileExit, "e&xit", "Ctrl+Q"},
        {W.Controls().ActionChangeEnableAutoScroll, "Auto Scroll", "Ctrl+Alt+S"},
        {W.Controls().ActionFontSizeLarger, "Larger", "Ctrl+1"},
        {W.Controls().ActionFontSizeSmaller, "Smaller", "Ctrl+2"},
        {W.Controls().ActionFontSizeDefault, "Default", "Ctrl+3"},
        {W.Controls().ActionPreferenceRefresh, "Re-detect Devices (&R)", ""},
        {W.Controls().ActionShowPID, "Show with this PID", ""},
        {W.Controls().ActionShowAppName, "Show with this AppName", ""},
        {W.Controls().ActionFilterPackageName, "AppName (&P)", ""},
        {W.Controls().ActionFilterBody, "Body (&B)", ""},
        {W.Controls().ActionToolsProcesses, "Processes", ""},
    };
    for (const TCase &Case : Cases) {
        EXPECT_EQ(Case.Action->text(), QLatin1StringView(Case.Text));
        // Compared as key sequences, so the keys count and not the spelling of the shortcut.
        EXPECT_EQ(Case.Action->shortcut(), QKeySequence(QLatin1StringView(Case.Shortcut))) << Case.Text;
    }
    // Each menu is flattened into one string with "-" for a separator, so a single comparison
    // covers the texts, their order and the grouping.
    QStringList Edit;
    for (QAction *Entry : W.Controls().menuEdit->actions())
        Edit << (Entry->isSeparator() ? QStringLiteral("-") : Entry->text());
    // Next/previous crash sit right after the find entries.
    EXPECT_EQ(
        Edit.join(u'|'),
        QStringLiteral("Find (&F)|Find Next (&N)|Next crash|Previous crash|-|Go to line ...|-|&Copy|&Copy as...|-|"
                       "Select &All|-|Processes"));
    QStringList File;
    for (QAction *Entry : W.Controls().menuFile->actions())
        File << (Entry->isSeparator() ? QStringLiteral("-") : Entry->text());
    EXPECT_EQ(File.join(u'|'), QStringLiteral("Load log (&L)...|Save log (&S)...|-|e&xit"));
    EXPECT_EQ(W.Controls().menuPrefAdb->text(), QStringLiteral("Set ADB path (&A)..."));
    QStringList Grid;
    for (QAction *Entry : W.Controls().PopupMenuGridLog->actions())
        Grid << (Entry->isSeparator() ? QStringLiteral("-") : Entry->text());
    // The grid's popup has its own list: it offers Find Prev, which the Edit menu does not show,
    // and has no crash entries.
    EXPECT_EQ(
        Grid.join(u'|'),
        QStringLiteral(
            "Show with this PID|Show with this AppName|Show with this app|-|Find (&F)|Find Next (&N)|Find Prev (&F)|-|"
            "Go to line ...|-|&Copy|&Copy as...|Select &All|-|Column"));
}

TEST_F(QuillonCommands, EnabledRules)
{
    TfrmMain &W = OpenWindow();
    // First stage, no rows: whatever works on rows is off, while loading, saving and the process
    // list do not depend on them.
    W.UpdateActions();
    for (QAction *Action : {W.Controls().ActionFind, W.Controls().ActionFindNext, W.Controls().ActionFindPrev,
                            W.Controls().ActionEditGoto, W.Controls().ActionSelectAll, W.Controls().ActionEditCopy,
                            W.Controls().ActionEditCopyAs, W.Controls().ActionShowPID, W.Controls().ActionShowAppName})
        EXPECT_FALSE(Action->isEnabled()) << Action->text().toStdString();
    EXPECT_TRUE(W.Controls().ActionFileLoad->isEnabled() && W.Controls().ActionFileSave->isEnabled());
    EXPECT_TRUE(W.Controls().ActionToolsProcesses->isEnabled());

    W.ReceiveLines(TfrmMain::LogcatTag, {ThreadtimeLine(0), ThreadtimeLine(1)});
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 2; }));
    W.UpdateActions();
    EXPECT_TRUE(W.Controls().ActionFind->isEnabled() && W.Controls().ActionEditGoto->isEnabled() &&
                W.Controls().ActionSelectAll->isEnabled());
    // Rows alone are not enough for Find Next; it stays off until the find dialog has been created
    // below.
    EXPECT_FALSE(W.Controls().ActionFindNext->isEnabled());
    // Compared with the grid's own answer, so the test does not depend on whether arriving lines
    // select a row.
    EXPECT_EQ(W.Controls().ActionEditCopy->isEnabled(), W.Controls().GridLog->HasSelectedRows());

    // Triggering Find creates the dialog that Instance() returns, and the next UpdateActions then
    // enables both directions.
    W.Controls().ActionFind->trigger();
    ASSERT_NE(TFindDialog::Instance(), nullptr);
    W.UpdateActions();
    EXPECT_TRUE(W.Controls().ActionFindNext->isEnabled() && W.Controls().ActionFindPrev->isEnabled());
    W.Controls().GridLog->Select(RowIndex(0));
    W.UpdateActions();
    EXPECT_TRUE(W.Controls().ActionEditCopy->isEnabled() && W.Controls().ActionEditCopyAs->isEnabled());

    // The process list needs adb, so taking the path away turns its action off although rows are
    // still there.
    Ini().SetADBPath(QString());
    W.UpdateActions();
    EXPECT_FALSE(W.Controls().ActionToolsProcesses->isEnabled());
}

TEST_F(QuillonCommands, GotoSelectAllCopyAndFindNext)
{
    TfrmMain &W = WindowWithRows(20);
    // Replacing the prompt answers the question at once; a real dialog would wait for a user.
    W.LogCommands().Prompts().AskGotoLine = [] { return std::optional<QString>(QStringLiteral("5")); };
    W.Controls().ActionEditGoto->trigger();
    // The number typed is the row index counted from 0: "5" leads to the row with message number
    // 5, the sixth one. The find position moves along, and the memo shows that row's app name
    // above its body.
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 5);
    EXPECT_EQ(W.FindPos(), 5);
    EXPECT_EQ(W.Controls().memoBody->toPlainText(), QStringLiteral("TestApp\nmessage number 5"));

    W.Controls().ActionSelectAll->trigger();
    EXPECT_EQ(W.Controls().GridLog->Selection().SelectedCount(), 20);

    // Row 3 is selected before row 1, yet the copied text must come in row order, 1 and then 3.
    W.Controls().GridLog->Select(RowIndex(3));
    W.Controls().GridLog->AddSelected(RowIndex(1));
    W.UpdateActions();
    W.Controls().ActionEditCopy->trigger();
    // The rows are joined by CR LF with none after the last, otherwise the split would give a
    // third, empty part.
    const QStringList Copied = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(Copied.size(), 2);
    EXPECT_TRUE(Copied[0].contains(QStringLiteral("message number 1")));
    EXPECT_TRUE(Copied[1].contains(QStringLiteral("message number 3")));

    QStringList Messages;
    W.LogCommands().Prompts().Information = [&](const QString &AMessage) { Messages << AMessage; };
    W.Controls().ActionFind->trigger();
    TFindDialog *Dialog = TFindDialog::Instance();
    ASSERT_NE(Dialog, nullptr);
    // The text matches row 1 and rows 10 to 19. The search forward starts beyond row 1 and stops
    // at 10; the one backward from 10 comes to 1.
    Dialog->SetFindText(QStringLiteral("number 1"));
    W.UpdateActions();
    W.Controls().ActionFindNext->trigger();
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 10);
    W.Controls().ActionFindPrev->trigger();
    EXPECT_EQ(W.Controls().GridLog->CurrentRow().Value, 1);
    // Both searches found something, so no message may have been shown.
    EXPECT_TRUE(Messages.isEmpty());
    Dialog->close();
}

TEST_F(QuillonCommands, LoadStopsTheSessionSetsTheCaptionAndAppends)
{
    QFile Saved(Dir.filePath(QStringLiteral("saved.log")));
    ASSERT_TRUE(Saved.open(QIODevice::WriteOnly));
    // Numbers 900 and 901 cannot come from the session, whose lines end at 199.
    Saved.write((ThreadtimeLine(900) + QStringLiteral("\r\n") + ThreadtimeLine(901) + QStringLiteral("\r\n")).toUtf8());
    Saved.close();

    TfrmMain &W = OpenWindow();
    W.Controls().btnLogcat->click();
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
    W.LogCommands().Prompts().AskLoadFileName = [&] { return Saved.fileName(); };
    // The spy is connected before the load is triggered, so the signal cannot be missed.
    QSignalSpy Finished(&W.LogCommands(), &TLogCommands::LoadFinished);
    W.Controls().ActionFileLoad->trigger();
    // Checked right after the trigger, with no wait: the caption, the end of the session and the
    // button's text must not depend on the file having been read.
    EXPECT_EQ(W.windowTitle(), QStringLiteral("android quillon - ") + Saved.fileName());
    EXPECT_FALSE(W.Logging());
    EXPECT_EQ(W.Controls().btnLogcat->text(), QStringLiteral("l&ogcat"));
    ASSERT_TRUE(WaitUntil([&] { return Finished.count() == 1; }));
    // The loaded records follow the session's: 200 + 2 = 202, and row 201 is the last line of the
    // file.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 202; }));
    EXPECT_EQ(W.DisplayLogLineList().GetLogLineByRowIndex(RowIndex(201)).Body(), QStringLiteral("message number 901"));

    // A start clears the loaded records and the caption.
    W.Controls().btnLogcat->click();
    // The caption changes within the click itself. The count then has to come back to 200; with
    // the old records kept it would grow to 402.
    EXPECT_EQ(W.windowTitle(), QStringLiteral("android quillon"));
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; }));
}

TEST_F(QuillonCommands, ClearOrStartWhileAFileIsReadDropsTheFile)
{
    // The file is read off the main thread; a clear or a start that comes meanwhile would,
    // with the file read at once, have come after it and dropped its records.
    QFile Saved(Dir.filePath(QStringLiteral("saved.log")));
    ASSERT_TRUE(Saved.open(QIODevice::WriteOnly));
    for (int i = 0; i < 50; ++i)
        Saved.write((ThreadtimeLine(900 + i) + QStringLiteral("\r\n")).toUtf8());
    Saved.close();

    TfrmMain &W = OpenWindow();
    int Reports = 0;
    // Counts error prompts, since a load dropped on purpose must not be reported as a failed one.
    W.LogCommands().Prompts().Error = [&](const QString &) { ++Reports; };
    // The order matters: the clear leaves no session running, so the checks for an idle window
    // apply in the first round; the second button starts a session and ends the test with it.
    for (QPushButton *Button : {W.Controls().btnLogClear, W.Controls().btnLogcat}) {
        SCOPED_TRACE(Button->objectName().toStdString());
        ASSERT_TRUE(W.LogCommands().StartLoading(Saved.fileName()));
        Button->click();
        // The load must count as over as soon as the click returns, even if the reading thread is
        // still busy.
        EXPECT_FALSE(W.LogCommands().IsLoading());
        Pump(100); // the read ends and hands over meanwhile
        // After a clear the list must be empty. After a start the session's lines may already be
        // there, so the loop below looks for the file's first record instead.
        if (!W.Logging()) {
            EXPECT_EQ(W.DisplayLogLineList().LogCount(), 0);
        }
        for (std::int32_t r = 0; r < W.DisplayLogLineList().LogCount(); ++r)
            ASSERT_NE(W.DisplayLogLineList().GetLogLineByIndex(RecordIndex(r)).Body(),
                      QStringLiteral("message number 900"));
        // The next load works as usual.
        if (!W.Logging()) {
            // Dropping one load must not block the next: all 50 lines arrive, and the clear
            // afterwards gives the second round an empty list again.
            QSignalSpy Finished(&W.LogCommands(), &TLogCommands::LoadFinished);
            ASSERT_TRUE(W.LogCommands().StartLoading(Saved.fileName()));
            ASSERT_TRUE(WaitUntil([&] { return Finished.count() == 1; }));
            ASSERT_TRUE(WaitUntil([&] { return Rows() == 50; }));
            W.Controls().btnLogClear->click();
        }
    }
    // With the file's 50 lines added the count would be 250.
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 200; })) << "the session's lines only";
    EXPECT_EQ(Reports, 0);
}

TEST_F(QuillonCommands, CancelledLoadStillShowsTheMemo)
{
    TfrmMain &W = OpenWindow();
    // Returns no file name, as a cancelled dialog does. The detail area still switches to the
    // memo, but the caption stays as it was.
    W.LogCommands().Prompts().AskLoadFileName = [] { return QString(); };
    W.Controls().ActionFileLoad->trigger();
    EXPECT_EQ(W.Controls().LayoutDetail->currentWidget(), W.Controls().memoBody);
    EXPECT_EQ(W.windowTitle(), QStringLiteral("android quillon"));
}

TEST_F(QuillonCommands, GridFontSizeAndColumns)
{
    TfrmMain &W = WindowWithRows(3);
    Pump(20); // the deferred font setting
    // Read after the deferred setting has been applied; taken earlier, the base could still change
    // and the comparisons below would be off.
    const float Base = W.Controls().GridLog->FontSize();
    W.Controls().ActionFontSizeLarger->trigger();
    W.Controls().ActionFontSizeLarger->trigger();
    // What is stored is the distance from the default size, not the size: two steps give 2 and a
    // font of Base + 2, and Default stores 0 again.
    EXPECT_EQ(Ini().GridFontSize(), 2);
    EXPECT_FLOAT_EQ(W.Controls().GridLog->FontSize(), Base + 2);
    W.Controls().ActionFontSizeDefault->trigger();
    EXPECT_EQ(Ini().GridFontSize(), 0);
    EXPECT_FLOAT_EQ(W.Controls().GridLog->FontSize(), Base);

    // One action toggles the column, so a second trigger brings it back.
    W.Controls().ActionLogGriidColumnLevel->trigger();
    EXPECT_FALSE(W.Controls().GridLog->IsLogColumnVisible(TLogGridColumn::Level));
    W.Controls().ActionLogGriidColumnLevel->trigger();
    EXPECT_TRUE(W.Controls().GridLog->IsLogColumnVisible(TLogGridColumn::Level));

    W.Controls().ActionChangeEnableAutoScroll->trigger();
    // Auto scroll is on at the start, so one trigger turns it off, both in the settings and in the
    // grid.
    EXPECT_FALSE(Ini().EnableAutoScroll());
    EXPECT_FALSE(W.Controls().GridLog->EnableAutoScroll());
}

TEST_F(QuillonCommands, StoredGridFontSizeIsAppliedAfterCreation)
{
    // Stored before the window exists, so this takes the path of a program start and not that of
    // the font actions.
    Ini().SetGridFontSize(3);
    TfrmMain &W = OpenWindow();
    Pump(20);
    // Applying the stored step must leave it unchanged, or the font would grow with each start.
    EXPECT_EQ(Ini().GridFontSize(), 3);
    EXPECT_FLOAT_EQ(W.Controls().GridLog->FontSize(), W.Controls().GridLog->DefaultFontSize() + 3);
}

TEST_F(QuillonCommands, MemoShowsTheStartOfAHugeBodyAndCopyTakesAllOfIt)
{
    TfrmMain &W = OpenWindow();
    // A body of 2 MB without a blank, ending in a multi-byte character at the cut.
    QString Body(2 * 1024 * 1024, QLatin1Char('x'));
    // The character sits at index 65535 and takes two bytes in UTF-8, so the limit of 65536 bytes
    // falls between them. A cut by bytes alone would leave half a character.
    Body.replace(64 * 1024 - 1, 1, QStringLiteral("\u00e9"));
    const QString Line = QStringLiteral("12-31 05:00:00.000  1000  2000 I TestApp: ") + Body;
    W.ReceiveLines(TfrmMain::LogcatTag, {Line});
    ASSERT_TRUE(WaitUntil([&] { return Rows() == 1; }));
    // Copy works on the selected rows, so the row is selected as well as made current.
    W.Controls().GridLog->Select(RowIndex(0));
    W.Controls().GridLog->SetCurrentRow(RowIndex(0));

    const QString Memo = W.Controls().memoBody->toPlainText();
    // The 65535 characters before the two-byte one must all be there, below the app name.
    EXPECT_TRUE(Memo.startsWith(QStringLiteral("TestApp\n") + Body.left(64 * 1024 - 1)));
    // The bound leaves some room for the app name and the closing note, yet is far below the 2 MB
    // of the body.
    EXPECT_LT(Memo.size(), 70 * 1024);
    EXPECT_TRUE(Memo.endsWith(QStringLiteral("more bytes)")));

    W.UpdateActions();
    W.Controls().ActionEditCopy->trigger();
    // The copy has to come from the record and not from the shortened memo, so the clipboard ends
    // with the complete body.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith(Body));
}
