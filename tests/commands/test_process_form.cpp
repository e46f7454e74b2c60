#include "TestWait.h"
#include "process_fixtures.h"
#include "test_support.h"
#include "uProcessForm.h"
#include "uProcessGrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// Holds adb calls until the test lets them go.
class TGate {
public:
    void Open()
    {
        // The flag changes under the mutex, so a waiter cannot see it false and then miss the
        // notification. Nothing resets it: once the gate is open, later Wait() calls return at
        // once.
        std::lock_guard lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(FMutex);
        // The predicate covers spurious wake-ups and the case where Open() ran before Wait().
        FChanged.wait(lock, [this] { return FOpen; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FOpen = false;
};

// Reads through the view's own model, so the cells come in the order and selection the user sees,
// after filtering and sorting.
QStringList Column(const TProcessGrid &AGrid, int ACol)
{
    QStringList cells;
    for (int row = 0; row < AGrid.model()->rowCount(); ++row)
        cells << AGrid.model()->index(row, ACol).data().toString();
    return cells;
}

class ProcessFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(FDir.isValid());
        FScenario = FDir.filePath(QStringLiteral("fakeadb.scenario"));
        // The two listings differ in length, 4 processes against 5, so a row count tells which one
        // filled the grid. Both texts go into a single arg() call, so a percent sign in the first
        // listing cannot be taken for a place marker.
        WriteScenario(QStringLiteral("@@ -s dev1 shell ps -A\n%1\n@@ -s dev1 shell ps\n%2\n@@ *\n!exit 1\n")
                          .arg(kToyboxListing.trimmed(), kToolboxListing.trimmed()));
        // Set before any window opens, because a child process gets the environment as it is when
        // it starts.
        qputenv("FAKEADB_SCENARIO", FScenario.toLocal8Bit());
        qputenv("FAKEADB_RECORD", FDir.filePath(QStringLiteral("fakeadb.record")).toLocal8Bit());
        FOwner.resize(800, 600);
        FOwner.show();
    }

    void TearDown() override
    {
        if (TProcessForm *form = TProcessForm::Instance())
            form->close();
        // A running reload may still use the scenario and record files, so it has to end before
        // the variables are unset and FDir removes the folder.
        EXPECT_TRUE(WaitUntil([] { return TProcessForm::RunningReloads() == 0; }));
        QCoreApplication::processEvents();
        // processEvents() alone can leave deferred deletes pending. Sending them here destroys the
        // closed window now, so Instance() does not hand it to the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv("FAKEADB_SCENARIO");
        qunsetenv("FAKEADB_RECORD");
    }

    // Replaces the whole scenario, including the one from SetUp(), so a test must list each
    // command it expects to succeed. The file is closed on return, which flushes the text before
    // adb is started.
    void WriteScenario(const QString &AText)
    {
        QFile file(FScenario);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(AText.toUtf8());
    }

    TProcessForm *Open(const QString &ADevice = QStringLiteral("dev1"))
    {
        // The wait is for the earlier count, not for zero, so Open() also works while another
        // reload is held back. With one blocked reload, before is 1 and the wait ends when the
        // count is 1 again.
        const int before = TProcessForm::RunningReloads();
        TProcessForm *form = CreateProcessForm(&FOwner, QStringLiteral(FAKEADB_PATH), ADevice,
                                               [this](const QString &APID) { FShownPIDs << APID; });
        EXPECT_TRUE(WaitUntil([before] { return TProcessForm::RunningReloads() == before; }));
        // Delivers what is still queued when the count drops, so the caller finds the result
        // already in the grid.
        QCoreApplication::processEvents();
        return form;
    }

    QTemporaryDir FDir;
    QString FScenario;
    QMainWindow FOwner;
    // PIDs handed to the callback from Open(), in call order.
    QStringList FShownPIDs;
};

} // namespace

