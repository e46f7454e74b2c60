#include "uAAPTUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An SDK in a temporary folder: platform-tools/adb and build-tools/<version>/ folders,
// each with or without aapt.
class AaptPathTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    QString Sdk() const { return FDir.filePath(QStringLiteral("android sdk")); }
    QString Adb() const { return Sdk() + QStringLiteral("/platform-tools/adb"); }
    QString Aapt(const QString &AVersion) const
    {
        return Sdk() + QStringLiteral("/build-tools/") + AVersion + QLatin1Char('/') + AaptFileName();
    }

    void Touch(const QString &APath) const
    {
        QDir().mkpath(QFileInfo(APath).absolutePath());
        QFile file(APath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // AWithAapt: version folders holding aapt; AWithout: version folders without it.
    void MakeSdk(const std::vector<const char *> &AWithAapt, const std::vector<const char *> &AWithout = {}) const
    {
        Touch(Adb());
        for (const char *version : AWithAapt)
            Touch(Aapt(QString::fromUtf8(version)));
        for (const char *version : AWithout)
            QDir().mkpath(Sdk() + QStringLiteral("/build-tools/") + QString::fromUtf8(version));
    }

    QTemporaryDir FDir;
};

TEST_F(AaptPathTest, TheGreatestFolderByCharacterCodesWins)
{
    struct TCase {
        std::vector<const char *> WithAapt;
        std::vector<const char *> Without;
        const char *Expected;
    };
    const TCase cases[] = {
        // "9" sorts after "2": the old 9.0.0 is tried before 28.0.3.
        {{"28.0.3", "9.0.0"}, {}, "9.0.0"},
        // A folder named with a letter comes after every digit.
        {{"28.0.3", "9.0.0", "android-4.4W"}, {}, "android-4.4W"},
        // Ordinal, not caseless: a lower-case letter sorts after an upper-case one.
        {{"Zeta", "alpha", "30.0.0"}, {}, "alpha"},
        // A partial install: the newest folder has no aapt, the next one down is used.
        {{"28.0.3", "29.0.2"}, {"30.0.0", "debian-rc"}, "29.0.2"},
        {{"debian"}, {}, "debian"},
    };
    for (const TCase &c : cases) {
        QDir(Sdk()).removeRecursively();
        MakeSdk(c.WithAapt, c.Without);
        EXPECT_EQ(FindAaptPath(Adb()), QDir::toNativeSeparators(Aapt(QString::fromUtf8(c.Expected)))) << c.Expected;
    }
}

TEST_F(AaptPathTest, NothingToFindGivesEmptyText)
{
    EXPECT_EQ(FindAaptPath(QString()), QString());
    EXPECT_EQ(FindAaptPath(Adb()), QString()); // no SDK at all
    Touch(Adb());
    EXPECT_EQ(FindAaptPath(Adb()), QString()); // no build-tools folder
    MakeSdk({}, {"30.0.0", "29.0.2"});
    // A folder named like the program is no program.
    QDir().mkpath(Aapt(QStringLiteral("31.0.0")));
    EXPECT_EQ(FindAaptPath(Adb()), QString());
}

TEST_F(AaptPathTest, AnAdbLinkFindsTheSdkOfItsTarget)
{
    MakeSdk({"33.0.1"});
    const QString bin = FDir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString link = bin + QStringLiteral("/adb");
    ASSERT_TRUE(QFile::link(Adb(), link));
    EXPECT_EQ(FindAaptPath(link), QDir::toNativeSeparators(Aapt(QStringLiteral("33.0.1"))));
}

TEST(AaptPathDebian, TheInstalledSdkLayoutIsFound)
{
    const QString adb = QStringLiteral("/usr/lib/android-sdk/platform-tools/adb");
    const QString aapt = QStringLiteral("/usr/lib/android-sdk/build-tools/debian/aapt");
    if (!QFileInfo(adb).isFile() || !QFileInfo(aapt).isFile())
        GTEST_SKIP() << "Debian's adb and aapt are not installed";
    EXPECT_EQ(FindAaptPath(adb), aapt);
    // The adb on the PATH is a link into that layout.
    if (QFileInfo(QStringLiteral("/usr/bin/adb")).canonicalFilePath() == adb) {
        EXPECT_EQ(FindAaptPath(QStringLiteral("/usr/bin/adb")), aapt);
    }
}

TEST_F(AaptPathTest, SuggestKeepsAPathTheUserGave)
{
    MakeSdk({"28.0.3"});
    EXPECT_EQ(SuggestAaptPath(QStringLiteral("/opt/my/aapt"), Adb()), QStringLiteral("/opt/my/aapt"));
    EXPECT_EQ(SuggestAaptPath(QString(), Adb()), QDir::toNativeSeparators(Aapt(QStringLiteral("28.0.3"))));
    EXPECT_EQ(SuggestAaptPath(QString(), QString()), QString());
}

} // namespace
