#include "uApkFiles.h"

#include <gtest/gtest.h>

namespace {

TEST(ApkDrop, TheFirstApkWinsAndOnlyNonApkDropsAreRefused)
{
    const struct {
        QStringList Files;
        const char *Taken;
    } cases[] = {
        {{QStringLiteral("/home/u/notes.txt"), QStringLiteral("/home/u/app.apk")}, "/home/u/app.apk"},
        {{QStringLiteral("/d/one.APK"), QStringLiteral("/d/two.apk")}, "/d/one.APK"},
        {{QStringLiteral("/d/Mixed Case.Apk")}, "/d/Mixed Case.Apk"},
        {{QStringLiteral("/d/été/app.tar.apk")}, "/d/été/app.tar.apk"},
        {{QStringLiteral("/d/app.apk.txt"), QStringLiteral("/d/app.apks"), QStringLiteral("/d/apk")}, ""},
        {{QStringLiteral("/d/folder.apk/readme")}, ""},
        {{}, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FirstApkFile(c.Files), QString::fromUtf8(c.Taken)) << c.Files.join(u',').toStdString();
    }
}

} // namespace