TEST_F(ProcessFormTest, ShowsTheDeviceProcessesInPsOrder)
{
    TProcessForm *form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Processes"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form->Grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("PID"));
    EXPECT_EQ(form->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Process"));
    EXPECT_EQ(Column(*form->Grid(), 0).join(u','), QStringLiteral("1,100,900,23456"));
    // The names are not in alphabetical order (com.Example.Mail would come before init), so this
    // also shows that no sort by name is applied at first.
    EXPECT_EQ(Column(*form->Grid(), 1).join(u','), QStringLiteral("init,[kthreadd],system_server,com.Example.Mail"));
    const auto pidAlign = form->Grid()->model()->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    const auto nameAlign = form->Grid()->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
    EXPECT_TRUE(pidAlign.testFlag(Qt::AlignRight));
    EXPECT_TRUE(nameAlign.testFlag(Qt::AlignLeft));
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("NotifierOverlay")), nullptr);
}

TEST_F(ProcessFormTest, OldDevicesFallBackToPlainPs)
{
    // Here ps -A answers with a header and no process, which must lead to the second command. Its
    // lines end in CRLF, and the exact comparison below fails if a carriage return stays on a
    // name. The last name contains a blank and must not be cut there.
    WriteScenario(QStringLiteral("@@ -s old shell ps -A\n%1\n@@ -s old shell ps\n!eol crlf\n%2\n@@ *\n!exit 1\n")
                      .arg(kHeaderOnly.trimmed(), kToolboxListing.trimmed()));
    TProcessForm *form = Open(QStringLiteral("old"));
    EXPECT_EQ(Column(*form->Grid(), 1).join(u','),
              QStringLiteral("/init,kthreadd,system_server,com.example.app,/system/bin/media server"));
}

