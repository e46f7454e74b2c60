/*
 * Tests the dialog that asks for the adb path and the functions around it that store the path or
 * report a missing one. Lambdas stand in for the dialog's candidate search, file picker and URL
 * opener, so each test decides what they answer. Functions that block in a modal exec() are
 * handled by OnNextModal(), whose timer fires inside that nested event loop and acts on the window
 * found there. It therefore has to be called before the blocking function.
 */
#include "uQueryADBDialog.h"

#include "FakeAdbFixture.h"
#include "uIniManager.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The ".exe" rule of the platform applies to the texts too.
#ifdef Q_OS_WIN
const QString AdbName = QStringLiteral("adb.exe");
#else
const QString AdbName = QStringLiteral("adb");
#endif

// Runs AAction on the next modal window, from inside its exec().
void OnNextModal(std::function<void(QWidget *)> AAction)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    // The timer polls until a modal window is active. It stops before AAction runs, since AAction
    // may enter another event loop in which it would fire again. A direct delete would destroy the
    // timer, and the lambda connected to it, while both are still in use, hence deleteLater().
    QObject::connect(timer, &QTimer::timeout, [timer, AAction = std::move(AAction)] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            AAction(w);
        }
    });
    timer->start();
}

TEST(QueryADBDialog, LooksAsDesigned)
{
    TQueryADBDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Preference"));
    EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Please input path of \"%1\"").arg(AdbName));
    EXPECT_EQ(dialog.ButtonOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.ButtonCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Get Android SDK"));
    EXPECT_EQ(dialog.size(), QSize(472, 110));
    EXPECT_EQ(dialog.Edit1->actions().size(), 2) << "browse and drop-down buttons inside the edit";
}

TEST(QueryADBDialog, ShowOpensTheCandidatesAndAClickTakesOne)
{
    TQueryADBDialog dialog;
    int searches = 0;
    dialog.CandidateSource = [&] {
        ++searches;
        return QStringList{QStringLiteral("/sdk-a/platform-tools/adb"), QStringLiteral("/sdk-b/platform-tools/adb")};
    };
    dialog.SetPath(QStringLiteral("/old/adb"));
    dialog.show();
    // The list may open only after show() has returned, so the event loop has to run until it
    // appears.
    ASSERT_TRUE(WaitFor([&] { return dialog.Popup1->isVisible(); }, 5000));
    EXPECT_EQ(dialog.ListBoxPath->count(), 2);
    EXPECT_EQ(dialog.ListBoxPath->item(1)->text(), QStringLiteral("/sdk-b/platform-tools/adb"));
    EXPECT_EQ(dialog.Popup1->size(), QSize(361, 97));
    // The bottom left corner of the edit in screen coordinates, where the list should hang.
    const QPoint underEdit = dialog.Edit1->mapToGlobal(QPoint(0, dialog.Edit1->height()));
    // The platform may shift a popup by its frame; it still opens right under the edit.
    EXPECT_LE((dialog.Popup1->pos() - underEdit).manhattanLength(), 8);

    QListWidgetItem *item = dialog.ListBoxPath->item(1);
    // visualItemRect() gives viewport coordinates, so the click has to go to the viewport and not
    // to the list widget.
    QTest::mouseClick(dialog.ListBoxPath->viewport(), Qt::LeftButton, {},
                      dialog.ListBoxPath->visualItemRect(item).center());
    EXPECT_FALSE(dialog.Popup1->isVisible());
    EXPECT_EQ(dialog.Path(), QStringLiteral("/sdk-b/platform-tools/adb"));

    // Built anew at each show.
    dialog.hide();
    dialog.show();
    // The second show() must ask the source again and replace the old entries: the count stays 2
    // and does not grow to 4.
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(dialog.ListBoxPath->count(), 2);
}

