#include "IniSkiffway.h"
#include "uIniManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniSkiffwayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FFolder = FDir.filePath(QStringLiteral("config/Brindlecott/androidQuillon"));
    }

    QString IniPath() const { return FFolder + QStringLiteral("/Skiffway.ini"); }

    void WriteIni(const QByteArray &ABytes) const
    {
        QDir().mkpath(FFolder);
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(ABytes), ABytes.size());
    }

    QByteArray ReadIni() const
    {
        QFile file(IniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
    QString FFolder;
};

TEST_F(IniSkiffwayTest, AFirstRunMakesTheFolderAndTheFileWithTheDesignedSize)
{
    EXPECT_EQ(GetSkiffwayIniFileName(FFolder), IniPath());
    EXPECT_TRUE(QFileInfo(FFolder).isDir());
    EXPECT_FALSE(QFileInfo::exists(IniPath()));
    // Reading alone writes nothing.
    EXPECT_EQ(ReadMemoFontSize(FFolder), 12);
    EXPECT_FALSE(QFileInfo::exists(IniPath()));

    InitMemoFontSize(9, FFolder);
    EXPECT_EQ(ReadIni(), QByteArray("[frmSkiffway]\nMemoFontSize=9\n"));
    EXPECT_EQ(ReadMemoFontSize(FFolder), 9);
    // Later starts keep what the user chose.
    WriteMemoFontSize(15, FFolder);
    InitMemoFontSize(9, FFolder);
    EXPECT_EQ(ReadMemoFontSize(FFolder), 15);
}

TEST_F(IniSkiffwayTest, AnExistingFileWithoutTheEntryIsLeftAloneByInit)
{
    const QByteArray other("; kept\r\n[Other]\r\nx=1\r\n");
    WriteIni(other);
    InitMemoFontSize(9, FFolder);
    EXPECT_EQ(ReadIni(), other);
    EXPECT_EQ(ReadMemoFontSize(FFolder), 12);
    // A write adds only its own section and keeps the file's line ends.
    WriteMemoFontSize(10, FFolder);
    EXPECT_EQ(ReadIni(), other + "\r\n[frmSkiffway]\r\nMemoFontSize=10\r\n");
}

TEST_F(IniSkiffwayTest, ValuesAreStoredUnboundedAndNonNumbersReadAsTwelve)
{
    for (int size : {-5, 0, 1, 400, 2147483647}) {
        WriteMemoFontSize(size, FFolder);
        EXPECT_EQ(ReadMemoFontSize(FFolder), size);
    }
    for (const char *value : {"", "big", "12.5", "99999999999"}) {
        WriteIni(QByteArray("[frmSkiffway]\nMemoFontSize=") + value + "\n");
        EXPECT_EQ(ReadMemoFontSize(FFolder), 12) << value;
    }
}

TEST_F(IniSkiffwayTest, AStepIsWrittenAtOnceAndAtomically)
{
    WriteMemoFontSize(12, FFolder);
    {
        const auto file = OpenSkiffwayIniFile(FFolder);
        file->Ini().WriteInteger(SkiffwayIniSection, MemoFontSizeKey, 13);
        // Still the old file while the object is open.
        EXPECT_EQ(ReadIni(), QByteArray("[frmSkiffway]\nMemoFontSize=12\n"));
    }
    EXPECT_EQ(ReadMemoFontSize(FFolder), 13);
    EXPECT_EQ(QDir(FFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Skiffway.ini")});
}

TEST_F(IniSkiffwayTest, ARefusedWriteThrowsAndLeavesTheWayItWas)
{
    // A folder where the file should be: nothing can be renamed over it.
    QDir().mkpath(IniPath());
    EXPECT_THROW(WriteMemoFontSize(14, FFolder), EIniFileError);
    EXPECT_TRUE(QFileInfo(IniPath()).isDir());
    EXPECT_EQ(ReadMemoFontSize(FFolder), 12);
}

TEST_F(IniSkiffwayTest, TheDefaultFolderIsTheSuitesDataFolder)
{
    const QString config = FDir.filePath(QStringLiteral("xdg"));
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    EXPECT_EQ(GetSkiffwayIniFileName(), config + QStringLiteral("/Brindlecott/androidQuillon/Skiffway.ini"));
    InitMemoFontSize(11);
    EXPECT_EQ(ReadMemoFontSize(), 11);
    EXPECT_TRUE(QFileInfo::exists(config + QStringLiteral("/Brindlecott/androidQuillon/Skiffway.ini")));
}

// The shared file: the APK and aapt paths come back at the next start when they named files.
TEST_F(IniSkiffwayTest, ThePathsOfTheLastRunComeBack)
{
    const QString apk = FDir.filePath(QStringLiteral("apks/été app.apk"));
    const QString aapt = FDir.filePath(QStringLiteral("sdk/build-tools/30.0.0/aapt"));
    const QString adb = FDir.filePath(QStringLiteral("sdk/platform-tools/adb"));
    for (const QString &path : {apk, aapt, adb}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        TIniManager ini(FFolder);
        ini.SetADBPath(adb);
        EXPECT_EQ(InitialAaptPath(ini), aapt); // nothing stored: found beside adb
        StoreSkiffwayPaths(ini, aapt, apk);
    }
    {
        TIniManager ini(FFolder);
        EXPECT_EQ(ini.ApkFileName(), apk);
        EXPECT_EQ(ini.AAPTPath(), aapt);
        EXPECT_EQ(InitialAaptPath(ini), aapt);
        // Paths that name no file leave the stored ones.
        StoreSkiffwayPaths(ini, FDir.filePath(QStringLiteral("typo/aapt")), QString());
    }
    TIniManager ini(FFolder);
    ini.SetSaveOnDestroy(false);
    EXPECT_EQ(ini.ApkFileName(), apk);
    EXPECT_EQ(ini.AAPTPath(), aapt);
    // A stored aapt that has gone is not shown, and adb's SDK holds no other.
    QFile::remove(aapt);
    EXPECT_EQ(InitialAaptPath(ini), QString());
}

} // namespace

namespace {

TEST_F(IniSkiffwayTest, FontSizeStepsAreStoredAtOnce)
{
    InitMemoFontSize(10, FFolder);
    EXPECT_EQ(StepMemoFontSize(0, FFolder), 10);
    EXPECT_EQ(StepMemoFontSize(+1, FFolder), 11);
    EXPECT_EQ(StepMemoFontSize(+1, FFolder), 12);
    EXPECT_EQ(StepMemoFontSize(-3, FFolder), 9);
    EXPECT_EQ(ReadIni(), QByteArray("[frmSkiffway]\nMemoFontSize=9\n"));
    // "Default": the designed size minus the current one.
    EXPECT_EQ(StepMemoFontSize(10 - 9, FFolder), 10);
    WriteMemoFontSize(2147483647, FFolder);
    EXPECT_EQ(StepMemoFontSize(+1, FFolder), 2147483647);
}

} // namespace
