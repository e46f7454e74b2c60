#include "uCommonActions.h"

#include "uCommandLine.h"
#include "uFiles.h"
#include "uUserFolders.h"
#include "uIniManager.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

using R = TToolsEnabledRule;
using K = TToolsActionKind;

#ifdef Q_OS_WIN
constexpr const char *LaunchCmdCaption = "Launch CMD.exe (&C)";
#else
// There is no CMD.exe here: the action opens the desktop's terminal.
constexpr const char *LaunchCmdCaption = "Launch terminal (&C)";
#endif

constexpr std::array<TCommonActionEntry, 17> Table{{
    {"ActionToolsLaunchCmd", LaunchCmdCaption, "Ctrl+M", "Tools", R::Always, K::CommandPrompt, "", ""},
    {"ActionToolsLaunchShell", "Launch ADB shell (&A)", "Ctrl+H", "Tools", R::ADBPathNotEmpty, K::AdbShell, "", ""},
    {"ActionToolsDDMS", "DDMS", "", "Tools", R::ADBPathNotEmpty, K::BatchFile, "..\\tools\\ddms.bat", "DDMS"},
    {"ActionToolAndroidDebugMonitor", "Android Debug Monitor", "", "Tools", R::ADBPathNotEmpty, K::BatchFile,
     "..\\tools\\monitor.bat", "Android Debug Mointor"},
    {"ActionToolAndroidSDKManager", "Android SDK Manager", "", "Tools", R::ADBFileExists, K::BatchFile,
     "..\\tools\\android.bat", "Android SDK Manager"},
    {"ActionToolUIAutomatorViewer", "UI Automator Viewer", "", "Tools", R::ADBFileExists, K::BatchFile,
     "..\\tools\\uiautomatorviewer.bat", "UI Automator Viewer"},
    {"ActionToolDraw9patch", "Draw 9-patch", "", "Tools", R::ADBFileExists, K::BatchFile, "..\\tools\\draw9patch.bat",
     "Draw 9-patch"},
    {"ActionToolsAndroidQuillon", "Quillon(&L)", "", "Tools", R::Always, K::Sibling, "quillon2", ""},
    {"ActionToolsSkiffway", "Skiffway apk (&I)...", "", "Tools", R::Always, K::Sibling, "Skiffway", ""},
    {"ActionToolsTessaly", "Tessaly (&V)", "", "Tools", R::Always, K::Sibling, "Tessaly", ""},
    {"ActionToolsListMarrowby", "Marrowby(&P)", "", "Tools", R::Always, K::Sibling, "Marrowby", ""},
    {"ActionToolsGlintcove", "Glintcove(&S)", "", "Tools", R::Always, K::Sibling, "Glintcove", ""},
    {"ActionToolReboot", "Reboot Device", "", "Tools", R::ADBFileAndDevice, K::AdbCommand, "reboot",
     "Reboot the device"},
    {"ActionToolsTurnOffScreen", "Turn on/off the screen", "", "Tools", R::ADBFileAndDevice, K::AdbCommand,
     "shell input keyevent 26", "Screen turns on/off."},
    {"ActionPreferenceResetADB", "Reset ADB(&S)", "", "Preference", R::Always, K::ResetADB, "", ""},
    {"ActionHelpVersion", "Version info (&V)", "", "Help", R::Always, K::Version, "", ""},
    {"ActionHelpShowHelp", "Show help (&P)", "", "Help", R::Always, K::ShowHelp, "", ""},
}};

} // namespace

TCommandProgramArgs MakeShellCommand(const QString &AADBPath, const QString &ADeviceId)
{
    if (ADeviceId.isEmpty())
        return {};
    TCommandProgramArgs Result;
    Result.ProgramPath = AADBPath;
    Result.Args = {QStringLiteral("-s"), ADeviceId, QStringLiteral("shell")};
    Result.CommandLine =
        QuoteText(AADBPath) + QStringLiteral(" -s ") + ArgumentText(ADeviceId) + QStringLiteral(" shell");
    return Result;
}

TCommandProgramArgs MakeShellCommand(const QString &ADeviceId)
{
    return MakeShellCommand(IniManager()->ADBPath(), ADeviceId);
}

TToolsSituation TToolsSituation::Of(const QString &AADBPath, const QString &ADeviceId)
{
    TToolsSituation S;
    S.ADBPathNotEmpty = !AADBPath.isEmpty();
    S.ADBFileExists = IsExistingFile(AADBPath);
    S.DeviceSelected = !ADeviceId.isEmpty();
    return S;
}

bool IsToolsActionEnabled(TToolsEnabledRule ARule, const TToolsSituation &ASituation)
{
    switch (ARule) {
    case R::Always:
        return true;
    case R::ADBPathNotEmpty:
        return ASituation.ADBPathNotEmpty;
    case R::ADBFileExists:
        return ASituation.ADBFileExists;
    case R::ADBFileAndDevice:
        return ASituation.ADBFileExists && ASituation.DeviceSelected;
    }
    return false;
}

std::span<const TCommonActionEntry> CommonActionTable()
{
    return Table;
}

QString MonitorStatusText(const QString &ACaption)
{
    return QStringLiteral("%1 Stating...").arg(ACaption);
}

QString SiblingProgramPath(const QString &AFolder, const QString &AExecutableName)
{
#ifdef Q_OS_WIN
    const QString Name = AExecutableName + QStringLiteral(".exe");
#else
    const QString &Name = AExecutableName;
#endif
    return QDir(AFolder).filePath(Name);
}

QString CommandPromptFolder(const QString &AADBPath)
{
    if (AADBPath.isEmpty())
        return {};
    QString Folder = QFileInfo(AADBPath).path();
    if (!Folder.endsWith(QLatin1Char('/')) && !Folder.endsWith(QDir::separator()))
        Folder += QDir::separator();
    return Folder;
}

QStringList ManualCandidates(const QString &AApplicationFolder, const QString &AProgramName)
{
    const QDir Folder(AApplicationFolder);
    QStringList Result{Folder.filePath(QStringLiteral("manual/index.html"))};
    if (!AProgramName.isEmpty())
        Result << QDir::cleanPath(
            Folder.filePath(QStringLiteral("../share/") + AProgramName + QStringLiteral("/manual/index.html")));
    return Result;
}

QString FindManual(const QString &AApplicationFolder, const QString &AProgramName)
{
    for (const QString &Candidate : ManualCandidates(AApplicationFolder, AProgramName))
        if (IsExistingFile(Candidate))
            return Candidate;
    return {};
}
