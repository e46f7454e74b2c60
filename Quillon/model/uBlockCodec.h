#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A block of bytes held LZ4-compressed. Immutable once made, so several threads
// may unpack it at once.
class TPackedBlock
{
public:
    TPackedBlock() = default;

    // The packed form of ASize bytes; an empty block when packing would not save
    // memory (the caller keeps the bytes as they are then).
    [[nodiscard]] static TPackedBlock Pack(const char* AData, std::size_t ASize);

    [[nodiscard]] bool IsEmpty() const { return FBytes == nullptr; }
    [[nodiscard]] std::size_t RawSize() const { return FRawSize; }
    [[nodiscard]] std::size_t PackedSize() const { return FPackedSize; }
    // Writes the RawSize() bytes to ADst; false when the packed bytes are damaged.
    [[nodiscard]] bool UnpackTo(char* ADst) const;

private:
    std::unique_ptr<char[]> FBytes;
    std::uint32_t FPackedSize = 0;
    std::uint32_t FRawSize = 0;
};
