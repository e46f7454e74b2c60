// A program killed (SIGKILL) in the middle of saving a log or the settings file leaves the
// old file whole: the writers fill a temporary file beside it and rename it over the old
// one only when complete.
#include "TestHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

QByteArray ReadAll(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How far the child has written into a file of the folder other than the target: Qt's
// writer may use an unnamed temporary file (O_TMPFILE), seen only among the child's open
// files. -1 while there is none.
qint64 TemporaryBytes(qint64 APid, const QString &AFolder, const QString &ATarget)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(APid);
    qint64 bytes = -1;
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString link = QFile::symLinkTarget(fds + u'/' + fd);
        if (!link.startsWith(AFolder + u'/') || link == ATarget)
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(APid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : info.readAll().split('\n'))
            if (line.startsWith("pos:"))
                bytes = std::max(bytes, line.mid(4).trimmed().toLongLong());
    }
    return bytes;
}

QByteArray OldBytes()
{
    QByteArray old;
    for (int i = 0; i < 1000; ++i)
        old += "old line " + QByteArray::number(i) + "\r\n";
    return old;
}

void WriteOld(const QString &ATarget)
{
    QFile file(ATarget);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(OldBytes());
}

// Starts child_save and returns once it says the save begins.
void StartSave(QProcess &AChild, const char *AKind, const QString &ATarget, int ALines)
{
    AChild.start(QString::fromLatin1(ChildSavePath), {QString::fromLatin1(AKind), ATarget, QString::number(ALines)});
    ASSERT_TRUE(AChild.waitForStarted());
    while (!AChild.canReadLine() && AChild.waitForReadyRead(60000)) {
    }
    ASSERT_EQ(AChild.readLine().trimmed(), QByteArray("saving")) << AChild.readAllStandardError().toStdString();
}

// The log writer writes in many pieces: the kill comes once the temporary file holds part
// of the new text, and the old file is still there whole.
TEST(CrashMidSave, LogKilledWhileWritingLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const QString target = folder + QStringLiteral("/saved.log");
    WriteOld(target);
    QProcess child;
    StartSave(child, "log", target, 1000000);
    QElapsedTimer timer;
    timer.start();
    bool midSave = false;
    while (timer.elapsed() < 60000 && !child.waitForFinished(0)) {
        if (TemporaryBytes(child.processId(), folder, target) > 0) {
            child.kill();
            midSave = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_TRUE(midSave) << "the save ended before it could be interrupted";
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(ReadAll(target), OldBytes());
}

// The settings writer hands the whole text over in one write, so kills come at growing
// delays after the save began: each leaves the old file or the complete new one, never a
// part, and the early ones find the old file.
TEST(CrashMidSave, SettingsKilledDuringTheSaveLeaveTheOldOrTheWholeNewFile)
{
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("reference.ini"));
    QProcess whole;
    StartSave(whole, "ini", reference, 300000);
    ASSERT_TRUE(whole.waitForFinished(60000));
    const QByteArray complete = ReadAll(reference);
    ASSERT_GT(complete.size(), 1 << 20);

    const QString target = dir.filePath(QStringLiteral("android-dev-suite.ini"));
    int keptOld = 0;
    for (int delayMs = 0; delayMs <= 64; delayMs = delayMs == 0 ? 1 : delayMs * 2) {
        SCOPED_TRACE(delayMs);
        WriteOld(target);
        QProcess child;
        StartSave(child, "ini", target, 300000);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        const QByteArray now = ReadAll(target);
        EXPECT_TRUE(now == OldBytes() || now == complete) << "a part of " << now.size() << " bytes";
        keptOld += now == OldBytes() ? 1 : 0;
    }
    EXPECT_GT(keptOld, 0);
}

} // namespace
