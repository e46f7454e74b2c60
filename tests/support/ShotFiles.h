#pragma once

#include <QDir>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

// The picture-writing tests: the folder they write to (empty: they are skipped) and the
// one way they write a picture there.
inline QString ShotDir()
{
    return qEnvironmentVariable("QUILLON_SCREENSHOT_DIR");
}

inline void SaveShot(const QImage &AImage, const QString &AName)
{
    const QString Path = QDir(ShotDir()).filePath(AName);
    EXPECT_FALSE(AImage.isNull()) << AName.toStdString();
    EXPECT_TRUE(AImage.save(Path, "PNG", 9)) << Path.toStdString();
}
