/*
 * Builds argument lists for aapt and adb and runs nothing itself. Host paths go through QuoteText
 * and the serial through ArgumentText; the launch component is quoted for the device's shell first
 * and for the host second, in the reverse order of parsing. Install and launch lists carry no
 * serial, which AdbDeviceArguments puts in front.
 */
#include "uSkiffwayCommands.h"

#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uFiles.h"
#include "uUserFolders.h"

#include <algorithm>

namespace {

bool IsShellSafe(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return true;
    return QStringView(u"_@%+=:,./-").contains(AChar);
}

} // namespace

QString QuoteForDeviceShell(const QString &AText)
{
    // Empty text is quoted too and becomes '', so it stays a word of its own instead of vanishing.
    if (!AText.isEmpty() && std::all_of(AText.cbegin(), AText.cend(), IsShellSafe))
        return AText;
    // For example com.a/.Main$X gets quotes because of the dollar sign, and a'b becomes 'a'\''b'.
    QString quoted = AText;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString LaunchComponent(const TLunchParam &AParam)
{
    return AParam.PackageName + QLatin1Char('/') + AParam.ActivityName;
}

QStringList AaptDumpManifestArguments(const QString &AApk)
{
    return {QStringLiteral("d"), QStringLiteral("xmltree"), QuoteText(AApk), QStringLiteral("AndroidManifest.xml")};
}

QStringList AaptListArguments(const QString &AApk)
{
    return {QStringLiteral("l"), QStringLiteral("-a"), QStringLiteral("-v"), QuoteText(AApk)};
}

QStringList AdbDeviceArguments(const QString &ADeviceId, const QStringList &AArguments)
{
    return QStringList{QStringLiteral("-s"), ArgumentText(ADeviceId)} + AArguments;
}

QStringList AdbInstallArguments(const QString &AApk)
{
    return {QStringLiteral("install"), QStringLiteral("-r"), QuoteText(AApk)};
}

QStringList AdbLaunchArguments(const TLunchParam &AParam)
{
    return {QStringLiteral("shell"),
            QStringLiteral("am"),
            QStringLiteral("start"),
            QStringLiteral("-a"),
            QStringLiteral("android.intent.action.MAIN"),
            QStringLiteral("-n"),
            ArgumentText(QuoteForDeviceShell(LaunchComponent(AParam)))};
}