TEST_F(ProcessFormTest, AdbFailureGivesAnEmptyGrid)
{
    // This device matches neither ps entry of the scenario, so the catch-all entry answers with
    // exit code 1.
    TProcessForm *form = Open(QStringLiteral("unknown"));
    EXPECT_EQ(form->Grid()->model()->rowCount(), 0);
    // A missing adb program too.
    form->SetTarget(FDir.filePath(QStringLiteral("no-such-adb")), QStringLiteral("dev1"));
    form->StartReloading();
    EXPECT_TRUE(WaitUntil([] { return TProcessForm::RunningReloads() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Grid()->model()->rowCount(), 0);
}

TEST_F(ProcessFormTest, FiltersAsTheUserTypes)
{
    TProcessForm *form = Open();
    // The keys arrive one by one without Enter, so the filter has to follow each text change.
    // Typing SYS finds system_server, and example finds com.Example.Mail, so case is ignored both
    // ways.
    QTest::keyClicks(form->EditFilter, QStringLiteral("SYS"));
    EXPECT_EQ(Column(*form->Grid(), 1).join(u','), QStringLiteral("system_server"));
    form->EditFilter->clear();
    QTest::keyClicks(form->EditFilter, QStringLiteral("example"));
    EXPECT_EQ(Column(*form->Grid(), 1).join(u','), QStringLiteral("com.Example.Mail"));
    form->EditFilter->clear();
    EXPECT_EQ(form->Grid()->model()->rowCount(), 4);
}

TEST_F(ProcessFormTest, ReloadKeepsTheFilterAndReopeningClearsIt)
{
    TProcessForm *form = Open();
    form->EditFilter->setText(QStringLiteral("system"));
    form->ActionReload->trigger();
    EXPECT_TRUE(WaitUntil([] { return TProcessForm::RunningReloads() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->EditFilter->text(), QStringLiteral("system"));
    EXPECT_EQ(Column(*form->Grid(), 1).join(u','), QStringLiteral("system_server"));

    // The window is still open, so the same object comes back, now with an empty filter and all 4
    // rows.
    TProcessForm *again = Open();
    EXPECT_EQ(again, form);
    EXPECT_TRUE(again->EditFilter->text().isEmpty());
    EXPECT_EQ(again->Grid()->model()->rowCount(), 4);
}

TEST_F(ProcessFormTest, SortsByHeaderClickAndByMenuUntilTheNextReload)
{
    // The listing order 100, 99, x differs from both sorted orders, so each step below shows a
    // visible change. Sorted as text, 100 would come before 99; the expected x,99,100 needs a
    // numeric comparison that puts a PID that is no number first.
    WriteScenario(QStringLiteral("@@ -s dev1 shell ps -A\nH\nu 100 1 2 3 w 0 S zeta\nu 99 1 2 3 w 0 S Alpha\n"
                                 "u x 1 2 3 w 0 S beta\n@@ *\n!exit 1\n"));
    TProcessForm *form = Open();
    QHeaderView *header = form->Grid()->horizontalHeader();
    // Mouse events of a header go to its viewport. The point lies 5 pixels inside the section,
    // because a press right at a section border can start a resize instead of a sort.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    EXPECT_EQ(Column(*form->Grid(), 0).join(u','), QStringLiteral("x,99,100"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(Column(*form->Grid(), 1).join(u','), QStringLiteral("Alpha,beta,zeta"));
    form->ActionSortByPID->trigger();
    EXPECT_EQ(Column(*form->Grid(), 0).join(u','), QStringLiteral("x,99,100"));
    form->ActionSortByProcess->trigger();
    EXPECT_EQ(Column(*form->Grid(), 1).join(u','), QStringLiteral("Alpha,beta,zeta"));

    // A reload drops the sort and brings back the order of the listing.
    form->StartReloading();
    EXPECT_TRUE(WaitUntil([] { return TProcessForm::RunningReloads() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Column(*form->Grid(), 0).join(u','), QStringLiteral("100,99,x"));
}

TEST_F(ProcessFormTest, CopiesTheCurrentCellAndShowsItsPid)
{
    TProcessForm *form = Open();
    EXPECT_FALSE(form->ActionCopyCellText->isEnabled());
    EXPECT_FALSE(form->ActionShowPID->isEnabled());
    // With no current cell the action is disabled, and triggering a disabled QAction emits
    // nothing, so the callback must not run.
    form->ActionShowPID->trigger();
    EXPECT_TRUE(FShownPIDs.isEmpty());

    form->Grid()->setCurrentIndex(form->Grid()->model()->index(2, 1));
    EXPECT_TRUE(form->ActionCopyCellText->isEnabled());
    EXPECT_TRUE(form->ActionShowPID->isEnabled());
    form->ActionCopyCellText->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("system_server"));
    // Copying takes the text of the current cell itself, so the PID column gives 100 where the
    // cell before gave a name.
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(1, 0));
    form->ActionCopyCellText->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("100"));

    // The current cell is in the name column, yet the callback must get the PID of that row.
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(3, 1));
    form->ActionShowPID->trigger();
    EXPECT_EQ(FShownPIDs, QStringList{QStringLiteral("23456")});

    // The filtered view decides which process a row is.
    form->EditFilter->setText(QStringLiteral("mail"));
    // Row 0 of the filtered view is row 3 of the full list. Looking the row up in the unfiltered
    // list would give PID 1 instead of 23456.
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(0, 1));
    form->ActionShowPID->trigger();
    EXPECT_EQ(FShownPIDs.last(), QStringLiteral("23456"));
}

TEST_F(ProcessFormTest, OverlayCoversTheWindowWhileAdbRuns)
{
    TProcessForm *form = Open();
    // The lambda holds its own shared pointer, so the gate lives as long as a blocked call may use
    // it, even if the test has ended early.
    auto gate = std::make_shared<TGate>();
    form->SetAdbRunner([gate](const QStringList &) {
        gate->Wait();
        return kToolboxListing;
    });
    form->StartReloading();
    // No events are processed in between, so StartReloading() itself has to put the overlay up
    // before it returns.
    const QWidget *overlay = form->findChild<QWidget *>(QStringLiteral("NotifierOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    const auto *caption = form->findChild<QLabel *>(QStringLiteral("NotifierCaption"));
    const auto *message = form->findChild<QLabel *>(QStringLiteral("NotifierMessage"));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Please wait !"));
    EXPECT_EQ(message->text(), QStringLiteral("Executing adb ..."));
    // The old 4 rows stay in the grid until the new result of 5 rows arrives.
    EXPECT_EQ(form->Grid()->model()->rowCount(), 4);

    gate->Open();
    EXPECT_TRUE(WaitUntil([] { return TProcessForm::RunningReloads() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("NotifierOverlay")), nullptr);
    EXPECT_EQ(form->Grid()->model()->rowCount(), 5);
}

TEST_F(ProcessFormTest, OverlappingReloadsApplyInTheOrderTheyFinish)
{
    TProcessForm *form = Open();
    // Two gates let the test finish the later reload first.
    auto first = std::make_shared<TGate>();
    auto second = std::make_shared<TGate>();
    form->SetAdbRunner([first](const QStringList &) {
        first->Wait();
        return kToolboxListing;
    });
    form->StartReloading();
    // Changing the runner does not affect the reload already started: that one still waits on the
    // first gate and delivers its 5 rows at the end.
    form->SetAdbRunner([second](const QStringList &) {
        second->Wait();
        return QStringLiteral("H\nu 7 a b c d e S only\n");
    });
    form->StartReloading();
    // Each running reload has an overlay of its own, and its end removes just one of them.
    EXPECT_EQ(form->findChildren<QWidget *>(QStringLiteral("NotifierOverlay")).size(), 2);

    second->Open();
    EXPECT_TRUE(WaitUntil([] { return TProcessForm::RunningReloads() == 1; }));
    // The count may drop before the result is applied, so the row count is waited for separately.
    EXPECT_TRUE(WaitUntil([&] { return form->Grid()->model()->rowCount() == 1; }));
    EXPECT_EQ(form->findChildren<QWidget *>(QStringLiteral("NotifierOverlay")).size(), 1);
    first->Open();
    // The reload started first ends last, and its result replaces the newer one: the grid goes
    // from 1 row to 5.
    EXPECT_TRUE(WaitUntil([&] { return form->Grid()->model()->rowCount() == 5; }));
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("NotifierOverlay")), nullptr);
}

TEST_F(ProcessFormTest, AReloadThatEndsAfterTheWindowClosedDeliversNothing)
{
    TProcessForm *form = Open();
    auto gate = std::make_shared<TGate>();
    form->SetAdbRunner([gate](const QStringList &) {
        gate->Wait();
        return QStringLiteral("H\nu 7 a b c d e S late\n");
    });
    form->StartReloading();
    // QPointer turns null when the window is destroyed. After that the raw pointer form must not
    // be used.
    QPointer<TProcessForm> closed(form);
    form->close();
    // Closing only schedules the deletion, so it is carried out here while the adb call is still
    // blocked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(TProcessForm::Instance(), nullptr);

    // A new window opened meanwhile must not get the old window's result either.
    TProcessForm *fresh = Open();
    ASSERT_NE(fresh, nullptr);
    // The old reload ends only now, with the new window in place. If its result went there, the
    // grid would show the single name late.
    gate->Open();
    EXPECT_TRUE(WaitUntil([] { return TProcessForm::RunningReloads() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(Column(*fresh->Grid(), 1).join(u','), QStringLiteral("init,[kthreadd],system_server,com.Example.Mail"));
}

TEST_F(ProcessFormTest, ProcessColumnFillsTheRemainingWidth)
{
    TProcessForm *form = Open();
    TProcessGrid *grid = form->Grid();
    EXPECT_TRUE(WaitUntil([&] { return grid->columnWidth(1) > grid->columnWidth(0); }));
    // The two columns together leave 2 pixels of the viewport free. With a viewport of 300 and a
    // PID column of 60, the process column is 238 wide.
    EXPECT_EQ(grid->columnWidth(1), grid->viewport()->width() - 2 - grid->columnWidth(0));
    form->resize(900, 480);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(1), grid->viewport()->width() - 2 - grid->columnWidth(0));
}

TEST_F(ProcessFormTest, ADeviceIdWithBlanksStaysOneArgument)
{
    // Only the exact device id gets a listing. An id split at the blank would fall to the
    // catch-all entry and leave the grid empty.
    WriteScenario(QStringLiteral("@@ -s odd id shell ps -A\n%1\n@@ *\n!exit 1\n").arg(kToyboxListing.trimmed()));
    TProcessForm *form = Open(QStringLiteral("odd id"));
    EXPECT_EQ(form->Grid()->model()->rowCount(), 4);
    QFile record(FDir.filePath(QStringLiteral("fakeadb.record")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // The record puts quotes around the argument with the blank. It holds a single line, so plain
    // ps is not run when ps -A has listed processes.
    EXPECT_EQ(QString::fromUtf8(record.readAll()), QStringLiteral("-s \"odd id\" shell ps -A\n"));
}
