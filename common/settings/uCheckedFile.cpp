/*
 * Writes bytes to a file and checks each step, keeping the reason for the first failure. The class
 * runs Open, then any number of Write calls, then Commit. Write passes its bytes to the free
 * function's loop, and a failure there cancels the pending file and sets a flag that makes later
 * writes and the commit fail too.
 */
#include "uCheckedFile.h"

bool WriteFully(QIODevice &AFile, const char *AData, qint64 ASize, QString &AError)
{
    qint64 done = 0;
    while (done < ASize) {
        const qint64 written = AFile.write(AData + done, ASize - done);
        if (written < 0) {
            AError = AFile.errorString();
            if (AError.isEmpty())
                AError = QStringLiteral("Unknown error");
            return false;
        }
        // Zero bytes taken without an error would repeat this loop forever, so it counts as a
        // failure.
        if (written == 0) {
            AError = QStringLiteral("Only %1 of %2 bytes could be written (the disk may be full)").arg(done).arg(ASize);
            return false;
        }
        done += written;
    }
    return true;
}

TCheckedFileWriter::TCheckedFileWriter(const QString &AFileName) : FFileName(AFileName), FFile(AFileName)
{
    // Must be set before the file is opened, since opening is where the fallback is chosen.
    FFile.setDirectWriteFallback(true);
}

TCheckedFileWriter::~TCheckedFileWriter()
{
    // Still open here means not committed, so the pending data is dropped.
    if (FFile.isOpen())
        FFile.cancelWriting();
}

bool TCheckedFileWriter::Fail(const QString &AReason)
{
    FFailed = true;
    FError = AReason.isEmpty() ? QStringLiteral("Unknown error") : AReason;
    if (FFile.isOpen())
        FFile.cancelWriting();
    return false;
}

bool TCheckedFileWriter::Open()
{
    // Unbuffered: a buffered tail is written only by the commit, which does not report a
    // failure of that last write.
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Fail(FFile.errorString());
    return true;
}

bool TCheckedFileWriter::Write(const char *AData, qint64 ASize)
{
    // Passing FError on keeps the first reason instead of replacing it with a later one.
    if (FFailed || !FFile.isOpen())
        return Fail(FError.isEmpty() ? QStringLiteral("File is not open") : FError);
    QString reason;
    if (!WriteFully(FFile, AData, ASize, reason))
        return Fail(reason);
    return true;
}

bool TCheckedFileWriter::Commit()
{
    if (FFailed)
        return false;
    if (!FFile.isOpen())
        return Fail(QStringLiteral("File is not open"));
    if (!FFile.commit()) {
        FFailed = true;
        const QString reason = FFile.errorString();
        FError = reason.isEmpty() ? QStringLiteral("Unknown error") : reason;
        return false;
    }
    return true;
}
