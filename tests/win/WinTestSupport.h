#pragma once

#include "WinChildProcess.h"

#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

// Helpers of the Windows platform tests: the child programs beside the test program,
// scratch folders and text conversion.
namespace WinTest {

inline std::wstring Wide(const std::string &Utf8)
{
    const int N = ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
    std::wstring Out(static_cast<std::size_t>(N), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), Out.data(), N);
    return Out;
}

inline std::string Utf8(const std::wstring &Text)
{
    const int N =
        ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(N), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), N, nullptr, nullptr);
    return Out;
}

inline std::wstring OwnFolder()
{
    wchar_t Path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, Path, MAX_PATH);
    std::wstring P(Path);
    return P.substr(0, P.find_last_of(L'\\'));
}

inline std::wstring Helper(const wchar_t *Name)
{
    return OwnFolder() + L"\\" + Name;
}
inline std::wstring Child()
{
    return Helper(L"wchild.exe");
}

// The step argument that makes wchild write Bytes to standard output.
inline std::wstring Out(const std::string &Bytes)
{
    static const char *const Digits = "0123456789abcdef";
    std::wstring Step = L"o:";
    for (const unsigned char C : Bytes) {
        Step += static_cast<wchar_t>(Digits[C >> 4]);
        Step += static_cast<wchar_t>(Digits[C & 15]);
    }
    return Step;
}
inline std::wstring Err(const std::string &Bytes)
{
    return L"e" + Out(Bytes).substr(1);
}

// A new folder under the temporary folder, removed with everything in it at the end.
class TScratch {
public:
    explicit TScratch(const std::wstring &Name)
    {
        wchar_t Temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, Temp);
        FPath = std::wstring(Temp) + Name + L"-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                std::to_wstring(++Counter());
        ::CreateDirectoryW(FPath.c_str(), nullptr);
    }
    ~TScratch()
    {
        std::wstring From = FPath;
        From.push_back(L'\0'); // the shell wants a list ended by two zeros
        SHFILEOPSTRUCTW Op{};
        Op.wFunc = FO_DELETE;
        Op.pFrom = From.c_str();
        Op.fFlags = FOF_NO_UI;
        ::SHFileOperationW(&Op);
    }
    TScratch(const TScratch &) = delete;
    TScratch &operator=(const TScratch &) = delete;
    const std::wstring &Path() const { return FPath; }
    std::wstring File(const std::wstring &Name) const { return FPath + L"\\" + Name; }

private:
    static int &Counter()
    {
        static int N = 0;
        return N;
    }
    std::wstring FPath;
};

inline std::string ReadFileBytes(const std::wstring &Path)
{
    HANDLE H = ::CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    if (H == INVALID_HANDLE_VALUE)
        return {};
    std::string Bytes;
    char Buffer[4096];
    DWORD Got = 0;
    while (::ReadFile(H, Buffer, sizeof Buffer, &Got, nullptr) && Got > 0)
        Bytes.append(Buffer, Got);
    ::CloseHandle(H);
    return Bytes;
}

inline void WriteFileBytes(const std::wstring &Path, const std::string &Bytes)
{
    HANDLE H = ::CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD Done = 0;
    ::WriteFile(H, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Done, nullptr);
    ::CloseHandle(H);
}

// Waits up to TimeoutMs for a file to have content (a detached child writes it).
inline std::string WaitForFile(const std::wstring &Path, int TimeoutMs = 20000)
{
    for (int Waited = 0; Waited < TimeoutMs; Waited += 50) {
        std::string Bytes = ReadFileBytes(Path);
        if (!Bytes.empty()) {
            ::Sleep(100); // let the writer finish
            return ReadFileBytes(Path);
        }
        ::Sleep(50);
    }
    return {};
}

// Everything a child writes until it ends.
inline std::string ReadAll(WinPlatform::TWinChildProcess &Child)
{
    std::string All;
    std::vector<char> Buffer(65536);
    std::size_t Size = 0;
    while (!Child.HasExited())
        if (Child.Read(Buffer.data(), Buffer.size(), 100, Size) == WinPlatform::TWinChildProcess::TRead::Data)
            All.append(Buffer.data(), Size);
    while (Child.ReadNow(Buffer.data(), Buffer.size(), Size) == WinPlatform::TWinChildProcess::TRead::Data)
        All.append(Buffer.data(), Size);
    return All;
}

// The arguments as wchild's CommandLineToArgvW saw them (from its "a:" step).
inline std::vector<std::string> SplitZeros(const std::string &Bytes)
{
    std::vector<std::string> Parts;
    std::size_t From = 0;
    for (std::size_t At; (At = Bytes.find('\0', From)) != std::string::npos; From = At + 1)
        Parts.push_back(Bytes.substr(From, At - From));
    return Parts;
}

inline bool CopyTo(const std::wstring &From, const std::wstring &To)
{
    return ::CopyFileW(From.c_str(), To.c_str(), FALSE);
}

// Ends every process below ours (hidden command processors stay otherwise).
inline void EndOwnDescendants()
{
    for (int Pass = 0; Pass < 3; ++Pass) {
        HANDLE Snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (Snapshot == INVALID_HANDLE_VALUE)
            return;
        std::vector<std::pair<DWORD, DWORD>> All;
        PROCESSENTRY32W E{};
        E.dwSize = sizeof(E);
        for (BOOL More = ::Process32FirstW(Snapshot, &E); More; More = ::Process32NextW(Snapshot, &E))
            All.emplace_back(E.th32ProcessID, E.th32ParentProcessID);
        ::CloseHandle(Snapshot);
        std::vector<DWORD> Tree{::GetCurrentProcessId()};
        for (std::size_t I = 0; I < Tree.size(); ++I)
            for (const auto &[Id, Parent] : All)
                if (Parent == Tree[I] && Id != Parent && std::find(Tree.begin(), Tree.end(), Id) == Tree.end())
                    Tree.push_back(Id);
        for (std::size_t I = 1; I < Tree.size(); ++I)
            if (HANDLE P = ::OpenProcess(PROCESS_TERMINATE, FALSE, Tree[I])) {
                ::TerminateProcess(P, 1);
                ::CloseHandle(P);
            }
    }
}

} // namespace WinTest
