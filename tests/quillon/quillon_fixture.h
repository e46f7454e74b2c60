#pragma once

#include "uCommonActioniModule.h"
#include "uDisplayLogLineList.h"
#include "uIniManager.h"
#include "uLogGrid.h"
#include "uDropDownEdit.h"
#include "uFilterRules.h"
#include "uMain.h"
#include "uStatusBarArea.h"

#include "TestWait.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QAction>
#include <QStackedWidget>
#include <QSplitter>
#include <QProgressBar>
#include "uMemo.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillon_test {

// Lets the loop run for a while (lines on their way, idle passes).
inline void Pump(int AMs)
{
    // The loop runs for the whole time given, as no condition ends it sooner; queued calls and
    // timers are served meanwhile.
    QEventLoop Loop;
    QTimer::singleShot(AMs, &Loop, &QEventLoop::quit);
    Loop.exec();
}

// The texts of the status bars a window shows now, top to bottom.
inline QStringList StatusTexts(const QWidget &AWindow)
{
    // A window without a status bar area gives an empty list. Visibility is asked relative to the
    // window, so a label counts even if the window itself is not on screen.
    QStringList Texts;
    if (QWidget *Area = TStatusBarArea::Find(&AWindow))
        for (QLabel *Label : Area->findChildren<QLabel *>(QStringLiteral("StatusBarLabel")))
            if (Label->isVisibleTo(&AWindow))
                Texts << Label->text();
    return Texts;
}

// The index is used as milliseconds: 1234 gives 05:00:01.234 with the ids 1002 and 2001. The time
// repeats after 60000 lines, the message number does not.
inline QString ThreadtimeLine(int AIndex, char ALevel = 'I', const QString &AApp = QStringLiteral("TestApp"))
{
    return QStringLiteral("12-31 05:00:%1.%2  %3  %4 %5 %6: message number %7")
        .arg(AIndex / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(AIndex % 1000, 3, 10, QLatin1Char('0'))
        .arg(1000 + AIndex % 7)
        .arg(2000 + AIndex % 3)
        .arg(QLatin1Char(ALevel))
        .arg(AApp)
        .arg(AIndex);
}

// Of the three devices listed one is unauthorized, and OpenWindow waits for two by default.
inline const char *const DefaultScenario = R"(Two devices and a session that streams the log file and waits.

@@ devices
List of devices attached
emulator-5554	device
R58M12345	device
0123456789ABCDEF	unauthorized

@@ -s emulator-5554 shell getprop
[ro.boot.serialno]: [EMULATOR31X2X10X0]
[ro.build.version.release]: [12]
[ro.product.model]: [sdk_gphone64_x86_64]

@@ -s R58M12345 shell getprop
[ro.boot.serialno]: [R58M12345]
[ro.build.version.release]: [9]
[ro.product.model]: [SM-G960F]

@@ -s * logcat -v threadtime
!stream logcat.txt then=wait

@@ -s * logcat -c

@@ *
!stderr error: unknown command
!exit 1
)";

// A window on a fresh settings folder whose adb is the stand-in.
class QuillonWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here skips the test's body, yet TearDown still runs; resetting pointers that
        // were never filled is harmless.
        ASSERT_TRUE(Dir.isValid());
        WriteScenario(DefaultScenario);
        WriteLog(200);
        // A child process inherits these, so they have to be set before the window starts its
        // first adb.
        qputenv("FAKEADB_SCENARIO", ScenarioPath().toLocal8Bit());
        qputenv("FAKEADB_RECORD", RecordPath().toLocal8Bit());
        Settings = std::make_unique<TIniManagerScope>(Dir.filePath(QStringLiteral("settings")), QSize(1280, 1024));
        Settings->Manager().SetADBPath(QStringLiteral(FAKEADB_PATH));
        // As main() does: the tools module before the main window, gone after it.
        Tools = std::make_unique<TCommonActioniModule>();
    }

    void TearDown() override
    {
        // Reverse order of creation. Dir is a member and outlives all three, so the settings
        // folder still exists while they go.
        Window.reset();
        Tools.reset();
        Settings.reset();
    }

    TIniManager &Ini() { return Settings->Manager(); }
    QString ScenarioPath() const { return Dir.filePath(QStringLiteral("fakeadb.scenario")); }
    QString RecordPath() const { return Dir.filePath(QStringLiteral("fakeadb.record")); }

    void WriteScenario(const QString &AText)
    {
        QFile File(ScenarioPath());
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(AText.toUtf8());
    }

    void WriteLog(int ACount, const std::function<QString(int)> &ALine = {})
    {
        QFile File(Dir.filePath(QStringLiteral("logcat.txt")));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray Bytes;
        // Without a line function the lines are ThreadtimeLine(0) up to ACount - 1.
        for (int i = 0; i < ACount; ++i)
            Bytes += (ALine ? ALine(i) : ThreadtimeLine(i)).toUtf8() + "\n";
        File.write(Bytes);
    }

    QStringList Record() const
    {
        QFile File(RecordPath());
        if (!File.open(QIODevice::ReadOnly))
            return {};
        // Skipping empty parts drops the piece after the last line end, so the size is the number
        // of recorded lines.
        return QString::fromUtf8(File.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString ReadPidFile() const
    {
        QFile File(Dir.filePath(QStringLiteral("logcat.pid")));
        if (!File.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(File.readAll()).trimmed();
    }

    // Creates the window and waits for its first device reload.
    TfrmMain &OpenWindow(int AExpectedDevices = 2)
    {
        Window = std::make_unique<TfrmMain>();
        // All three must hold at once: a filled combo box alone does not show that the reload has
        // ended.
        const bool Loaded = WaitUntil([&] {
            return Window->Controls().cmbbxMachines->count() == AExpectedDevices &&
                   Window->Controls().btnReload->isEnabled() && Window->DeviceList().size() == AExpectedDevices;
        });
        // ASSERT_TRUE needs a function returning void, so a wait that fails is reported and the
        // test goes on with the window as it is.
        EXPECT_TRUE(Loaded) << "devices: " << Window->Controls().cmbbxMachines->count();
        return *Window;
    }

    // Needs OpenWindow first, as Window is null until then.
    int Rows() const { return Window->Controls().GridLog->RowCount(); }

    QTemporaryDir Dir;
    std::unique_ptr<TIniManagerScope> Settings;
    std::unique_ptr<TCommonActioniModule> Tools;
    std::unique_ptr<TfrmMain> Window;
};

} // namespace quillon_test
