#include "WinWindows.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cwctype>
#include <utility>

namespace WinPlatform {

namespace {

std::wstring Trimmed(const wchar_t *Text)
{
    std::wstring S(Text);
    const auto IsBlank = [](wchar_t C) { return C <= L' '; };
    std::size_t B = 0, E = S.size();
    while (B < E && IsBlank(S[B]))
        ++B;
    while (E > B && IsBlank(S[E - 1]))
        --E;
    return S.substr(B, E - B);
}

std::wstring Upper(std::wstring Text)
{
    if (!Text.empty())
        ::CharUpperBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

RECT DesktopRect()
{
    const int X = ::GetSystemMetrics(SM_XVIRTUALSCREEN), Y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return RECT{X, Y, X + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), Y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

TWindowInfo Describe(HWND Window, const RECT &Desktop)
{
    TWindowInfo Info;
    Info.Handle = reinterpret_cast<std::uintptr_t>(Window);
    GetWindowNames(Info.Handle, Info.ClassName, Info.Caption, false, false);
    WINDOWPLACEMENT Placement{};
    Placement.length = sizeof(Placement);
    if (::GetWindowPlacement(Window, &Placement)) {
        const RECT &R = Placement.rcNormalPosition;
        Info.Rect = TRectangle{R.left, R.top, R.right, R.bottom};
    }
    Info.NoWindow = Info.Rect.Empty();
    Info.Style = static_cast<std::uint32_t>(::GetWindowLongW(Window, GWL_STYLE));
    Info.ExStyle = static_cast<std::uint32_t>(::GetWindowLongW(Window, GWL_EXSTYLE));
    RECT Rect{Info.Rect.Left, Info.Rect.Top, Info.Rect.Right, Info.Rect.Bottom}, Common{};
    Info.Visible = !Info.NoWindow && (Info.Style & WS_VISIBLE) != 0 && ::IntersectRect(&Common, &Rect, &Desktop);
    DWORD Pid = 0;
    ::GetWindowThreadProcessId(Window, &Pid);
    Info.ProcessId = Pid;
    return Info;
}

BOOL CALLBACK Collect(HWND Window, LPARAM Param)
{
    auto *Context = reinterpret_cast<std::pair<std::vector<TWindowInfo> *, RECT> *>(Param);
    Context->first->push_back(Describe(Window, Context->second));
    return TRUE; // always on to the last window
}

} // namespace

std::vector<TWindowInfo> EnumerateWindows()
{
    std::vector<TWindowInfo> List;
    std::pair<std::vector<TWindowInfo> *, RECT> Context{&List, DesktopRect()};
    ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&Context));
    return List;
}

void GetWindowNames(std::uintptr_t Handle, std::wstring &ClassName, std::wstring &Caption, bool UpperClassName,
                    bool UpperCaption)
{
    const HWND Window = reinterpret_cast<HWND>(Handle);
    wchar_t Buffer[256] = {};
    ClassName = ::GetClassNameW(Window, Buffer, 256) > 0 ? Trimmed(Buffer) : std::wstring();
    Buffer[0] = L'\0';
    Caption = ::GetWindowTextW(Window, Buffer, 256) > 0 ? Trimmed(Buffer) : std::wstring();
    if (UpperClassName)
        ClassName = Upper(ClassName);
    if (UpperCaption)
        Caption = Upper(Caption);
}

bool HasVisibleWindow(const std::set<std::uint32_t> &Processes)
{
    for (const TWindowInfo &W : EnumerateWindows())
        if (W.Visible && Processes.count(W.ProcessId) != 0)
            return true;
    return false;
}

void SetWindowCaption(std::uintptr_t Handle, const std::wstring &Caption)
{
    ::SetWindowTextW(reinterpret_cast<HWND>(Handle), Caption.c_str());
}

void SetWindowStyle(std::uintptr_t Handle, std::uint32_t Style, bool Extended)
{
    ::SetWindowLongW(reinterpret_cast<HWND>(Handle), Extended ? GWL_EXSTYLE : GWL_STYLE, static_cast<LONG>(Style));
}

void SetWindowRect(std::uintptr_t Handle, const TRectangle &Rect)
{
    const HWND Window = reinterpret_cast<HWND>(Handle);
    const bool WasVisible = ::IsWindowVisible(Window) != FALSE;
    WINDOWPLACEMENT Placement{};
    Placement.length = sizeof(Placement);
    if (::GetWindowPlacement(Window, &Placement)) {
        Placement.rcNormalPosition = RECT{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
        Placement.ptMaxPosition = POINT{Rect.Left, Rect.Top};
        ::SetWindowPlacement(Window, &Placement);
    }
    ::MoveWindow(Window, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, TRUE);
    if (!WasVisible)
        ::ShowWindow(Window, SW_HIDE);
}

std::set<std::uint32_t> LivingProcessTree(const std::set<std::uint32_t> &Roots)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Parents;
    std::set<std::uint32_t> Tree;
    HANDLE Snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (Snapshot == INVALID_HANDLE_VALUE)
        return Tree;
    PROCESSENTRY32W Entry{};
    Entry.dwSize = sizeof(Entry);
    for (BOOL More = ::Process32FirstW(Snapshot, &Entry); More; More = ::Process32NextW(Snapshot, &Entry)) {
        Parents.emplace_back(Entry.th32ProcessID, Entry.th32ParentProcessID);
        if (Roots.count(Entry.th32ProcessID) != 0)
            Tree.insert(Entry.th32ProcessID);
    }
    ::CloseHandle(Snapshot);
    for (bool Grew = !Tree.empty(); Grew;) {
        Grew = false;
        for (const auto &[Id, Parent] : Parents)
            if (Id != Parent && Tree.count(Parent) != 0 && Tree.insert(Id).second)
                Grew = true;
    }
    return Tree;
}

} // namespace WinPlatform