// Enter on the highlighted candidate does what a click does.
TEST(QueryADBDialog, EnterOnAHighlightedCandidateFillsTheEdit)
{
    TQueryADBDialog dialog;
    dialog.CandidateSource = [] {
        return QStringList{QStringLiteral("/sdk-a/platform-tools/adb"), QStringLiteral("/sdk-b/platform-tools/adb")};
    };
    dialog.SetPath(QStringLiteral("/old/adb"));
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.Popup1->isVisible() && dialog.ListBoxPath->hasFocus(); }, 5000));
    // Through the popup's window, as the keyboard reaches it.
    QWindow *popup = dialog.Popup1->windowHandle();
    ASSERT_NE(popup, nullptr);
    // The list's focus highlights its first row without selecting it.
    ASSERT_EQ(dialog.ListBoxPath->currentRow(), 0);
    // Row 0 is only highlighted here, and Enter must still take it in place of the old path.
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(dialog.Popup1->isVisible());
    EXPECT_EQ(dialog.Path(), QStringLiteral("/sdk-a/platform-tools/adb"));

    dialog.DropDownEditButton1->trigger();
    ASSERT_TRUE(dialog.Popup1->isVisible());
    // The list has two rows, so two Down keys end on row 1 whether the highlight starts on no row
    // or on the first.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    ASSERT_EQ(dialog.ListBoxPath->currentRow(), 1);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_FALSE(dialog.Popup1->isVisible());
    EXPECT_EQ(dialog.Path(), QStringLiteral("/sdk-b/platform-tools/adb"));
    EXPECT_TRUE(dialog.isVisible()) << "Enter in the list does not close the dialog";
}

// With no stored path the first candidate is filled in, so a new user only presses OK.
TEST(QueryADBDialog, AnEmptyPathGetsTheFirstCandidate)
{
    const QStringList candidates{QStringLiteral("/running/adb"), QStringLiteral("/on-path/adb")};
    // The first round has no stored path and gets /running/adb; in the second, /kept/adb must
    // survive although there are candidates.
    for (const QString &stored : {QString(), QStringLiteral("/kept/adb")}) {
        TQueryADBDialog dialog;
        dialog.CandidateSource = [&] { return candidates; };
        dialog.SetPath(stored);
        dialog.show();
        ASSERT_TRUE(WaitFor([&] { return dialog.Popup1->isVisible(); }, 5000));
        EXPECT_EQ(dialog.Path(), stored.isEmpty() ? candidates.first() : stored);
    }
    // With neither a stored path nor a candidate, the edit simply stays empty.
    TQueryADBDialog none;
    none.CandidateSource = [] { return QStringList(); };
    none.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(none.Path(), QString());
}

TEST(QueryADBDialog, NoCandidatesKeepTheDropDownClosedUntilAsked)
{
    TQueryADBDialog dialog;
    dialog.CandidateSource = [] { return QStringList(); };
    dialog.show();
    QCoreApplication::processEvents();
    // That something does not open cannot be waited for, so two rounds of events give a posted
    // opening the chance to happen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.Popup1->isVisible());
    dialog.DropDownEditButton1->trigger();
    EXPECT_TRUE(dialog.Popup1->isVisible());
    EXPECT_EQ(dialog.Popup1->width(), dialog.Edit1->width());
    EXPECT_EQ(dialog.ListBoxPath->count(), 0);
    // A click with nothing selected closes the list and leaves the edit alone.
    dialog.SetPath(QStringLiteral("typed"));
    // Called directly, because an empty list has no item to click.
    dialog.ListBoxPathClick();
    EXPECT_FALSE(dialog.Popup1->isVisible());
    EXPECT_EQ(dialog.Path(), QStringLiteral("typed"));
}

