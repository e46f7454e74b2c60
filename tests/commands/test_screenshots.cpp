/*
 * Renders the find dialog, the format dialog and the process window into PNG files and checks only
 * that each could be saved. The process window is taken filled, filtered and in the middle of a
 * reload, with lambdas in place of adb to supply or hold back the listing.
 */
#include "process_fixtures.h"
#include "ShotFiles.h"
#include "uFindDialog.h"
#include "uProcessForm.h"
#include "uProcessGrid.h"
#include "uQueryFormatType.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

// Pictures of the dialogs and the process window for a person to look at; written
// only when QUILLON_SCREENSHOT_DIR names a folder.
namespace {

bool Save(QWidget &AWidget, const QString &AName)
{
    // Lets pending layout and show events run first, so the picture has the final geometry.
    QCoreApplication::processEvents();
    return AWidget.grab().save(QDir(ShotDir()).filePath(AName));
}

} // namespace

TEST(Screenshots, DialogsAndProcessWindow)
{
    if (ShotDir().isEmpty())
        GTEST_SKIP() << "QUILLON_SCREENSHOT_DIR not set";
    QMainWindow owner;
    owner.resize(800, 600);
    owner.show();

    auto *find = new TFindDialog(&owner);
    find->SetOptions(TFindOption::frDown | TFindOption::frSelectLine);
    find->show();
    find->SetFindText(QStringLiteral("ActivityManager"));
    find->adjustSize();
    EXPECT_TRUE(Save(*find, QStringLiteral("find_dialog.png")));
    find->close();

    TfrmQueryFormatType format(&owner);
    format.show();
    EXPECT_TRUE(Save(format, QStringLiteral("copy_as_dialog.png")));
    format.close();

    // The program does not exist, so the reload at opening yields no processes. It has to end
    // before the next one starts, or its empty result could replace the prepared listing.
    TProcessForm *form = CreateProcessForm(&owner, QStringLiteral("/nonexistent/adb"), QStringLiteral("dev1"), {});
    while (TProcessForm::RunningReloads() > 0)
        QTest::qWait(5);
    QCoreApplication::processEvents();
    // section() drops the first line of the second listing, so the joined text has one header at
    // the top.
    form->SetAdbRunner([](const QStringList &) { return kToyboxListing + kToolboxListing.section(u'\n', 1); });
    form->StartReloading();
    while (TProcessForm::RunningReloads() > 0)
        QTest::qWait(5);
    QCoreApplication::processEvents();
    form->Grid()->setCurrentIndex(form->Grid()->model()->index(2, 1));
    EXPECT_TRUE(Save(*form, QStringLiteral("process_window.png")));
    form->EditFilter->setText(QStringLiteral("SYSTEM"));
    EXPECT_TRUE(Save(*form, QStringLiteral("process_window_filtered.png")));

    // The overlay while adb runs.
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    // The lambda refers to local variables, so the last wait loop must see the reload end before
    // they go out of scope.
    form->SetAdbRunner([&](const QStringList &) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return release; });
        return QString();
    });
    form->StartReloading();
    EXPECT_TRUE(Save(*form, QStringLiteral("process_window_reloading.png")));
    {
        // Without this release the blocked call, and with it the wait loop below, would never end.
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    while (TProcessForm::RunningReloads() > 0)
        QTest::qWait(5);
    QCoreApplication::processEvents();
    form->close();
}
