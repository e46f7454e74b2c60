#pragma once

#include <QIODevice>
#include <QSaveFile>
#include <QString>

// Writes all ASize bytes to AFile or fails with the reason in AError: a disk that fills
// up can take part of a write without reporting an error, so every write's length counts.
[[nodiscard]] bool WriteFully(QIODevice &AFile, const char *AData, qint64 ASize, QString &AError);

// Writes a file so that it is either complete or not replaced: the bytes go to a
// temporary file beside the target, which is renamed over it only when every byte was
// written. Every write is checked for its full length, because a disk that fills up can
// take part of a write without reporting an error. In a folder the user cannot write,
// where no temporary file can be made, the file is written in place instead (still
// checked, but then a failure leaves it cut).
class TCheckedFileWriter {
public:
    explicit TCheckedFileWriter(const QString &AFileName);
    ~TCheckedFileWriter();
    TCheckedFileWriter(const TCheckedFileWriter &) = delete;
    TCheckedFileWriter &operator=(const TCheckedFileWriter &) = delete;

    [[nodiscard]] bool Open();
    // All ASize bytes, or false.
    [[nodiscard]] bool Write(const char *AData, qint64 ASize);
    // Puts the file in place; false when anything before failed or the rename fails.
    [[nodiscard]] bool Commit();
    // Why the last step failed; never empty after a failure.
    QString ErrorString() const { return FError; }
    const QString &FileName() const { return FFileName; }

private:
    bool Fail(const QString &AReason);

    QString FFileName;
    QSaveFile FFile;
    QString FError;
    bool FFailed = false;
};
