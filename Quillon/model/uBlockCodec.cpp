#include "uBlockCodec.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstring>
#include <limits>
#include <string>

namespace {
// Where the ratio stops growing much for log text while the speed keeps falling.
constexpr int SmallLevel = 4;
} // namespace

TPackedBlock TPackedBlock::Pack(const char *AData, std::size_t ASize, TPackLevel ALevel)
{
    TPackedBlock block;
    if (ASize == 0 || ASize > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE))
        return block;
    const int size = static_cast<int>(ASize);
    thread_local std::string scratch;
    scratch.resize(static_cast<std::size_t>(LZ4_compressBound(size)));
    const int capacity = static_cast<int>(scratch.size());
    const int packed = ALevel == TPackLevel::Small ? LZ4_compress_HC(AData, scratch.data(), size, capacity, SmallLevel)
                                                   : LZ4_compress_default(AData, scratch.data(), size, capacity);
    if (packed <= 0 || static_cast<std::size_t>(packed) >= ASize)
        return block;
    std::shared_ptr<char[]> bytes = std::make_shared_for_overwrite<char[]>(static_cast<std::size_t>(packed));
    std::memcpy(bytes.get(), scratch.data(), static_cast<std::size_t>(packed));
    block.FBytes = std::move(bytes);
    block.FPackedSize = static_cast<std::uint32_t>(packed);
    block.FRawSize = static_cast<std::uint32_t>(ASize);
    block.FLevel = ALevel;
    return block;
}

TPackedBlock TPackedBlock::Repacked(TPackLevel ALevel) const
{
    thread_local std::string raw;
    raw.resize(FRawSize);
    if (IsEmpty() || !UnpackTo(raw.data()))
        return {};
    TPackedBlock block = Pack(raw.data(), raw.size(), ALevel);
    if (block.PackedSize() >= FPackedSize)
        return {};
    return block;
}

bool TPackedBlock::UnpackTo(char *ADst) const
{
    if (FBytes == nullptr)
        return FRawSize == 0;
    const int got = LZ4_decompress_safe(FBytes.get(), ADst, static_cast<int>(FPackedSize), static_cast<int>(FRawSize));
    return got == static_cast<int>(FRawSize);
}
