#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The user's folders, the program's identity and version, and the running processes.
namespace WinPlatform {

// The roaming application-data folder (FOLDERID_RoamingAppData); "" when unknown.
std::wstring RoamingAppDataFolder();
// RoamingAppDataFolder joined with "Brindlecott\androidQuillon" (not created here).
std::wstring UserDataFolder();
// Full path of the running executable.
std::wstring ExecutablePath();
// The product version of FileName's version resource: "major.minor" or, Detailed,
// "major.minor.release.build"; "" without a version resource.
std::wstring GetVersionText(const std::wstring &FileName, bool Detailed);
// Sets the process's explicit application user-model id (Windows 7 and later; the call is
// looked up at run time). True when it was set.
bool SetApplicationUserModelId(const std::wstring &Id);
// The id set for this process; "" when none.
std::wstring CurrentApplicationUserModelId();

// Enables a privilege in this process's token; true when that succeeded.
bool EnableProcessPrivilege(const std::wstring &Name);

struct TProcessEntry {
    std::wstring Path;
    std::uint32_t ProcessId = 0;
};
// Every running process whose executable path can be read (after enabling SeDebugPrivilege
// so processes of other users and elevated ones can be opened), "\??\" removed, long form.
std::vector<TProcessEntry> GetProcessList();
// Full paths of the running processes named FileName (any letter case), sorted without
// regard to case, each path once whatever its case.
std::vector<std::wstring> GetRunningPaths(const std::wstring &FileName);

} // namespace WinPlatform
