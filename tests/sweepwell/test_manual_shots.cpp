// The pictures of Sweepwell for the user manual (manual/images), taken from the real window
// over a temporary settings folder. Written only when QUILLON_SCREENSHOT_DIR names a folder;
// scripts/make-manual-screenshots.sh runs them into the manual.
#include "sweepwell_fixture.h"
#include "ShotFiles.h"

#include "uSweepwellMain.h"

#include "TestWait.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

using namespace sweepwell;
using namespace sweepwell_test;

namespace {

class ManualShotsSweepwell : public DataFolderTest {
protected:
    void SetUp() override
    {
        if (ShotDir().isEmpty())
            GTEST_SKIP() << "set QUILLON_SCREENSHOT_DIR to write the manual's pictures";
        DataFolderTest::SetUp();
        // A home folder of a fixed name: the same picture each run.
        FHomeCopy = QDir::temp().filePath(QStringLiteral("home-dev/.config"));
        QDir(FHomeCopy).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(FHomeCopy));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FHomeCopy));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(QApplication::style()->standardPalette());
        // What a few days of Quillon and Skiffway leave behind.
        WriteFile(Data(QStringLiteral("quillon2.ini")),
                  "[adb]\nPath=/usr/lib/android-sdk/platform-tools/adb\n[Style]\nName=Default\n"
                  "[Filter]\nAppName=example.notes\n");
        WriteFile(Data(QStringLiteral("Skiffway.ini")), "[Log]\nFontSize=10\n");
        WriteFile(Data(QStringLiteral("quillon2.extras")), "[Highlight]\nText=+NotesSync\n");
    }
    void TearDown() override
    {
        DataFolderTest::TearDown();
        if (!FHomeCopy.isEmpty())
            QDir(QDir::temp().filePath(QStringLiteral("home-dev"))).removeRecursively();
    }
    QString Data(const QString &AName) const
    {
        return FHomeCopy + QStringLiteral("/Brindlecott/androidQuillon/") + AName;
    }

    QString FHomeCopy;
};

} // namespace

TEST_F(ManualShotsSweepwell, ListAndDeleted)
{
    TfrmMain Form;
    Form.show();
    ASSERT_TRUE(WaitUntil([&] { return Form.isVisible() && Form.btnYes->isEnabled(); }));
    QCoreApplication::processEvents();
    SaveShot(Form.grab().toImage(), QStringLiteral("sweepwell.png"));

    // "deleted." over the window, where the desktop centres it.
    bool Saved = false;
    QTimer Timer;
    Timer.setInterval(10);
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        for (QWidget *Widget : QApplication::topLevelWidgets()) {
            auto *Box = qobject_cast<QMessageBox *>(Widget);
            if (!Box || !Box->isVisible() || Saved)
                continue;
            Saved = true;
            QCoreApplication::processEvents();
            QImage Image = Form.grab().toImage();
            const QPixmap BoxPicture = Box->grab();
            QPainter Painter(&Image);
            const QRect Place(
                QPoint((Image.width() - BoxPicture.width()) / 2, (Image.height() - BoxPicture.height()) / 2),
                BoxPicture.size());
            Painter.drawPixmap(Place.topLeft(), BoxPicture);
            // The desktop's frame, which a headless screen does not draw.
            Painter.setPen(QColor(0x80, 0x80, 0x80));
            Painter.drawRect(Place.adjusted(-1, -1, 0, 0));
            Painter.end();
            SaveShot(Image, QStringLiteral("sweepwell-deleted.png"));
            Box->done(QMessageBox::Ok);
        }
    });
    Timer.start();
    Form.btnYes->click();
    ASSERT_TRUE(WaitUntil([&] { return Saved && !Form.btnYes->isEnabled(); }));
    Timer.stop();
    EXPECT_FALSE(EntryExists(Data(QStringLiteral("quillon2.ini"))));
}
