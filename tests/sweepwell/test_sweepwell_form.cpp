// Sweepwell's window against a temporary data folder, headless, driven as a user would.
#include "sweepwell_fixture.h"

#include "uBanner.h"
#include "uIniManager.h"
#include "uSweepwellMain.h"

#include "TestWait.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace sweepwell;
using namespace sweepwell_test;

namespace {

// Drives the real window in-process. A test that expects a box creates a MessageBoxAnswerer before
// the form, so the timer is already running whenever the box opens.
class SweepwellForm : public DataFolderTest {
protected:
    static QStringList MemoLines(const TfrmMain &AForm)
    {
        const QString Text = AForm.memoDeleteList->toPlainText();
        // Splitting an empty string gives a list with one empty entry, so an empty memo is handled
        // apart to count as no lines.
        return Text.isEmpty() ? QStringList() : Text.split(QLatin1Char('\n'));
    }
    static QStringList Sorted(QStringList AList)
    {
        std::sort(AList.begin(), AList.end());
        return AList;
    }
    // Presses "&Yes" and lets the "deleted." box be answered.
    static void PressYes(TfrmMain &AForm, MessageBoxAnswerer &AAnswerer)
    {
        // Counted before the click, because the box may already be open and answered by the time
        // mouseClick returns.
        const auto Before = AAnswerer.Boxes().size();
        QTest::mouseClick(AForm.btnYes, Qt::LeftButton);
        // A timeout here ends only this helper. The calling test goes on, so any clean-up after
        // the call still runs.
        ASSERT_TRUE(WaitUntil([&] { return AAnswerer.Boxes().size() > Before; }));
    }
};

} // namespace

TEST_F(SweepwellForm, ShowsEveryComponentWithItsTextAndSize)
{
    // Without the folder the form would report it missing and close, as
    // AMissingFolderIsReportedAndTheWindowCloses shows.
    MakeDataFolder();
    TfrmMain Form;
    Form.show();
    // Positions and sizes are final only once the layout has run for a window that is really
    // shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));

    EXPECT_EQ(Form.windowTitle(), QStringLiteral("Delete android quillon Data"));
    EXPECT_EQ(Form.size(), QSize(514, 242));
    EXPECT_EQ(Form.LayoutTop->height(), 41);
    EXPECT_EQ(Form.lblMsg->text(), QStringLiteral("Do you delete the data that \"android quillon\" made?"));
    EXPECT_EQ(Form.imgBanner->size(), QSize(34, 33));
    EXPECT_EQ(Form.imgBanner->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Form.imgBanner->pixmap().size(), QSize(32, 32));
    EXPECT_EQ(Form.lblDeleteList->text(), QStringLiteral("delete &files"));
    // The buddy is what makes the "&f" shortcut in the label move the focus to the memo.
    EXPECT_EQ(Form.lblDeleteList->buddy(), Form.memoDeleteList);
    EXPECT_TRUE(Form.memoDeleteList->isReadOnly());
    EXPECT_EQ(Form.Layout1->height(), 42);
    EXPECT_EQ(Form.btnYes->text(), QStringLiteral("&Yes"));
    EXPECT_EQ(Form.btnNo->text(), QStringLiteral("&Close"));

    // Top to bottom as listed; the banner at the right of the message, the close button right.
    const auto Top = [&](QWidget *AWidget) { return AWidget->mapTo(&Form, QPoint()).y(); };
    // mapTo gives positions relative to the form, so widgets with different parents can be
    // compared.
    EXPECT_LT(Top(Form.LayoutTop), Top(Form.lblDeleteList));
    EXPECT_LT(Top(Form.lblDeleteList), Top(Form.memoDeleteList));
    EXPECT_LT(Top(Form.memoDeleteList), Top(Form.Layout1));
    // The button row sits flush with the bottom edge: in a window 242 high, a row of 42 has to
    // start at y = 200.
    EXPECT_EQ(Form.Layout1->mapTo(&Form, QPoint()).y() + 42, Form.height());
    EXPECT_GT(Form.imgBanner->x(), Form.lblMsg->x());
    // QRect::right() is left + width - 1, hence the + 1. With a window 514 wide and a margin of 8,
    // the picture ends at 506 and right() is 505.
    EXPECT_EQ(Form.imgBanner->geometry().right() + 1 + 8, Form.width());
    // Maps the button's right edge, not its corner, so it too has to end at 506.
    EXPECT_EQ(Form.btnNo->mapTo(&Form, QPoint(Form.btnNo->width(), 0)).x() + 8, Form.width());
    EXPECT_LT(Form.btnYes->x(), Form.btnNo->x());
    EXPECT_EQ(Form.memoDeleteList->mapTo(&Form, QPoint()).x(), 8);
}

