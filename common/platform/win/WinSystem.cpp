#include "WinSystem.h"

#include <windows.h>
#include <shlobj.h>
#include <winver.h>
#include <tlhelp32.h>

#include <algorithm>
#include <memory>

namespace WinPlatform {

namespace {

const wchar_t *const DataTail = L"Brindlecott\\androidQuillon";

std::wstring JoinPath(std::wstring Folder, const std::wstring &Name)
{
    if (!Folder.empty() && Folder.back() != L'\\' && Folder.back() != L'/')
        Folder += L'\\';
    return Folder + Name;
}

std::wstring Lower(std::wstring Text)
{
    if (!Text.empty())
        ::CharLowerBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

std::wstring FileNamePart(const std::wstring &Path)
{
    const std::size_t At = Path.find_last_of(L"\\/");
    return At == std::wstring::npos ? Path : Path.substr(At + 1);
}

// The full path of a process's executable; "" when it cannot be read.
std::wstring ProcessImagePath(DWORD Pid)
{
    // Limited rights are enough for the image name and are granted for more processes.
    HANDLE Process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Pid);
    if (Process == nullptr)
        return {};
    std::wstring Path(32768, L'\0');
    DWORD Size = static_cast<DWORD>(Path.size());
    const bool Ok = ::QueryFullProcessImageNameW(Process, 0, Path.data(), &Size) != FALSE;
    ::CloseHandle(Process);
    if (!Ok)
        return {};
    Path.resize(Size);
    for (std::size_t At; (At = Path.find(L"\\??\\")) != std::wstring::npos;)
        Path.erase(At, 4);
    const DWORD Needed = ::GetLongPathNameW(Path.c_str(), nullptr, 0);
    if (Needed > 0) {
        std::wstring Long(Needed, L'\0');
        const DWORD Got = ::GetLongPathNameW(Path.c_str(), Long.data(), Needed);
        if (Got > 0 && Got < Needed) {
            Long.resize(Got);
            return Long;
        }
    }
    return Path;
}

} // namespace

std::wstring RoamingAppDataFolder()
{
    PWSTR Path = nullptr;
    std::wstring Result;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &Path)) && Path != nullptr)
        Result = Path;
    ::CoTaskMemFree(Path);
    return Result;
}

std::wstring UserDataFolder()
{
    const std::wstring Roaming = RoamingAppDataFolder();
    return Roaming.empty() ? std::wstring() : JoinPath(Roaming, DataTail);
}

std::wstring ExecutablePath()
{
    std::wstring Path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD Got = ::GetModuleFileNameW(nullptr, Path.data(), static_cast<DWORD>(Path.size()));
        if (Got == 0)
            return {};
        if (Got < Path.size()) {
            Path.resize(Got);
            return Path;
        }
        Path.resize(Path.size() * 2); // cut off: try a larger buffer
    }
}

std::wstring GetVersionText(const std::wstring &FileName, bool Detailed)
{
    DWORD Ignored = 0;
    const DWORD Size = ::GetFileVersionInfoSizeW(FileName.c_str(), &Ignored);
    if (Size == 0)
        return {};
    std::vector<char> Data(Size);
    if (!::GetFileVersionInfoW(FileName.c_str(), 0, Size, Data.data()))
        return {};
    VS_FIXEDFILEINFO *Fixed = nullptr;
    UINT Length = 0;
    if (!::VerQueryValueW(Data.data(), L"\\", reinterpret_cast<void **>(&Fixed), &Length) || Fixed == nullptr ||
        Length < sizeof(VS_FIXEDFILEINFO))
        return {};
    std::wstring Text =
        std::to_wstring(HIWORD(Fixed->dwProductVersionMS)) + L'.' + std::to_wstring(LOWORD(Fixed->dwProductVersionMS));
    if (Detailed)
        Text += L'.' + std::to_wstring(HIWORD(Fixed->dwProductVersionLS)) + L'.' +
                std::to_wstring(LOWORD(Fixed->dwProductVersionLS));
    return Text;
}

