#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// How hard to pack: Fast keeps up with a bulk load (about 0.7-1.2 GB/s a thread);
// Small packs a fifth smaller at about 150 MB/s, plenty for a live session. Both
// unpack the same way, at several GB/s.
enum class TPackLevel : std::uint8_t { Fast, Small };

// A block of bytes held LZ4-compressed. Immutable once made, so several threads
// may unpack it at once; copies share the packed bytes.
class TPackedBlock {
public:
    TPackedBlock() = default;

    // The packed form of ASize bytes; an empty block when packing would not save
    // memory (the caller keeps the bytes as they are then).
    [[nodiscard]] static TPackedBlock Pack(const char *AData, std::size_t ASize, TPackLevel ALevel = TPackLevel::Fast);
    // ASize bytes packed at the small level against ADict (at most 64 KiB), bytes that
    // the caller can give again (a file's own, of which the lines are a copy: they shrink
    // to references); empty as Pack. Unpacking needs the same ADict.
    [[nodiscard]] static TPackedBlock PackAgainst(const char *AData, std::size_t ASize, const char *ADict,
                                                  std::size_t ADictSize);

    [[nodiscard]] bool IsEmpty() const { return FBytes == nullptr; }
    [[nodiscard]] std::size_t RawSize() const { return FRawSize; }
    [[nodiscard]] std::size_t PackedSize() const { return FPackedSize; }
    [[nodiscard]] TPackLevel Level() const { return FLevel; }
    // Bytes it was packed against (0: none).
    [[nodiscard]] std::size_t DictSize() const { return FDictSize; }
    // Writes the RawSize() bytes to ADst; false when the packed bytes are damaged. A block
    // packed against bytes needs them in ADict (DictSize() of them).
    [[nodiscard]] bool UnpackTo(char *ADst, const char *ADict = nullptr) const;

private:
    // The first APacked bytes of AScratch as a block of ARawSize bytes; empty when packing
    // failed or saved nothing.
    static TPackedBlock Adopt(const std::string &AScratch, int APacked, std::size_t ARawSize, std::size_t ADictSize,
                              TPackLevel ALevel);

    std::shared_ptr<const char[]> FBytes;
    std::uint32_t FPackedSize = 0;
    std::uint32_t FRawSize = 0;
    std::uint32_t FDictSize = 0;
    TPackLevel FLevel = TPackLevel::Fast;
};