TEST_F(SweepwellForm, ListsTheFilesAndDeletesThemInListOrderWhenAskedTo)
{
    WriteFile(InData(QStringLiteral("quillon2.ini")), "[adb]\n");
    WriteFile(InData(QStringLiteral("quillon2.extras")), "extra\r\n");
    WriteFile(InData(QStringLiteral("Skiffway.ini")), "[Log]\n");
    WriteFile(InData(QStringLiteral("sub/inner.ini")), "inner");
    MessageBoxAnswerer Answerer;
    TfrmMain Form;
    Form.show();

    // Compared after sorting, since the order in which the folder is read is not fixed here. The
    // next check ties the memo's order to DeleteList instead.
    const QStringList Expected = {InData(QStringLiteral("Skiffway.ini")), InData(QStringLiteral("quillon2.extras")),
                                  InData(QStringLiteral("quillon2.ini"))};
    const QStringList Shown = MemoLines(Form);
    EXPECT_EQ(Sorted(Shown), Sorted(Expected));
    // Holds because these paths have no characters that the display form replaces. For a name with
    // a line break the two differ.
    EXPECT_EQ(Shown, Form.DeleteList());
    EXPECT_TRUE(Form.btnYes->isEnabled());

    // The banner is only a picture: a click on it changes nothing.
    QTest::mouseClick(Form.imgBanner, Qt::LeftButton);
    // Five ticks of the answerer's timer, enough for a box opened by the click to be recorded.
    QTest::qWait(50);
    EXPECT_TRUE(Answerer.Boxes().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(InData(QStringLiteral("quillon2.ini"))));

    PressYes(Form, Answerer);
    ASSERT_EQ(Answerer.Boxes().size(), 1);
    EXPECT_EQ(Answerer.Boxes()[0].Text, QStringLiteral("deleted."));
    EXPECT_EQ(Answerer.Boxes()[0].Buttons, QMessageBox::Ok);
    for (const QString &Path : Expected)
        EXPECT_FALSE(EntryExists(Path)) << Path.toStdString();
    // The subfolder was never in the list, so its file has to outlive the deletion.
    EXPECT_EQ(ReadFile(InData(QStringLiteral("sub/inner.ini"))), "inner");
    EXPECT_TRUE(QFileInfo(DataFolder()).isDir());

    // Done: the list still shows what was processed, "&Yes" stays off.
    EXPECT_FALSE(Form.btnYes->isEnabled());
    EXPECT_EQ(Form.lblDeleteList->text(), QStringLiteral("deleted &files"));
    // The memo is not filled again from the folder, which by now has no files directly in it.
    EXPECT_EQ(MemoLines(Form), Shown);

    QTest::mouseClick(Form.btnNo, Qt::LeftButton);
    EXPECT_FALSE(Form.isVisible());
}

TEST_F(SweepwellForm, AnEmptyFolderOrOneWithOnlySubfoldersLeavesYesDisabled)
{
    // Both rounds share one data folder, so the order matters: the bare folder has to come first,
    // before "sub" is added. Making the folder again in the second round succeeds because mkpath
    // accepts an existing one.
    for (bool WithSubfolder : {false, true}) {
        MakeDataFolder();
        if (WithSubfolder)
            WriteFile(InData(QStringLiteral("sub/inner.ini")), "inner");
        TfrmMain Form;
        EXPECT_TRUE(Form.memoDeleteList->toPlainText().isEmpty()) << WithSubfolder;
        EXPECT_FALSE(Form.btnYes->isEnabled()) << WithSubfolder;
    }
    EXPECT_EQ(ReadFile(InData(QStringLiteral("sub/inner.ini"))), "inner");
}

