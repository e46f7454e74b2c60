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

    // False when the file cannot be opened for reading.
    bool Open(const std::wstring &FileName);
    // Its size now; 0 when it cannot be had.
    std::uint64_t Size() const;
    // Reads exactly Size bytes at Offset; false on an error or when the file is shorter.
    bool ReadAt(std::uint64_t Offset, char *Dst, std::size_t Size) const;

private:
    void *FHandle = nullptr;
};

} // namespace WinPlatform