TEST(QueryADBDialog, BrowseAndSdkButtons)
{
    TQueryADBDialog dialog;
    dialog.CandidateSource = [] { return QStringList(); };
    QString offered;
    QString picked = QStringLiteral("/picked/adb");
    // The lambda reads picked by reference, so changing that variable later changes the answer of
    // the next browse. An empty answer means cancelled and must leave the edit as it is.
    dialog.BrowseFile = [&](QWidget *, const QString &current) {
        offered = current;
        return picked;
    };
    QStringList opened;
    dialog.OpenUrl = [&](const QString &url) { opened << url; };
    dialog.SetPath(QStringLiteral("/old/adb"));

    dialog.EllipsesEditButton1->trigger();
    EXPECT_EQ(offered, QStringLiteral("/old/adb"));
    EXPECT_EQ(dialog.Path(), QStringLiteral("/picked/adb"));
    picked.clear(); // cancelled file dialog
    dialog.EllipsesEditButton1->trigger();
    EXPECT_EQ(dialog.Path(), QStringLiteral("/picked/adb"));

    dialog.Button1->click();
    ASSERT_EQ(opened.size(), 1);
    const QUrl url(opened[0]);
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(url.path(), QStringLiteral("/studio/index.html"));
}

TEST(QueryADBPath, OkGivesTheEditEvenEmptyCancelKeepsTheCurrent)
{
    QString path;
    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TQueryADBDialog *>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Path(), QStringLiteral("/cur/adb"));
        d->Popup1->hide();
        // An empty edit is a valid answer to OK: the call returns true and path becomes empty,
        // without falling back to the current path.
        d->SetPath(QString());
        d->ButtonOk->click();
    });
    EXPECT_TRUE(QueryADBPath(QStringLiteral("/cur/adb"), path));
    EXPECT_EQ(path, QString());

    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TQueryADBDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->Popup1->hide();
        d->SetPath(QStringLiteral("/typed/but/cancelled"));
        d->ButtonCancel->click();
    });
    EXPECT_FALSE(QueryADBPath(QStringLiteral("/cur/adb"), path));
    // The first call left path empty, so this value was written by the cancelled call: it reports
    // the current path and drops the typed one.
    EXPECT_EQ(path, QStringLiteral("/cur/adb"));
}

TEST(QueryADBPath, OkStoresAndSavesTheSettings)
{
    QTemporaryDir folder;
    TIniManager settings(folder.path());
    // Changes the value in memory only; the check after Cancel relies on no settings file having
    // been written by then.
    settings.SetADBPath(QStringLiteral("/cur/adb"));

    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TQueryADBDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->Popup1->hide();
        d->ButtonCancel->click();
    });
    EXPECT_EQ(QueryAndStoreADBPath(settings), QStringLiteral("/cur/adb"));
    EXPECT_FALSE(QFileInfo::exists(settings.IniFileName())) << "Cancel stores nothing";

    OnNextModal([](QWidget *w) {
        auto *d = qobject_cast<TQueryADBDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->Popup1->hide();
        d->SetPath(QStringLiteral("/new sdk/adb"));
        d->ButtonOk->click();
    });
    EXPECT_EQ(QueryAndStoreADBPath(settings), QStringLiteral("/new sdk/adb"));
    EXPECT_EQ(settings.ADBPath(), QStringLiteral("/new sdk/adb"));
    // A second manager on the same folder knows only what is on disk, so it proves the save
    // happened while the first one was still alive.
    TIniManager reread(folder.path());
    EXPECT_EQ(reread.ADBPath(), QStringLiteral("/new sdk/adb")) << "saved at once";
}

// Closes the next dialog with OK holding APath (or with Cancel), then records the text of the
// message box that follows, if any.
void AnswerDialogThenBox(const std::optional<QString> &APath, QString &ABoxText, bool ABoxExpected = true)
{
    // ABoxText is captured by reference and filled later, from inside the tested call, so the
    // caller's string must outlive that call.
    OnNextModal([APath, &ABoxText, ABoxExpected](QWidget *w) {
        auto *d = qobject_cast<TQueryADBDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->Popup1->hide();
        if (ABoxExpected) {
            // The handler for the box has to be in place before the button click, since the box
            // opens inside the tested function with no test code running in between. The click
            // follows without a return to the event loop, so the new timer cannot mistake this
            // dialog for the box.
            OnNextModal([&ABoxText](QWidget *b) {
                auto *box = qobject_cast<QMessageBox *>(b);
                ASSERT_NE(box, nullptr);
                ABoxText = box->text();
                box->button(QMessageBox::Ok)->click();
            });
        }
        // No value means Cancel, while an empty string means OK with an empty edit; the two lead
        // to different stored paths.
        if (APath) {
            d->SetPath(*APath);
            d->ButtonOk->click();
        } else {
            d->ButtonCancel->click();
        }
    });
}

