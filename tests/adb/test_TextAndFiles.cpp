#include "TestSupport.h"
#include "uFiles.h"
#include "uUtf8Text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

TEST(Utf8Cut, NeverEndsInsideACharacter)
{
    // "a" é (2 bytes) あ (3 bytes) 😀 (4 bytes) "z"
    const std::string Text = "a\xc3\xa9\xe3\x81\x82\xf0\x9f\x98\x80z";
    const std::size_t Expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11, 11};
    for (std::size_t Max = 0; Max < std::size(Expected); ++Max)
        EXPECT_EQ(Utf8CutLength(Text, Max), Expected[Max]) << "max " << Max;
    EXPECT_EQ(Utf8Cut(Text, 5), std::string_view("a\xc3\xa9"));
    EXPECT_EQ(Utf8CutLength("", 4), 0u);

    // Continuation bytes with no character start are invalid: the cut stays at Max, so a
    // loop cutting pieces always moves on.
    const std::string Stray(16, '\x80');
    EXPECT_EQ(Utf8CutLength(Stray, 8), 8u);
    EXPECT_EQ(Utf8CutLength("\xe3\x81\x82\x80\x80\x80\x80", 5), 5u);
}

TEST(Utf8Cut, IncompleteTailOfAChunk)
{
    const std::pair<std::string, qsizetype> Cases[] = {
        {"abc", 0},      {"a\xc3", 1}, {"a\xc3\xa9", 0}, {"\xe3\x81", 2}, {"\xf0\x9f\x98", 3}, {"\xf0\x9f\x98\x80", 0},
        {"\x80\x80", 0}, {"", 0},
    };
    for (const auto &[Bytes, Tail] : Cases)
        EXPECT_EQ(IncompleteUtf8Tail(Bytes.data(), static_cast<qsizetype>(Bytes.size())), Tail);
}

TEST(IsExistingFile, OnlyRegularFilesCount)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString File = Dir.filePath(u"adb"_qs);
    {
        QFile F(File);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(Dir.path()).mkpath(u"folder"_qs));
    ASSERT_TRUE(QFile::link(File, Dir.filePath(u"link-to-file"_qs)));
    ASSERT_TRUE(QFile::link(Dir.filePath(u"folder"_qs), Dir.filePath(u"link-to-folder"_qs)));
    ASSERT_TRUE(QFile::link(Dir.filePath(u"missing"_qs), Dir.filePath(u"dangling"_qs)));

    const std::pair<QString, bool> Cases[] = {
        {File, true},
        {Dir.filePath(u"link-to-file"_qs), true},
        {Dir.filePath(u"folder"_qs), false},
        {Dir.filePath(u"link-to-folder"_qs), false},
        {Dir.filePath(u"dangling"_qs), false},
        {Dir.filePath(u"missing"_qs), false},
        {QString(), false},
        {u"/dev/null"_qs, false},
    };
    for (const auto &[Path, Expected] : Cases)
        EXPECT_EQ(IsExistingFile(Path), Expected) << Path.toStdString();
}
