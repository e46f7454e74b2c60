#include "uBlockCodec.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstring>
#include <limits>
#include <string>

namespace {
// Where the ratio stops growing much for log text while the speed keeps falling.
constexpr int SmallLevel = 4;
constexpr std::size_t MaxDict = std::size_t{64} << 10;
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

TPackedBlock TPackedBlock::PackAgainst(const char *AData, std::size_t ASize, const char *ADict, std::size_t ADictSize)
{
    // LZ4 refers back 64 KiB at most: more would be given again for nothing.
    if (ASize == 0 || ASize > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE) || ADictSize == 0 || ADictSize > MaxDict)
        return {};
    thread_local std::string scratch;
    const int size = static_cast<int>(ASize);
    scratch.resize(static_cast<std::size_t>(LZ4_compressBound(size)));
    LZ4_streamHC_t *stream = LZ4_createStreamHC();
    if (stream == nullptr)
        return {};
    LZ4_resetStreamHC_fast(stream, SmallLevel);
    LZ4_loadDictHC(stream, ADict, static_cast<int>(ADictSize));
    const int packed = LZ4_compress_HC_continue(stream, AData, scratch.data(), size, static_cast<int>(scratch.size()));
    LZ4_freeStreamHC(stream);
    if (packed <= 0 || static_cast<std::size_t>(packed) >= ASize)
        return {};
    std::shared_ptr<char[]> bytes = std::make_shared_for_overwrite<char[]>(static_cast<std::size_t>(packed));
    std::memcpy(bytes.get(), scratch.data(), static_cast<std::size_t>(packed));
    TPackedBlock block;
    block.FBytes = std::move(bytes);
    block.FPackedSize = static_cast<std::uint32_t>(packed);
    block.FRawSize = static_cast<std::uint32_t>(ASize);
    block.FDictSize = static_cast<std::uint32_t>(ADictSize);
    block.FLevel = TPackLevel::Small;
    return block;
}

bool TPackedBlock::UnpackTo(char *ADst, const char *ADict) const
{
    if (FBytes == nullptr)
        return FRawSize == 0;
    const int got = FDictSize == 0 ? LZ4_decompress_safe(FBytes.get(), ADst, static_cast<int>(FPackedSize),
                                                         static_cast<int>(FRawSize))
                    : ADict == nullptr
                        ? -1
                        : LZ4_decompress_safe_usingDict(FBytes.get(), ADst, static_cast<int>(FPackedSize),
                                                        static_cast<int>(FRawSize), ADict, static_cast<int>(FDictSize));
    return got == static_cast<int>(FRawSize);
}
