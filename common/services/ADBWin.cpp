#include "ADBWin.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#include <psapi.h>
#endif

namespace {

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

bool IsExistingFile(const QString &APath)
{
    const QFileInfo info(APath);
    return !APath.isEmpty() && info.exists() && info.isFile();
}

#ifdef Q_OS_WIN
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
#else
QList<TProcessInfo> ReadProcessList()
{
    QList<TProcessInfo> result;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const quint32 pid = entry.toUInt(&ok);
        if (!ok)
            continue;
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (exe.isEmpty())
            continue; // gone meanwhile, a kernel thread, or not ours to read
        result.append({exe, pid});
    }
    return result;
}
#endif

} // namespace

QString ADBExecutableName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("adb.exe");
#else
    return QStringLiteral("adb");
#endif
}

bool EnableProcessPrivilege(const QString &AName, bool AEnable)
{
#ifdef Q_OS_WIN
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
#else
    Q_UNUSED(AName);
    Q_UNUSED(AEnable);
    return false;
#endif
}

QList<TProcessInfo> GetProcessList()
{
    // Lets processes of other users and elevated ones be opened; the result does not matter.
    EnableProcessPrivilege(QStringLiteral("SeDebugPrivilege"), true);
    return ReadProcessList();
}

QStringList FilterADBPaths(const QList<TProcessInfo> &AProcesses)
{
    const QString adbName = ADBExecutableName();
    QStringList paths;
    for (const TProcessInfo &p : AProcesses) {
        const QString fileName = QFileInfo(p.Path).fileName();
        if (fileName.compare(adbName, kPathCase) == 0 && !paths.contains(p.Path, kPathCase))
            paths.append(p.Path);
    }
    std::sort(paths.begin(), paths.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return paths;
}

QStringList GetRunningADBPaths()
{
    return FilterADBPaths(GetProcessList());
}

QStringList FindInstalledADBPaths(const QProcessEnvironment &AEnvironment, const QStringList &AKnown)
{
    const QString adbName = ADBExecutableName();
    QStringList found;
    // One program reached by two names (/usr/bin/adb links to the SDK's) is listed once,
    // by the first name: the file each name resolves to is compared too.
    QStringList resolved;
    for (const QString &known : AKnown)
        resolved.append(QFileInfo(known).canonicalFilePath());
    auto add = [&](const QString &APath) {
        if (APath.isEmpty() || !IsExistingFile(APath))
            return;
        const QString path = QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
        const QString real = QFileInfo(path).canonicalFilePath();
        if (AKnown.contains(path, kPathCase) || found.contains(path, kPathCase) ||
            (!real.isEmpty() && resolved.contains(real, kPathCase)))
            return;
        found.append(path);
        resolved.append(real);
    };
    for (const QString &dir : AEnvironment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        const QString candidate = QDir(dir).filePath(adbName);
        if (const QFileInfo info(candidate); info.isFile() && info.isExecutable()) {
            add(candidate);
            break; // the one a shell would run
        }
    }
    for (const QString &var : {QStringLiteral("ANDROID_HOME"), QStringLiteral("ANDROID_SDK_ROOT")}) {
        const QString root = AEnvironment.value(var);
        if (!root.isEmpty())
            add(QDir(root).filePath(QStringLiteral("platform-tools/") + adbName));
    }
    return found;
}

QStringList GetADBPathCandidates()
{
    QStringList candidates = GetRunningADBPaths();
    candidates += FindInstalledADBPaths(QProcessEnvironment::systemEnvironment(), candidates);
    return candidates;
}
