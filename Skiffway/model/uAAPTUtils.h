#pragma once

#include <QString>
#include <QStringList>

// Reading the launch target out of aapt's manifest dump, and finding aapt in the SDK.
// Free functions without state; safe on any thread. Text that does not match gives empty
// results, never an error.

// The launch target of an APK. Empty fields: not found.
struct TLunchParam {
    QString PackageName;
    QString ActivityName;
    bool operator==(const TLunchParam &) const = default;
};

// The file name of aapt in an SDK's build-tools version folder.
QString AaptFileName();

// ADump: what "aapt d xmltree <apk> AndroidManifest.xml" printed.
TLunchParam GetLaunchParam(const QString &ADump);
// The manifest's package attribute (the attribute name in any letter case).
QString GetPackageName(const QString &ADump);
// The android:name of the first activity (or activity-alias), in manifest order, that has an
// intent filter naming the MAIN action.
QString GetMainActivityName(const QString &ADump);

// One block per activity element line ("E: activity", "E: activity-alias"): the line itself
// and the lines nested under it, ending at the next activity line at the latest. A block
// stops where its element does, so the MAIN action of a later service or receiver is not
// taken for the activity's own. Text outside activities belongs to no block.
QStringList SplitActivityBlocks(const QString &ADump);
// The first block holding "\"android.intent.action.MAIN\""; empty when none does.
QString FindMainActivityBlock(const QStringList &ABlocks);
// The android:name value among the block's own attribute lines (those before its first
// child element), with aapt's output escapes (\" \\ \n) undone.
QString ExtractActivityName(const QString &ABlock);

// An aapt beside the given adb: in <sdk>/build-tools/<version>/ where adb is
// <sdk>/platform-tools/adb. The version folders are tried from the greatest down by ordinal
// comparison ("9.0.0" before "28.0.3", letters before digits); the first holding the file
// wins. When adb is a link (Debian's /usr/bin/adb), the linked-to file's SDK is tried too.
// Empty when none is found.
QString FindAaptPath(const QString &AADBPath);
// What the aapt edit should show: ACurrent when not empty, else FindAaptPath of the adb path
// (empty when that is empty too).
QString SuggestAaptPath(const QString &ACurrent, const QString &AADBPath);
