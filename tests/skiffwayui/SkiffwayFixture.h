#pragma once

#include "IniSkiffway.h"
#include "TestWait.h"
#include "uApkFixtures.h"
#include "uCommonActioniModule.h"
#include "uIniManager.h"
#include "uMemo.h"
#include "uSkiffwayForm.h"
#include "uSkiffwayTask.h"
#include "uUserFolders.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds these overloads by argument-dependent lookup, so a failed comparison prints
// readable text instead of the elements of a container.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
    *AOut << '"' << AText.toStdString() << '"';
}
inline void PrintTo(const QStringList &AList, std::ostream *AOut)
{
    *AOut << "{";
    for (const QString &Text : AList)
        *AOut << "\n  \"" << Text.toStdString() << '"';
    *AOut << "\n}";
}

// The install and start entries of DeviceScenario, and Install and Start below, spell this serial
// out; change them together.
inline const QString kSerial = QStringLiteral("emulator-5554");

// One attached device; install and start answer as a device does.
inline QString DeviceScenario(const QStringList &ASerials = {kSerial}, const QString &AInstallBody = QString())
{
    QString S = QStringLiteral("Skiffway's adb calls\n@@ devices\nList of devices attached\n");
    for (const QString &Serial : ASerials)
        S += Serial + QStringLiteral("\tdevice\n");
    S += QStringLiteral("\n");
    // One arg call fills all three %1 marks. For emulator-5554 the model becomes "Model
    // emulator-5554", which the device list then shows with release 12.
    for (const QString &Serial : ASerials)
        S += QStringLiteral("@@ -s %1 shell getprop\n[ro.product.model]: [Model %1]\n[ro.build.version.release]: [12]\n"
                            "[ro.boot.serialno]: [SERIAL%1]\n\n")
                 .arg(Serial);
    // A custom body must end with its own newline, because the text after it supplies the blank
    // line before the next entry. An empty body means success. The last entry, "@@ *", answers
    // other calls with an error and exit code 1.
    S += QStringLiteral("@@ -s emulator-5554 install -r *\n") +
         (AInstallBody.isEmpty() ? QStringLiteral("Performing Streamed Install\nSuccess\n") : AInstallBody) +
         QStringLiteral("\n@@ -s emulator-5554 shell am start *\n"
                        "Starting: Intent { act=android.intent.action.MAIN cmp=com.example.later/.Second }\n\n"
                        "@@ *\n!stderr unexpected call\n!exit 1\n");
    return S;
}

