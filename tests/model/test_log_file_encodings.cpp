// ReadLogFile on files in every Unicode encoding a byte-order mark can name: the same lines,
// a progress figure that grows to 100, and a cancel that is kept.

#include "uLogFileReader.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Name labels the trace output and also becomes the log's file name, so it must be unique: the
// logs of all cases share one directory within a test.
struct TEncodingCase {
    const char *Name;
    QStringConverter::Encoding Encoding;
};
const TEncodingCase EncodingCases[] = {
    {"UTF-8", QStringConverter::Utf8},       {"UTF-16LE", QStringConverter::Utf16LE},
    {"UTF-16BE", QStringConverter::Utf16BE}, {"UTF-32LE", QStringConverter::Utf32LE},
    {"UTF-32BE", QStringConverter::Utf32BE},
};

// A log of some megabytes, so the reader needs several chunks, with a byte-order mark.
QString WriteLog(const QTemporaryDir &ADir, const TEncodingCase &ACase, int ALines)
{
    QString text;
    // The accented letter and the emoji take two and four bytes in UTF-8, and the emoji is a
    // surrogate pair in UTF-16, so a chunk can end inside a character. At 120000 lines the text is
    // about 6.6 MB in UTF-8 and nearly four times that in UTF-32.
    for (int i = 0; i < ALines; ++i)
        text += QStringLiteral("12-31 10:00:00.000  100  200 I Tag: line %1 \u00E9\U0001F600\r\n").arg(i);
    // The encoder puts the mark before its first output only; encoding the whole text in one call
    // gives exactly one mark.
    QStringEncoder encoder(ACase.Encoding, QStringConverter::Flag::WriteBom);
    const QString path = ADir.filePath(QString::fromLatin1(ACase.Name) + QStringLiteral(".log"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoder.encode(text));
    // The file object closes on return, which flushes the buffered bytes before the caller reads
    // the path.
    return path;
}

TEST(ReadLogFileEncodings, ProgressGrowsToHundredForEveryEncoding)
{
    QTemporaryDir dir;
    for (const TEncodingCase &c : EncodingCases) {
        SCOPED_TRACE(c.Name);
        const QString path = WriteLog(dir, c, 120000);
        std::vector<int> progress;
        QString error;
        const std::unique_ptr<TLogLineList> list = ReadLogFile(
            path, [&](int APercent) { progress.push_back(APercent); }, nullptr, &error);
        ASSERT_NE(list, nullptr) << error.toStdString();
        ASSERT_EQ(list->Count(), 120000);
        EXPECT_EQ(list->At(RecordIndex(0)).Body(), QStringLiteral("line 0 \u00E9\U0001F600"));
        EXPECT_EQ(list->At(RecordIndex(119999)).Body(), QStringLiteral("line 119999 \u00E9\U0001F600"));
        ASSERT_GE(progress.size(), 2U) << "one figure per chunk read";
        EXPECT_LT(progress.front(), 100);
        EXPECT_EQ(progress.back(), 100);
        // Equal neighbours pass, so two chunks may report the same percentage; only a step back
        // fails.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    }
}

TEST(ReadLogFileEncodings, CancelIsKeptForEveryEncoding)
{
    QTemporaryDir dir;
    for (const TEncodingCase &c : EncodingCases) {
        SCOPED_TRACE(c.Name);
        const QString path = WriteLog(dir, c, 120000);
        std::atomic<bool> cancel{false};
        int reports = 0;
        QString error;
        // The first progress figure asks to stop: the read ends without a list and without error.
        const std::unique_ptr<TLogLineList> list = ReadLogFile(
            path,
            [&](int) {
                ++reports;
                cancel = true;
            },
            &cancel, &error);
        EXPECT_EQ(list, nullptr);
        // A second report would mean that the reader went on to another chunk after the flag was
        // set.
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(error.isEmpty());
    }
}

TEST(ReadLogFileEncodings, LoneSurrogateInUtf16FileIsReplacementCharacterInShortAndLongLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lone.log"));
    QByteArray bytes("\xFF\xFE", 2);
    const auto add = [&](char16_t AUnit) {
        // Low byte first, to match the little-endian mark FF FE above: 0xD800 is stored as 00 D8.
        bytes.append(static_cast<char>(AUnit & 0xFF)).append(static_cast<char>(AUnit >> 8));
    };
    add(u'a');
    // A high surrogate with a line feed where its partner belongs: the line feed must still end
    // the line.
    add(0xD800);
    add(u'\n');
    for (int i = 0; i < 70000; ++i)
        add(u'x');
    // A low surrogate with nothing before it to pair with, and no line end after it.
    add(0xDC00);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closed explicitly because the object outlives the reads below, which need the bytes on disk.
    file.close();

    for (const bool viaReader : {true, false}) {
        SCOPED_TRACE(viaReader ? "ReadLogFile" : "LoadFromLogFile");
        const std::unique_ptr<TLogLineList> list =
            viaReader ? ReadLogFile(path, {}, nullptr, nullptr) : TLogLineList::LoadFromLogFile(path);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Count(), 2);
        EXPECT_EQ(list->At(RecordIndex(0)).Line(), QStringLiteral("a\uFFFD"));
        EXPECT_EQ(list->At(RecordIndex(1)).Line(), QString(70000, u'x') + QChar(0xFFFD));
    }
}

} // namespace
