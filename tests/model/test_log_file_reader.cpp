#include "uLogFileReader.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

QString WriteLog(const QTemporaryDir &ADir, const QString &AName, const QByteArray &ABytes)
{
    const QString path = ADir.filePath(AName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ABytes) != ABytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// Old-style files end their lines with CR alone, so a read chunk holds no LF at all. Each
// line must cost its own length, not the rest of the chunk: a 9 MB file of short lines
// crosses two chunk boundaries and still reads at once.
TEST(ReadLogFile, LinesEndedByCarriageReturnsOnly)
{
    QByteArray bytes;
    int count = 0;
    while (bytes.size() < (qsizetype{9} << 20)) {
        bytes += "01-15 10:20:30.123  1234  5678 I Tag: line ";
        bytes += QByteArray::number(count++);
        bytes += '\r';
    }
    bytes += "tail";
    QTemporaryDir dir;
    const QString path = WriteLog(dir, QStringLiteral("cr.log"), bytes);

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
    QByteArray bytes;
    QStringList bodies;
    // Large enough to be read in parts; numbers that do not repeat, so the chunks pack far
    // smaller against the file than alone and are read back from it.
    std::uint64_t random = 12345;
    while (bytes.size() < (qsizetype{20} << 20)) {
        random = random * 6364136223846793005u + 1442695040888963407u;
        bodies << QStringLiteral("service pid %1 %2").arg(bodies.size()).arg(random, 16, 16, QLatin1Char('0'));
        bytes += "12-31 11:45:00.123  1234  5678 I ActivityManager: " + bodies.back().toLatin1() + '\n';
    }
    const int count = static_cast<int>(bodies.size());
    QTemporaryDir dir;
    const QString path = WriteLog(dir, QStringLiteral("20261231-114500-emulator-5554.open.log"), bytes);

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
    EXPECT_LT(list->PackedBytes(), static_cast<std::size_t>(count) * 25);
    ASSERT_EQ(list->Count(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(list->At(RecordIndex(i)).Body(), bodies[i]) << i;
}

} // namespace
