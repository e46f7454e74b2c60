#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace WinPlatform {

// A file opened for reading at any position, from several threads at once. Others may
// still write, rename and delete it meanwhile (a loaded log stays the user's).
class TWinPositionalFile {
public:
    TWinPositionalFile() = default;
    ~TWinPositionalFile();
    TWinPositionalFile(const TWinPositionalFile &) = delete;
    TWinPositionalFile &operator=(const TWinPositionalFile &) = delete;

    // False when the file cannot be opened for reading, with the system's error code in
    // Error when given.
    bool Open(const std::wstring &FileName, unsigned long *Error = nullptr);
    // Its size now; 0 when it cannot be had.
    std::uint64_t Size() const;
    // Reads exactly Size bytes at Offset; false on an error or when the file is shorter.
    bool ReadAt(std::uint64_t Offset, char *Dst, std::size_t Size) const;
    // Reads up to Size bytes at Offset: fewer only where the file ends; -1 on an error,
    // with the system's error code in Error when given.
    std::int64_t ReadUpTo(std::uint64_t Offset, char *Dst, std::size_t Size, unsigned long *Error = nullptr) const;

private:
    void *FHandle = nullptr;
};

} // namespace WinPlatform
