#include "uAAPTUtils.h"
#include "uApkFixtures.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uFiles.h"
#include "uUserFolders.h"
#include "uSkiffwayCommands.h"
#include "uSkiffwayTask.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TManifestCase {
    const char *Manifest;
    const char *Package;
    const char *Activity;
};

std::ostream &operator<<(std::ostream &AStream, const TManifestCase &ACase)
{
    return AStream << ACase.Manifest;
}

const TManifestCase kManifestCases[] = {
    {"later_main", "com.example.later", ".Second"},
    {"alias_first", "com.example.alias", ".Shortcut"},
    {"two_main", "com.example.two", ".One"},
    {"no_activity", "com.example.empty", ""},
    {"no_main", "com.example.nomain", ""},
    // A service's MAIN action after an activity without one is not that activity's.
    {"service_main", "com.example.service", ".Launcher"},
    {"inner_class", "com.example.inner", ".Outer$Inner"},
    {"shell_alias", "com.example.shell",
     ".Evil;touch pwned1;$(touch pwned2) 'q' \"d\" b`touch pwned3` && touch pwned4 | x"},
    // aapt prints a backslash as \\ and a line feed as \n; the name is the real one.
    {"escapes_alias", "com.example.escapes", ".Back\\slash\nNew line"},
};

// Every APK lives in a folder with blanks and non-ASCII letters: the path must reach aapt whole.
class RealApkTest : public ::testing::TestWithParam<TManifestCase> {
protected:
    void SetUp() override
    {
        if (!FixturesAvailable())
            GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
        ASSERT_TRUE(FDir.isValid());
        FApk = FDir.filePath(QStringLiteral("Mes applis été/my app ñ.apk"));
        ASSERT_EQ(BuildFixtureApk(QString::fromUtf8(GetParam().Manifest), FApk), QString());
    }

    TLunchParam Expected() const
    {
        return {QString::fromUtf8(GetParam().Package), QString::fromUtf8(GetParam().Activity)};
    }

    QTemporaryDir FDir;
    QString FApk;
};

TEST_P(RealApkTest, TheManifestDumpGivesPackageAndFirstMainActivity)
{
    QString dump;
    RunProgramCaptured(FixtureAaptPath(), AaptDumpManifestArguments(FApk), dump);
    ASSERT_TRUE(dump.contains(QStringLiteral("E: manifest"))) << dump.toStdString();
    EXPECT_EQ(GetLaunchParam(dump), Expected());
    EXPECT_EQ(GetPackageName(dump), Expected().PackageName);
    EXPECT_EQ(GetMainActivityName(dump), Expected().ActivityName);
}

TEST_P(RealApkTest, TheListingHoldsTheSameManifest)
{
    const QString listing = ListApkContents(FixtureAaptPath(), FApk);
    EXPECT_TRUE(listing.contains(QStringLiteral("AndroidManifest.xml")));
    EXPECT_TRUE(listing.contains(QStringLiteral("Android manifest:")));
    EXPECT_EQ(GetLaunchParam(listing), Expected());
}

TEST_P(RealApkTest, WindowsLineEndsGiveTheSameResult)
{
    QString dump = DumpFixtureManifest(FApk);
    dump.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The escaped line feed of escapes_alias is no line end of the dump: the name stays.
    EXPECT_EQ(GetLaunchParam(dump), Expected());
}

INSTANTIATE_TEST_SUITE_P(Manifests, RealApkTest, ::testing::ValuesIn(kManifestCases));

class DumpTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!FixturesAvailable())
            GTEST_SKIP() << "Debian's aapt or framework-res.apk is not installed";
        ASSERT_TRUE(FDir.isValid());
    }

    QString Dump(const char *AManifest)
    {
        const QString apk = FDir.filePath(QString::fromUtf8(AManifest) + QStringLiteral(".apk"));
        EXPECT_EQ(BuildFixtureApk(QString::fromUtf8(AManifest), apk), QString());
        return DumpFixtureManifest(apk);
    }

    QTemporaryDir FDir;
};

// aapt refuses to build a manifest whose package attribute is in capitals, so the dump is
// changed afterwards: the package pattern ignores case, the activity patterns do not.
TEST_F(DumpTextTest, LetterCaseCountsForActivitiesOnly)
{
    const QString dump = Dump("later_main");
    QString capitals = dump;
    capitals.replace(QStringLiteral("A: package="), QStringLiteral("A: PACKAGE="));
    EXPECT_EQ(GetLaunchParam(capitals), (TLunchParam{QStringLiteral("com.example.later"), QStringLiteral(".Second")}));
    capitals.replace(QStringLiteral("E: activity"), QStringLiteral("E: ACTIVITY"));
    EXPECT_EQ(GetMainActivityName(capitals), QString());
    QString attribute = dump;
    attribute.replace(QStringLiteral("A: android:name"), QStringLiteral("A: ANDROID:NAME"));
    EXPECT_EQ(GetMainActivityName(attribute), QString());
}

TEST_F(DumpTextTest, BlocksEndWithTheirElement)
{
    const QStringList blocks = SplitActivityBlocks(Dump("service_main"));
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[0].startsWith(QStringLiteral("      E: activity (line=")));
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("\".Plain\"")));
    EXPECT_FALSE(blocks[0].contains(QStringLiteral("service")));
    EXPECT_EQ(FindMainActivityBlock(blocks), blocks[1]);
    EXPECT_EQ(ExtractActivityName(blocks[1]), QStringLiteral(".Launcher"));
    // The last block runs to the end of its element, which is the end of the dump here.
    EXPECT_TRUE(blocks[1].endsWith(QStringLiteral("(Raw: \"android.intent.category.LAUNCHER\")\n")));
}

TEST_F(DumpTextTest, BlocksOfActivitiesAndAliasesInManifestOrder)
{
    const QStringList blocks = SplitActivityBlocks(Dump("alias_first"));
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("E: activity-alias")));
    EXPECT_EQ(ExtractActivityName(blocks[0]), QStringLiteral(".Shortcut"));
    EXPECT_EQ(ExtractActivityName(blocks[1]), QStringLiteral(".Real"));
    EXPECT_EQ(FindMainActivityBlock(blocks), blocks[0]);
}

// An activity whose name is a resource reference has no quoted name of its own; the MAIN
// action's name below it must not be taken for it.
TEST_F(DumpTextTest, ANameThatIsNoTextGivesNoActivity)
{
    QString dump = Dump("later_main");
    dump.replace(QStringLiteral("A: android:name(0x01010003)=\".Second\" (Raw: \".Second\")"),
                 QStringLiteral("A: android:name(0x01010003)=@0x7f010000"));
    EXPECT_EQ(GetMainActivityName(dump), QString());
    EXPECT_EQ(GetPackageName(dump), QStringLiteral("com.example.later"));
}

} // namespace
