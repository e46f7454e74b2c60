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

bool TWinPositionalFile::Open(const std::wstring &FileName, unsigned long *Error)
{
    const HANDLE Handle =
        CreateFileW(FileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (Handle == INVALID_HANDLE_VALUE) {
        if (Error != nullptr)
            *Error = GetLastError();
        return false;
    }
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
    return ReadUpTo(Offset, Dst, Size) == static_cast<std::int64_t>(Size);
}

std::int64_t TWinPositionalFile::ReadUpTo(std::uint64_t Offset, char *Dst, std::size_t Size, unsigned long *Error) const
{
    if (FHandle == nullptr) {
        if (Error != nullptr)
            *Error = ERROR_INVALID_HANDLE;
        return -1;
    }
    std::int64_t Total = 0;
    while (Size > 0) {
        // The offset in OVERLAPPED makes the read positional: threads share no file pointer.
        OVERLAPPED At{};
        At.Offset = static_cast<DWORD>(Offset & 0xFFFFFFFFu);
        At.OffsetHigh = static_cast<DWORD>(Offset >> 32);
        const auto Want = static_cast<DWORD>(std::min<std::size_t>(Size, std::numeric_limits<DWORD>::max()));
        DWORD Got = 0;
        if (!ReadFile(FHandle, Dst, Want, &Got, &At)) {
            const DWORD Code = GetLastError();
            // A positional read at or past the end says so by this code.
            if (Code == ERROR_HANDLE_EOF)
                break;
            if (Error != nullptr)
                *Error = Code;
            return -1;
        }
        if (Got == 0)
            break;
        Dst += Got;
        Size -= Got;
        Offset += Got;
        Total += Got;
    }
    return Total;
}

} // namespace WinPlatform