// Skiffway's window as the program makes it: the settings and Skiffway.ini in a temporary
// profile, the tools module, the adb stand-in as adb, Debian's aapt.
class SkiffwayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        // This has to come before GetUserDataFolder below, or the settings would be those of the
        // person running the tests.
        qputenv("XDG_CONFIG_HOME", FDir.filePath(QStringLiteral("config")).toUtf8());
        qputenv("FAKEADB_SCENARIO", Path(QStringLiteral("fakeadb.scenario")).toUtf8());
        qputenv("FAKEADB_RECORD", Path(QStringLiteral("fakeadb.record")).toUtf8());
        SetScenario(DeviceScenario());
        QApplication::setApplicationName(QStringLiteral("Skiffway"));
        // Tests close the window and go on; by default Qt quits the application when its last
        // window closes.
        QApplication::setQuitOnLastWindowClosed(false);
        FSettings = std::make_unique<TIniManagerScope>(GetUserDataFolder());
        FTools = std::make_unique<TCommonActioniModule>();
        IniManager()->SetADBPath(QStringLiteral(FAKEADB_PATH));
        IniManager()->SetAAPTPath(FixtureAaptPath());
    }

    void TearDown() override
    {
        // Reverse order of creation, and while the environment still names the temporary folders.
        FWindow.reset();
        FTools.reset();
        FSettings.reset();
        qunsetenv("FAKEADB_SCENARIO");
        qunsetenv("FAKEADB_RECORD");
        // qgetenv returns an empty array for an unset variable too, so empty is put back as unset.
        if (FOldConfig.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FOldConfig);
    }

    QString Path(const QString &AName) const { return FDir.filePath(AName); }

    void SetScenario(const QString &AText) const { WriteFile(QStringLiteral("fakeadb.scenario"), AText.toUtf8()); }

    // Creates missing parent folders and replaces an existing file. A failed open is reported
    // without ending the test, and the path is returned either way.
    QString WriteFile(const QString &AName, const QByteArray &ABytes, bool AExecutable = false) const
    {
        const QString P = Path(AName);
        QDir().mkpath(QFileInfo(P).path());
        QFile F(P);
        if (!F.open(QIODevice::WriteOnly | QIODevice::Truncate))
            ADD_FAILURE() << "cannot write " << P.toStdString();
        F.write(ABytes);
        F.close();
        if (AExecutable)
            F.setPermissions(F.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return P;
    }

    // What reached adb, one command line per call.
    QStringList Calls() const
    {
        QFile F(Path(QStringLiteral("fakeadb.record")));
        // No record file means that no call has been made since the start or the last ClearCalls,
        // not an error.
        if (!F.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(F.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    void ClearCalls() const { QFile::remove(Path(QStringLiteral("fakeadb.record"))); }

    // A real APK from the fixtures' manifests, in a folder with blanks and non-ASCII letters.
    QString BuildApk(const QString &AManifest)
    {
        const QString Apk = Path(QStringLiteral("Téléchargements/my app ") + AManifest + QStringLiteral(".apk"));
        EXPECT_EQ(BuildFixtureApk(AManifest, Apk), QString());
        return Apk;
    }

    // The window, shown, after its first device load.
    TfrmSkiffway &Open(const QStringList &AArguments = {})
    {
        // On a second call the new window is built before the old one is destroyed, and references
        // to the old one are no longer valid. Tests that need the old window gone first reset
        // FWindow themselves.
        FWindow = std::make_unique<TfrmSkiffway>(AArguments);
        FWindow->show();
        EXPECT_TRUE(WaitUntil([&] { return Loaded(); })) << "the first device load did not end";
        return *FWindow;
    }
    // The recorded "devices" call tells a finished load from one that has not begun. Before
    // waiting for a reload, call ClearCalls, or the old record satisfies this at once.
    bool Loaded() const
    {
        return FWindow && Calls().contains(QStringLiteral("devices")) && FWindow->ComboBoxTargetDevice->isEnabled() &&
               StatusBarText().isEmpty();
    }

    // The texts of the status bars shown now, top down.
    QStringList StatusBarText() const
    {
        // findChildren does not look at visibility: a hidden label of this name would count as
        // well.
        QStringList Texts;
        if (FWindow)
            for (QLabel *Label : FWindow->findChildren<QLabel *>(QStringLiteral("StatusBarLabel")))
                Texts << Label->text();
        return Texts;
    }

    // Blank lines are kept, so expected lists hold an empty QString for each. Needs an open
    // window.
    QStringList LogLines() const { return FWindow->MemoLog->toPlainText().split(u'\n'); }

    bool WaitIdle(int AMs = 20000) const
    {
        // Call this after the click that starts a task; with nothing running yet it returns at
        // once.
        return WaitUntil([&] { return !FWindow->DOSExecuting() && StatusBarText().isEmpty(); }, AMs);
    }

    // The serial the APK fixtures expect in every adb call.
    static QString Install(const QString &AApk)
    {
        return QStringLiteral("-s emulator-5554 install -r \"%1\"").arg(AApk);
    }
    static QString Start(const QString &AComponent)
    {
        return QStringLiteral("-s emulator-5554 shell am start -a android.intent.action.MAIN -n ") + AComponent;
    }

    // Declared first and so destroyed last, after the objects that use files in it.
    QTemporaryDir FDir;
    QByteArray FOldConfig;
    std::unique_ptr<TIniManagerScope> FSettings;
    std::unique_ptr<TCommonActioniModule> FTools;
    std::unique_ptr<TfrmSkiffway> FWindow;
};

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body, not
// in a helper, where the test would carry on.
#define SKIP_WITHOUT_AAPT()                                                                                            \
    if (!FixturesAvailable())                                                                                          \
    GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed"
