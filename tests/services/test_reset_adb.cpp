/*
 * Checks that ResetADB runs kill-server and then start-server in the background, with an overlay
 * over the window and its menu off until the completion callback. FakeAdb plays a scripted
 * scenario and records its calls, so order and failures can be set up without a real server.
 * ResetADB returns before the work is done, so the tests wait for a condition before they check
 * the outcome.
 */
#include "uResetADB.h"

#include "FakeAdbFixture.h"
#include "uCapturedRun.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Finds the overlay by its object name; nullptr means none is up, which the tests use as the sign
// that it has been removed.
QWidget *Overlay(QWidget &AForm)
{
    return AForm.findChild<QWidget *>(QStringLiteral("NotifierOverlay"));
}

QStringList OverlayTexts(QWidget &AForm)
{
    QStringList texts;
    if (QWidget *o = Overlay(AForm))
        for (QLabel *l : o->findChildren<QLabel *>())
            texts << l->text();
    return texts;
}

class ResetADBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<QMainWindow>();
        // The action belongs to the form, so Menu must not be used after Form.reset().
        Menu = Form->menuBar()->addMenu(QStringLiteral("&Preference"))->menuAction();
        Form->resize(400, 300);
        Form->show();
    }
    FakeAdb Adb;
    std::unique_ptr<QMainWindow> Form;
    QAction *Menu = nullptr;
};

TEST_F(ResetADBTest, KillsThenStartsTheServerUnderTheOverlay)
{
    Adb.SetScenario(QStringLiteral("@@ kill-server\n!sleep 300\n@@ start-server\n* daemon started successfully\n"));
    bool done = false;
    ASSERT_TRUE(ResetADB(Form.get(), Adb.Path(), [&] { done = true; }));
    // Also stops on done, so a run that finishes before the overlay is seen fails at the next
    // check and does not wait for the time limit.
    ASSERT_TRUE(WaitFor([&] { return Overlay(*Form) != nullptr || done; }));
    EXPECT_FALSE(done);
    EXPECT_EQ(OverlayTexts(*Form), (QStringList{QStringLiteral("Please wait !"), QStringLiteral("Resetting adb ...")}));
    EXPECT_FALSE(Menu->isEnabled()) << "the menu is off while the overlay is up";

    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_EQ(Overlay(*Form), nullptr);
    EXPECT_TRUE(Menu->isEnabled());
    EXPECT_EQ(Adb.Calls(), (QStringList{QStringLiteral("kill-server"), QStringLiteral("start-server")}));
}

TEST_F(ResetADBTest, FailingAdbEndsTheSameWay)
{
    Adb.SetScenario(QStringLiteral("@@ *\n!stderr error: could not install *smartsocket* listener\n!exit 1\n"));
    bool done = false;
    ASSERT_TRUE(ResetADB(Form.get(), Adb.Path(), [&] { done = true; }));
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_EQ(Overlay(*Form), nullptr);
    EXPECT_TRUE(Menu->isEnabled());
    // Two calls show that start-server is still tried after kill-server has failed.
    EXPECT_EQ(Adb.Calls().size(), 2);
}

TEST_F(ResetADBTest, MissingAdbDoesNothingAtAll)
{
    bool done = false;
    // An empty path, a file that does not exist and a folder: each is refused up front, without
    // overlay, callback or adb call.
    for (const QString &path : {QString(), Adb.FilePath(QStringLiteral("missing")), Adb.Folder()}) {
        EXPECT_FALSE(ResetADB(Form.get(), path, [&] { done = true; }));
        // Lets queued work run first, so an overlay that came up late would be seen.
        QCoreApplication::processEvents();
        EXPECT_EQ(Overlay(*Form), nullptr);
        EXPECT_TRUE(Menu->isEnabled());
    }
    EXPECT_FALSE(done);
    EXPECT_TRUE(Adb.Calls().isEmpty());
}

TEST_F(ResetADBTest, NothingReachesADestroyedWindow)
{
    Adb.SetScenario(QStringLiteral("@@ kill-server\n!sleep 300\n@@ start-server\n"));
    auto alive = std::make_shared<int>(0);
    // The callback holds the shared pointer, so watch expires when ResetADB lets the callback go.
    // That tells the test the run is over although done is never set.
    std::weak_ptr<int> watch = alive;
    bool done = false;
    ASSERT_TRUE(ResetADB(Form.get(), Adb.Path(), [&done, alive] { done = true; }));
    // Drops the test's own reference; with it, watch could never expire.
    alive.reset();
    ASSERT_TRUE(WaitFor([&] { return Overlay(*Form) != nullptr; }));
    Form.reset();
    ASSERT_TRUE(WaitFor([&] { return watch.expired(); }));
    EXPECT_FALSE(done);
    // The server is started again even though the window went away during kill-server.
    EXPECT_EQ(Adb.Calls(), (QStringList{QStringLiteral("kill-server"), QStringLiteral("start-server")}));
}

// Debian's adb on a port of its own, so parallel tests and a developer's server are untouched.
TEST_F(ResetADBTest, RealAdbServerIsStarted)
{
    const TPrivateAdbServer server;
    if (!server.Usable())
        GTEST_SKIP() << "no adb installed or no free port";
    bool done = false;
    ASSERT_TRUE(ResetADB(Form.get(), server.Path(), [&] { done = true; }));
    ASSERT_TRUE(WaitFor([&] { return done; }, 60000));
    QString output;
    // "adb devices" starts a server itself when none is running and says so, so the absence of
    // that message shows the reset left one up.
    RunProgramCaptured(server.Path(), {QStringLiteral("devices")}, output);
    EXPECT_TRUE(output.contains(QStringLiteral("List of devices attached"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("daemon not running"))) << "the reset left a server running";
}

} // namespace
