// The pictures of Skiffway for the user manual (manual/images), taken from the real window
// with a real APK and the adb stand-in. Written only when QUILLON_SCREENSHOT_DIR names a
// folder; scripts/make-manual-screenshots.sh runs them into the manual.
#include "SkiffwayFixture.h"
#include "ShotFiles.h"

#include <QDir>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCursor>

namespace {

void Save(QWidget &AWidget, const QString &AName)
{
    QCoreApplication::processEvents();
    SaveShot(AWidget.grab().toImage(), AName);
}

class ManualShotsSkiffway : public SkiffwayFixture {
protected:
    void SetUp() override
    {
        if (ShotDir().isEmpty())
            GTEST_SKIP() << "set QUILLON_SCREENSHOT_DIR to write the manual's pictures";
        SkiffwayFixture::SetUp();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void TearDown() override
    {
        SkiffwayFixture::TearDown();
        if (!FProject.isEmpty())
            QDir(FProject).removeRecursively();
    }

    // The window with an APK chosen, at a size that shows the log without wasting room. The
    // APK lies where a build puts it, in a folder of a fixed name: the same picture each run.
    TfrmSkiffway &OpenWithApk()
    {
        FProject = QDir::temp().filePath(QStringLiteral("skiffway-manual"));
        QDir(FProject).removeRecursively();
        const QString Apk = FProject + QStringLiteral("/later/app/build/outputs/apk/debug/app-debug.apk");
        EXPECT_EQ(BuildFixtureApk(QStringLiteral("later_main"), Apk), QString());
        IniManager()->SetApkFileName(Apk);
        TfrmSkiffway &W = Open();
        W.resize(760, 420);
        W.UpdateActions();
        QCoreApplication::processEvents();
        return W;
    }

    QString FProject;
};

TEST_F(ManualShotsSkiffway, InstallAndLaunch)
{
    SKIP_WITHOUT_AAPT();
    TfrmSkiffway &W = OpenWithApk();
    ASSERT_TRUE(W.ButtonRun->isEnabled());
    W.ButtonRun->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(LogLines().constLast(), QStringLiteral("done."));
    W.MemoLog->moveCursor(QTextCursor::Start);
    W.ButtonRun->setFocus();
    Save(W, QStringLiteral("skiffway-install-launch.png"));
}

TEST_F(ManualShotsSkiffway, ListContents)
{
    SKIP_WITHOUT_AAPT();
    TfrmSkiffway &W = OpenWithApk();
    ASSERT_TRUE(W.ButtonListContents->isEnabled());
    W.ButtonListContents->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(W.MemoLog->toPlainText().contains(QStringLiteral("AndroidManifest.xml")));
    W.MemoLog->moveCursor(QTextCursor::Start);
    W.ButtonListContents->setFocus();
    Save(W, QStringLiteral("skiffway-list-contents.png"));
}

} // namespace
