#pragma once

#include <QString>
#include <QStringList>

// Which dropped files the APK edit takes.

// The extension is ".APK" once upper-cased ("x.apk", "x.Apk").
bool IsApkFileName(const QString &AFileName);
// The first APK of AFileNames; empty when there is none (then the drop is refused).
QString FirstApkFile(const QStringList &AFileNames);
