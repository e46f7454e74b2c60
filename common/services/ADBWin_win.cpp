#include "ADBWin.h"

#include "ADBWinPlatform.h"

#include <string>

#include <windows.h>
#include <psapi.h>

Qt::CaseSensitivity ADBPathCase() { return Qt::CaseInsensitive; }

QList<TProcessInfo> ReadProcessList()
{
    QList<TProcessInfo> result;
    DWORD ids[2048];
    DWORD bytes = 0;
    if (!EnumProcesses(ids, sizeof ids, &bytes))
        return result;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        if (!process)
            continue;
        wchar_t buffer[MAX_PATH];
        const DWORD len = GetModuleFileNameExW(process, nullptr, buffer, MAX_PATH);
        if (len > 0) {
            // Some system processes report their path with this NT prefix.
            QString path = QString::fromWCharArray(buffer, static_cast<int>(len)).remove(QStringLiteral("\\??\\"));
            wchar_t longPath[MAX_PATH];
            const std::wstring shortPath = path.toStdWString();
            const DWORD longLen = GetLongPathNameW(shortPath.c_str(), longPath, MAX_PATH);
            if (longLen > 0 && longLen < MAX_PATH)
                path = QString::fromWCharArray(longPath, static_cast<int>(longLen));
            result.append({path, ids[i]});
        }
        CloseHandle(process);
    }
    return result;
}

QString ADBExecutableName() { return QStringLiteral("adb.exe"); }

bool EnableProcessPrivilege(const QString &AName, bool AEnable)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token))
        return false;
    bool ok = false;
    LUID luid;
    const std::wstring name = AName.toStdWString();
    if (LookupPrivilegeValueW(nullptr, name.c_str(), &luid)) {
        TOKEN_PRIVILEGES privileges{};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Luid = luid;
        privileges.Privileges[0].Attributes = AEnable ? SE_PRIVILEGE_ENABLED : 0;
        ok = AdjustTokenPrivileges(token, FALSE, &privileges, sizeof privileges, nullptr, nullptr) &&
             GetLastError() == ERROR_SUCCESS;
    }
    CloseHandle(token);
    return ok;
}