TEST(SetADBPathFromDialog, ErrorBoxUnlessThePathExists)
{
    FakeAdb adb;
    QTemporaryDir folder;
    TIniManager settings(folder.path());

    QString box;
    // Nothing is stored yet, so Cancel leaves an empty path, and the box shows empty quotes.
    AnswerDialogThenBox(std::nullopt, box);
    EXPECT_FALSE(SetADBPathFromDialog(settings)) << "first start, Cancel";
    EXPECT_EQ(box, QStringLiteral("\"\" was not found."));

    // Cleared so that the text of the previous box cannot satisfy the next check.
    box.clear();
    settings.SetADBPath(QStringLiteral("/before/adb"));
    AnswerDialogThenBox(QString(), box);
    EXPECT_FALSE(SetADBPathFromDialog(settings)) << "OK with an empty edit";
    EXPECT_EQ(box, QStringLiteral("\"\" was not found."));
    // Read through a new manager, so the empty path has replaced /before/adb on disk as well.
    EXPECT_EQ(TIniManager(folder.path()).ADBPath(), QString()) << "the empty path is stored and saved";

    box.clear();
    // No box is expected, so no second handler is set up; one left waiting would act on the next
    // modal window of a later test.
    AnswerDialogThenBox(adb.Path(), box, false);
    // A box here would block: the test would hang rather than pass.
    EXPECT_TRUE(SetADBPathFromDialog(settings));
    EXPECT_EQ(settings.ADBPath(), adb.Path());
}

TEST(CheckADBPath, AsksOnlyWhenTheFileIsMissing)
{
    FakeAdb adb;
    int queries = 0;
    // For an existing file the result is false, and neither a box nor the query appears.
    EXPECT_FALSE(CheckADBPath(adb.Path(), [&] { ++queries; }));
    EXPECT_EQ(queries, 0);

    // Three ways to have no file: an empty path, a name that does not exist, and a folder, which
    // exists but is not a file.
    for (const QString &path : {QString(), adb.FilePath(QStringLiteral("missing")), adb.Folder()}) {
        QString shownText;
        bool queriedAfterBox = false;
        OnNextModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            box->button(QMessageBox::Ok)->click();
        });
        // The query looks at whether the box text has already been recorded, which proves the
        // order box first, then query.
        EXPECT_TRUE(CheckADBPath(path, [&] { queriedAfterBox = !shownText.isEmpty(); }));
        EXPECT_EQ(shownText, QStringLiteral("Please input path of \"%1\".\r\n\"%1\" is in the "
                                            "\"platform-tools\" forlder of \"android SDK\"")
                                 .arg(AdbName));
        EXPECT_TRUE(queriedAfterBox) << "the query follows the box";
    }
}

TEST(ADBPathNotFound, MessageAndBox)
{
    EXPECT_EQ(ADBPathNotFoundMessage(QString()), QStringLiteral("\"\" was not found."));
    // A place marker inside the path has to come out unchanged, so the path must not go through a
    // further substitution.
    EXPECT_EQ(ADBPathNotFoundMessage(QStringLiteral("/x/%1/adb")), QStringLiteral("\"/x/%1/adb\" was not found."));
    QString text;
    OnNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        // This box is an error, unlike the information box that CheckADBPath() shows before it
        // asks.
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Ok)->click();
    });
    ShowADBPathNotFound(QStringLiteral("/gone/adb"));
    EXPECT_EQ(text, QStringLiteral("\"/gone/adb\" was not found."));
}

} // namespace