TEST_F(SweepwellForm, AFileThatCannotBeDeletedStaysAndTheRestGo)
{
    for (const char *Name : {"a.ini", "b.ini", "c.ini"})
        WriteFile(InData(QString::fromLatin1(Name)), Name);
    MessageBoxAnswerer Answerer;
    TfrmMain Form;
    // Guards the indexes 0 to 2 used below. The order is left open, so the test picks the middle
    // entry of whatever list it gets.
    ASSERT_EQ(Form.DeleteList().size(), 3);
    // Another program puts a folder where a listed file was: that entry cannot be deleted.
    const QString Held = Form.DeleteList()[1];
    // The swap comes after the form has read the folder, so "&Yes" works on a list that no longer
    // matches the disk.
    ASSERT_TRUE(QFile::remove(Held));
    WriteFile(Held + QStringLiteral("/inside"), "inside");

    PressYes(Form, Answerer);
    // The box says the same whether or not an entry stayed behind.
    EXPECT_EQ(Answerer.Boxes().last().Text, QStringLiteral("deleted."));
    EXPECT_FALSE(EntryExists(Form.DeleteList()[0]));
    EXPECT_EQ(ReadFile(Held + QStringLiteral("/inside")), "inside");
    EXPECT_FALSE(EntryExists(Form.DeleteList()[2]));
}

TEST_F(SweepwellForm, AFileInAFolderWithoutWritePermissionStays)
{
    if (IsRoot())
        GTEST_SKIP() << "root may delete files from a folder without write permission";
    WriteFile(InData(QStringLiteral("quillon2.ini")), "held");
    MessageBoxAnswerer Answerer;
    TfrmMain Form;
    ASSERT_TRUE(Form.btnYes->isEnabled());
    // Locked only after the form has listed the file, so the listing succeeds and only the removal
    // fails.
    ASSERT_TRUE(QFile::setPermissions(DataFolder(), QFile::ReadOwner | QFile::ExeOwner));
    PressYes(Form, Answerer);
    // Restored before the checks, so the temporary folder can be cleared when the test ends.
    QFile::setPermissions(DataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Answerer.Boxes().last().Text, QStringLiteral("deleted."));
    EXPECT_EQ(ReadFile(InData(QStringLiteral("quillon2.ini"))), "held");
    // The button goes off after one run even though the file is still there. Another try takes a
    // new window.
    EXPECT_FALSE(Form.btnYes->isEnabled());
}

TEST_F(SweepwellForm, SymbolicLinksGoAsLinksAndWhatTheyPointToStays)
{
    const QString Outside = Home() + QStringLiteral("/outside");
    WriteFile(Outside + QStringLiteral("/target.txt"), "target");
    WriteFile(Outside + QStringLiteral("/folder/kept.txt"), "kept");
    MakeDataFolder();
    ASSERT_TRUE(QFile::link(Outside + QStringLiteral("/target.txt"), InData(QStringLiteral("to-file"))));
    ASSERT_TRUE(QFile::link(Outside + QStringLiteral("/folder"), InData(QStringLiteral("to-folder"))));
    MessageBoxAnswerer Answerer;
    TfrmMain Form;
    // The expected list is written in sorted order: "to-file" comes before "to-folder" because "i"
    // sorts before "o".
    EXPECT_EQ(Sorted(MemoLines(Form)),
              QStringList({InData(QStringLiteral("to-file")), InData(QStringLiteral("to-folder"))}));

    PressYes(Form, Answerer);
    EXPECT_FALSE(EntryExists(InData(QStringLiteral("to-file"))));
    EXPECT_FALSE(EntryExists(InData(QStringLiteral("to-folder"))));
    // The link is gone but its target is not, so the removal acted on the entry itself.
    EXPECT_EQ(ReadFile(Outside + QStringLiteral("/target.txt")), "target");
    EXPECT_EQ(ReadFile(Outside + QStringLiteral("/folder/kept.txt")), "kept");
}

