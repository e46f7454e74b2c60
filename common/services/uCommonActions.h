#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The window-free half of the shared Tools/Preference/Help actions: their table, their
// enabled rules and the commands they start. The QAction module (uCommonActioniModule)
// builds on it.

// One command three ways. Empty (CommandLine and ProgramPath both empty): nothing to run.
struct TCommandProgramArgs {
    QString CommandLine; // the whole command, as text that SplitCommandLine turns back into
                         // ProgramPath followed by Args (for display and text-only starters)
    QString ProgramPath;
    QStringList Args;
    bool IsEmpty() const { return CommandLine.isEmpty() && ProgramPath.isEmpty(); }
    bool operator==(const TCommandProgramArgs &) const = default;
};

// The adb shell of a device: adb itself with "-s", the serial and "shell" as separate
// arguments (no command processor in between, so no serial or path can break out).
// Empty when ADeviceId is empty.
TCommandProgramArgs MakeShellCommand(const QString &AADBPath, const QString &ADeviceId);
// The same with the settings' ADBPath. Main thread.
TCommandProgramArgs MakeShellCommand(const QString &ADeviceId);

// When an action is enabled. The text rule looks only at the text of the adb path.
enum class TToolsEnabledRule {
    Always,
    ADBPathNotEmpty,
    ADBFileExists,
    ADBFileAndDevice,
};

// What the rules look at, taken once per update pass.
struct TToolsSituation {
    bool ADBPathNotEmpty = false;
    bool ADBFileExists = false;
    bool DeviceSelected = false;
    static TToolsSituation Of(const QString &AADBPath, const QString &ADeviceId);
};

bool IsToolsActionEnabled(TToolsEnabledRule ARule, const TToolsSituation &ASituation);

// What an action starts; the module has one handler per kind.
enum class TToolsActionKind {
    CommandPrompt,
    AdbShell,
    BatchFile,  // Target: the batch file relative to adb's folder; StatusText: its caption
    Sibling,    // Target: the sibling's executable name without ".exe"
    AdbCommand, // Target: the adb arguments after "-s <device>"; StatusText: the bar's text
    ResetADB,
    ShowHelp,
    Version,
};

// One row of the action table. Texts are the system's own, typos included.
struct TCommonActionEntry {
    const char *Name;
    const char *Caption;
    const char *Shortcut; // "" = none
    const char *Category;
    TToolsEnabledRule Rule;
    TToolsActionKind Kind;
    const char *Target;
    const char *StatusText;
};

// Every action in its fixed order.
std::span<const TCommonActionEntry> CommonActionTable();

// The status text of an SDK tool start: "%s Stating..." with the tool's caption.
QString MonitorStatusText(const QString &ACaption);
// AFolder joined with a sibling's executable name (".exe" added on Windows).
QString SiblingProgramPath(const QString &AFolder, const QString &AExecutableName);
// The folder part of the adb path with its trailing separator; "" for an empty path.
QString CommandPromptFolder(const QString &AADBPath);
// Where the manual may be, in the order looked at: beside the program, then in an installed
// suite's share folder (<prefix>/share/<suite name>/manual/index.html).
QStringList ManualCandidates(const QString &AApplicationFolder, const QString &AProgramName);
// The first existing candidate; "" when there is none.
QString FindManual(const QString &AApplicationFolder, const QString &AProgramName);