bool SetApplicationUserModelId(const std::wstring &Id)
{
    // Windows 7 and later only: looked up, so the program still starts on an older system.
    using TSet = HRESULT(WINAPI *)(PCWSTR);
    HMODULE Shell = ::GetModuleHandleW(L"shell32.dll");
    if (Shell == nullptr)
        Shell = ::LoadLibraryW(L"shell32.dll");
    if (Shell == nullptr)
        return false;
    const auto Set = reinterpret_cast<TSet>(
        reinterpret_cast<void (*)()>(::GetProcAddress(Shell, "SetCurrentProcessExplicitAppUserModelID")));
    return Set != nullptr && SUCCEEDED(Set(Id.c_str()));
}

std::wstring CurrentApplicationUserModelId()
{
    using TGet = HRESULT(WINAPI *)(PWSTR *);
    HMODULE Shell = ::GetModuleHandleW(L"shell32.dll");
    if (Shell == nullptr)
        return {};
    const auto Get = reinterpret_cast<TGet>(
        reinterpret_cast<void (*)()>(::GetProcAddress(Shell, "GetCurrentProcessExplicitAppUserModelID")));
    PWSTR Id = nullptr;
    if (Get == nullptr || FAILED(Get(&Id)) || Id == nullptr)
        return {};
    std::wstring Result(Id);
    ::CoTaskMemFree(Id);
    return Result;
}

bool EnableProcessPrivilege(const std::wstring &Name)
{
    HANDLE Token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &Token))
        return false;
    bool Ok = false;
    LUID Luid{};
    if (::LookupPrivilegeValueW(nullptr, Name.c_str(), &Luid)) {
        TOKEN_PRIVILEGES Privileges{};
        Privileges.PrivilegeCount = 1;
        Privileges.Privileges[0].Luid = Luid;
        Privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // Succeeds also when the privilege is not held; then the last error says so.
        Ok = ::AdjustTokenPrivileges(Token, FALSE, &Privileges, sizeof(Privileges), nullptr, nullptr) &&
             ::GetLastError() == ERROR_SUCCESS;
    }
    ::CloseHandle(Token);
    return Ok;
}

std::vector<TProcessEntry> GetProcessList()
{
    (void)EnableProcessPrivilege(L"SeDebugPrivilege");
    std::vector<TProcessEntry> List;
    // A snapshot has no fixed limit on the number of processes.
    HANDLE Snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (Snapshot == INVALID_HANDLE_VALUE)
        return List;
    PROCESSENTRY32W Entry{};
    Entry.dwSize = sizeof(Entry);
    for (BOOL More = ::Process32FirstW(Snapshot, &Entry); More; More = ::Process32NextW(Snapshot, &Entry)) {
        std::wstring Path = ProcessImagePath(Entry.th32ProcessID);
        if (!Path.empty())
            List.push_back({std::move(Path), Entry.th32ProcessID});
    }
    ::CloseHandle(Snapshot);
    return List;
}

std::vector<std::wstring> GetRunningPaths(const std::wstring &FileName)
{
    const std::wstring Wanted = Lower(FileName);
    std::vector<std::wstring> Paths;
    for (const TProcessEntry &P : GetProcessList())
        if (Lower(FileNamePart(P.Path)) == Wanted)
            Paths.push_back(P.Path);
    const auto Key = [](const std::wstring &S) { return Lower(S); };
    std::sort(Paths.begin(), Paths.end(),
              [&](const std::wstring &A, const std::wstring &B) { return Key(A) < Key(B); });
    Paths.erase(std::unique(Paths.begin(), Paths.end(),
                            [&](const std::wstring &A, const std::wstring &B) { return Key(A) == Key(B); }),
                Paths.end());
    return Paths;
}

} // namespace WinPlatform