TEST_F(SweepwellForm, ANameWithALineBreakIsOneLineAndOnlyThatFileGoes)
{
    // Were the memo's lines the list, this name would ask to delete "victim" in the
    // current folder as well.
    const QString Odd = InData(QStringLiteral("odd\nvictim"));
    WriteFile(Odd, "odd");
    const QString Victim = Home() + QStringLiteral("/victim");
    WriteFile(Victim, "victim");
    const QString OldCurrent = QDir::currentPath();
    // The current folder belongs to the whole process. It moves to where "victim" lies, so a
    // relative path taken from the second half of the name would really hit that file.
    ASSERT_TRUE(QDir::setCurrent(Home()));
    MessageBoxAnswerer Answerer;
    {
        TfrmMain Form;
        EXPECT_EQ(MemoLines(Form), QStringList{InData(QStringLiteral("odd\uFFFDvictim"))});
        PressYes(Form, Answerer);
    }
    // Put back for the tests that follow, once the inner block has destroyed the form.
    QDir::setCurrent(OldCurrent);
    EXPECT_FALSE(EntryExists(Odd));
    EXPECT_EQ(ReadFile(Victim), "victim");
}

TEST_F(SweepwellForm, AMissingFolderIsReportedAndTheWindowCloses)
{
    MessageBoxAnswerer Answerer;
    TfrmMain Form;
    Form.show();
    // Waits instead of checking at once, so it does not matter whether the box opens during show()
    // or later from the event loop.
    ASSERT_TRUE(WaitUntil([&] { return !Answerer.Boxes().isEmpty(); }));
    EXPECT_EQ(Answerer.Boxes()[0].Text, QStringLiteral("not found date files"));
    EXPECT_EQ(Answerer.Boxes()[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(Answerer.Boxes()[0].Buttons, QMessageBox::Ok);
    EXPECT_TRUE(WaitUntil([&] { return !Form.isVisible(); }));
    EXPECT_FALSE(Form.btnYes->isEnabled());
    // The folder is never made here.
    EXPECT_FALSE(QFileInfo::exists(DataFolder()));
    // Creating the data folder would also have made this parent, so even a half-made path is
    // noticed.
    EXPECT_FALSE(QFileInfo::exists(Home() + QStringLiteral("/Brindlecott")));
}

TEST_F(SweepwellForm, AMissingFolderEndsTheProgram)
{
    // The program's own loop: it returns once the box is answered and the window closed.
    MessageBoxAnswerer Answerer;
    // Tells a timeout from a normal end. If the window never closed, exec() would block for good,
    // so the guard leaves the loop after ten seconds with code 1 instead of 0.
    bool GaveUp = false;
    QTimer Guard;
    Guard.setSingleShot(true);
    QObject::connect(&Guard, &QTimer::timeout, [&] {
        GaveUp = true;
        QApplication::exit(1);
    });
    Guard.start(10000);
    TfrmMain Form;
    Form.show();
    // Nothing in the test ends the loop on the good path. The answerer closes the box, the window
    // closes, and Qt leaves the loop with 0 when the last window is gone.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(GaveUp);
    ASSERT_EQ(Answerer.Boxes().size(), 1);
    EXPECT_EQ(Answerer.Boxes()[0].Text, QStringLiteral("not found date files"));
}

TEST_F(SweepwellForm, ARunningProgramWritesItsSettingsAgainWhenItEnds)
{
    MessageBoxAnswerer Answerer;
    {
        // A program that started earlier holds its settings in memory until it ends.
        TIniManager Running;
        Running.SetADBPath(QStringLiteral("/opt/sdk/platform-tools/adb"));
        // Puts the file on disk now, so the form finds it when it reads the folder.
        Running.Save();
        WriteFile(InData(QStringLiteral("Skiffway.ini")), "[Log]\nFontSize=12\n");
        const QString Ini = Running.IniFileName();
        // Makes sure that the settings object writes into the very folder the window clears.
        // Otherwise the checks below would prove nothing.
        ASSERT_EQ(Ini, InData(QStringLiteral("quillon2.ini")));

        // Declared after Running and so destroyed before it: the window is gone by the time
        // Running's destructor writes the settings.
        TfrmMain Form;
        ASSERT_TRUE(Form.DeleteList().contains(Ini));
        PressYes(Form, Answerer);
        EXPECT_FALSE(EntryExists(Ini));
        EXPECT_FALSE(EntryExists(InData(QStringLiteral("Skiffway.ini"))));
        // Deleting the file leaves the value in memory untouched, and that value is what gets
        // written at the end of this block.
        EXPECT_EQ(Running.ADBPath(), QStringLiteral("/opt/sdk/platform-tools/adb"));
    }
    // It ended: its file is back with what it held; the other program's file stays gone.
    EXPECT_TRUE(ReadFile(InData(QStringLiteral("quillon2.ini"))).contains("/opt/sdk/platform-tools/adb"));
    EXPECT_FALSE(EntryExists(InData(QStringLiteral("Skiffway.ini"))));
    TIniManager Next;
    EXPECT_EQ(Next.ADBPath(), QStringLiteral("/opt/sdk/platform-tools/adb"));
    // Next only reads the file back. Left on, its destructor would write the settings once more,
    // as Running's did.
    Next.SetSaveOnDestroy(false);
}

TEST(SweepwellBanner, LoadsTheFirstIconThatRendersElseAPaintedOne)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Svg = Dir.filePath(QStringLiteral("quillon2.svg"));
    {
        QFile File(Svg);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // A plain red square, so a single pixel is enough to tell this picture from the painted
        // one.
        File.write("<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32'>"
                   "<rect width='32' height='32' fill='#ff0000'/></svg>");
    }
    const QString Broken = Dir.filePath(QStringLiteral("broken.svg"));
    {
        QFile File(Broken);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write("not an image");
    }
    const QString Missing = Dir.filePath(QStringLiteral("missing.svg"));

    // The first two candidates fail in different ways, one by being absent and one by existing
    // without being an image. Both have to be skipped to reach the SVG.
    const QImage FromFile = LoadBannerPixmap({Missing, Broken, Svg}, 32).toImage();
    ASSERT_EQ(FromFile.size(), QSize(32, 32));
    EXPECT_EQ(FromFile.pixelColor(16, 16), QColor(Qt::red));

    const QImage Placeholder = PaintPlaceholderIcon(32).toImage();
    const QImage Fallback = LoadBannerPixmap({Missing, Broken}, 32).toImage();
    ASSERT_EQ(Fallback.size(), QSize(32, 32));
    // A desktop theme may have an icon of this name, which could then be used instead of the
    // painted one. In that case only the size above is checked.
    if (QIcon::fromTheme(QStringLiteral("quillon2")).isNull()) {
        EXPECT_EQ(Fallback, Placeholder);
    }
    // A point near the left edge at half height, so the painted icon has to reach almost the full
    // width and not just have the right size.
    EXPECT_NE(Placeholder.pixelColor(3, 16).alpha(), 0);
}

TEST_F(SweepwellForm, Screenshot)
{
    WriteFile(InData(QStringLiteral("quillon2.ini")), "[adb]\n");
    WriteFile(InData(QStringLiteral("quillon2.extras")), "a\r\n");
    WriteFile(InData(QStringLiteral("Skiffway.ini")), "[Log]\n");
    WriteFile(InData(QStringLiteral("sub/inner.ini")), "inner");
    TfrmMain Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    const QImage Shot = Form.grab().toImage();
    // grab() returns device pixels. At a ratio of 2 the image is 1028 by 484, and dividing brings
    // it back to the window's 514 by 242.
    EXPECT_EQ(Shot.size() / Shot.devicePixelRatio(), QSize(514, 242));
    // Saved in the current folder and not in the temporary one, so the picture is still there
    // after the test.
    EXPECT_TRUE(Shot.save(QDir::current().filePath(QStringLiteral("sweepwell_list.png"))));
}
