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

// A running session's file is renamed when its session ends, maybe while the user loads it;
// the user may also remove a loaded file. The load and the records read back from the file
// later (its chunks packed against it) keep the file they opened.
TEST(ReadLogFile, KeepsReadingTheFileItOpenedWhenItIsRenamedAndRemoved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("20261231-114500-emulator-5554.open.log"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes;
    int count = 0;
    // Large enough to be read in parts.
    while (bytes.size() < (qsizetype{20} << 20)) {
        bytes += "12-31 11:45:00.123  1234  5678 I ActivityManager: service pid ";
        bytes += QByteArray::number(count++);
        bytes += '\n';
    }
    file.write(bytes);
    file.close();

    const QString renamed = dir.filePath(QStringLiteral("20261231-114500-emulator-5554.log"));
    bool moved = false;
    QString error;
    const std::unique_ptr<TLogLineList> list = ReadLogFile(
        path,
        [&](int) {
            if (!moved)
                moved = QFile::rename(path, renamed);
        },
        nullptr, &error);
    ASSERT_TRUE(moved);
    ASSERT_NE(list, nullptr) << error.toStdString();
    ASSERT_TRUE(QFile::remove(renamed));
    list->Settle(true);
    ASSERT_EQ(list->Count(), count);
    for (int i = 0; i < count; i += 997)
        ASSERT_EQ(list->At(RecordIndex(i)).Body(), QStringLiteral("service pid %1").arg(i)) << i;
    EXPECT_EQ(list->At(RecordIndex(count - 1)).Body(), QStringLiteral("service pid %1").arg(count - 1));
}

} // namespace
