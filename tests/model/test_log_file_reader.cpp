#include "uLogFileReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Old-style files end their lines with CR alone, so a read chunk holds no LF at all. Each
// line must cost its own length, not the rest of the chunk: a 9 MB file of short lines
// crosses two chunk boundaries and still reads at once.
TEST(ReadLogFile, LinesEndedByCarriageReturnsOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cr.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    int count = 0;
    while (bytes.size() < (qsizetype{9} << 20)) {
        bytes += "01-15 10:20:30.123  1234  5678 I Tag: line ";
        bytes += QByteArray::number(count++);
        bytes += '\r';
    }
    bytes += "tail";
    file.write(bytes);
    file.close();

    QString error;
    const std::unique_ptr<TLogLineList> list = ReadLogFile(path, {}, nullptr, &error);
    ASSERT_NE(list, nullptr) << error.toStdString();
    ASSERT_EQ(list->Count(), count + 1);
    EXPECT_EQ(list->At(RecordIndex(0)).Line(), QStringLiteral("01-15 10:20:30.123  1234  5678 I Tag: line 0"));
    EXPECT_EQ(list->At(RecordIndex(count - 1)).Body(), QStringLiteral("line %1").arg(count - 1));
    EXPECT_EQ(list->At(RecordIndex(count)).Line(), QStringLiteral("tail"));
}

} // namespace
