#include "WinFile.h"

#include <windows.h>

#include <algorithm>
#include <limits>

namespace WinPlatform {

TWinPositionalFile::~TWinPositionalFile()
{
    if (FHandle != nullptr)
        CloseHandle(FHandle);
}

bool TWinPositionalFile::Open(const std::wstring &FileName)
{
    const HANDLE Handle =
        CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE)
        return false;
    if (FHandle != nullptr)
        CloseHandle(FHandle);
    FHandle = Handle;
    return true;
}

std::uint64_t TWinPositionalFile::Size() const
{
    LARGE_INTEGER Bytes{};
    if (FHandle == nullptr || !GetFileSizeEx(FHandle, &Bytes))
        return 0;
    return static_cast<std::uint64_t>(Bytes.QuadPart);
}

bool TWinPositionalFile::ReadAt(std::uint64_t Offset, char *Dst, std::size_t Size) const
{
    if (FHandle == nullptr)
        return false;
    while (Size > 0) {
        // The offset in OVERLAPPED makes the read positional: threads share no file pointer.
        OVERLAPPED At{};
        At.Offset = static_cast<DWORD>(Offset & 0xFFFFFFFFu);
        At.OffsetHigh = static_cast<DWORD>(Offset >> 32);
        const auto Want = static_cast<DWORD>(std::min<std::size_t>(Size, std::numeric_limits<DWORD>::max()));
        DWORD Got = 0;
        if (!ReadFile(FHandle, Dst, Want, &Got, &At) || Got == 0)
            return false;
        Dst += Got;
        Size -= Got;
        Offset += Got;
    }
    return true;
}

} // namespace WinPlatform
