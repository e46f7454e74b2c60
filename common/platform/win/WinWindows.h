#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The desktop's top-level windows.
namespace WinPlatform {

struct TRectangle {
    long Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

struct TWindowInfo {
    std::uintptr_t Handle = 0;
    std::wstring Caption;   // trimmed
    std::wstring ClassName; // trimmed
    TRectangle Rect;        // the normal (restored) position
    bool Visible = false;   // visible style, a non-empty rectangle on the desktop
    bool NoWindow = true;   // the rectangle is empty
    std::uint32_t Style = 0;
    std::uint32_t ExStyle = 0;
    std::uint32_t ProcessId = 0;
};

// One entry per top-level window, in the system's order.
std::vector<TWindowInfo> EnumerateWindows();
// Class name and caption (at most 255 characters each), trimmed, optionally upper-cased.
void GetWindowNames(std::uintptr_t Handle, std::wstring &ClassName, std::wstring &Caption, bool UpperClassName,
                    bool UpperCaption);
// Whether one of Processes owns a window that counts as visible.
bool HasVisibleWindow(const std::set<std::uint32_t> &Processes);

// Changing a live window.
void SetWindowCaption(std::uintptr_t Handle, const std::wstring &Caption);
void SetWindowStyle(std::uintptr_t Handle, std::uint32_t Style, bool Extended);
// Normal position and maximised corner become Rect; the window moves there and stays hidden
// when it was.
void SetWindowRect(std::uintptr_t Handle, const TRectangle &Rect);

// Ids of the living processes in the tree below (and including) the given roots, from
// one process snapshot; a root that has ended is left out.
std::set<std::uint32_t> LivingProcessTree(const std::set<std::uint32_t> &Roots);

} // namespace WinPlatform
