// A child for the platform tests: runs the steps given as arguments, in order.
//   o:HEX   write the bytes to standard output     e:HEX   the same to standard error
//   n:N     write N numbered lines ("line 00000001\r\n")
//   m:N     N lines taken in turn from standard output and standard error
//   s:MS    sleep                                  x:CODE  exit with CODE
//   a:FILE  write the arguments as CommandLineToArgvW sees them (UTF-8, each ended by a
//           zero byte) to FILE, or to standard output for "-"
//   t:FILE  write the console title (UTF-8) to FILE
//   w:MS    show a top-level window titled "wchild window" for MS
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring &Text)
{
    const int N =
        ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string Out(static_cast<std::size_t>(N), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Out.data(), N, nullptr, nullptr);
    return Out;
}

std::string FromHex(const std::wstring &Hex)
{
    std::string Bytes;
    for (std::size_t I = 0; I + 1 < Hex.size(); I += 2)
        Bytes += static_cast<char>(std::stoi(Utf8(Hex.substr(I, 2)), nullptr, 16));
    return Bytes;
}

void Write(DWORD Which, const std::string &Bytes)
{
    DWORD Done = 0;
    ::WriteFile(::GetStdHandle(Which), Bytes.data(), static_cast<DWORD>(Bytes.size()), &Done, nullptr);
}

void WriteTo(const std::wstring &File, const std::string &Bytes)
{
    if (File == L"-") {
        Write(STD_OUTPUT_HANDLE, Bytes);
        return;
    }
    HANDLE H = ::CreateFileW(File.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD Done = 0;
    ::WriteFile(H, Bytes.data(), static_cast<DWORD>(Bytes.size()), &Done, nullptr);
    ::CloseHandle(H);
}

std::string Numbered(const char *Prefix, unsigned I)
{
    char Line[64];
    std::snprintf(Line, sizeof Line, "%s %08u\r\n", Prefix, I);
    return Line;
}

void ShowWindowFor(DWORD Ms)
{
    WNDCLASSW Class{};
    Class.lpfnWndProc = ::DefWindowProcW;
    Class.hInstance = ::GetModuleHandleW(nullptr);
    Class.lpszClassName = L"WChildWindow";
    ::RegisterClassW(&Class);
    HWND Window = ::CreateWindowExW(0, Class.lpszClassName, L"wchild window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                    200, 100, nullptr, nullptr, Class.hInstance, nullptr);
    ::ShowWindow(Window, SW_SHOWNORMAL);
    const ULONGLONG End = ::GetTickCount64() + Ms;
    MSG Msg;
    while (::GetTickCount64() < End) {
        while (::PeekMessageW(&Msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&Msg);
        ::Sleep(10);
    }
    ::DestroyWindow(Window);
}

} // namespace

int wmain(int, wchar_t **)
{
    int Count = 0;
    wchar_t **Args = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    for (int I = 1; I < Count; ++I) {
        const std::wstring Step = Args[I];
        if (Step.size() < 2 || Step[1] != L':')
            continue;
        const std::wstring Value = Step.substr(2);
        switch (Step[0]) {
        case L'o':
            Write(STD_OUTPUT_HANDLE, FromHex(Value));
            break;
        case L'e':
            Write(STD_ERROR_HANDLE, FromHex(Value));
            break;
        case L'n': {
            // Written in large blocks: one write per line is slow under wine.
            std::string Block;
            for (unsigned L = 1, N = std::stoul(Value); L <= N; ++L) {
                Block += Numbered("line", L);
                if (Block.size() >= 60000 || L == N) {
                    Write(STD_OUTPUT_HANDLE, Block);
                    Block.clear();
                }
            }
            break;
        }
        case L'm':
            for (unsigned L = 1, N = std::stoul(Value); L <= N; ++L)
                Write(L % 2 != 0 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE, Numbered(L % 2 != 0 ? "out" : "err", L));
            break;
        case L's':
            ::Sleep(std::stoul(Value));
            break;
        case L'x':
            return std::stoi(Value);
        case L'a': {
            std::string All;
            for (int J = 1; J < Count; ++J)
                All += Utf8(Args[J]) + '\0';
            WriteTo(Value, All);
            break;
        }
        case L't': {
            wchar_t Title[1024] = {};
            ::GetConsoleTitleW(Title, 1024);
            WriteTo(Value, Utf8(Title));
            break;
        }
        case L'w':
            ShowWindowFor(std::stoul(Value));
            break;
        default:
            break;
        }
    }
    ::LocalFree(Args);
    return 0;
}
