/*
 * Packs byte blocks with LZ4 into a scratch buffer of the calling thread and copies the result
 * into a shared array of the exact size. Both ways of packing end in Adopt, which alone decides
 * whether a result is worth keeping. An empty block stands for every refusal: no input, too much
 * input, a failed call or nothing saved. Unpacking takes its sizes from the block, so the caller
 * supplies only the room and, where one was used, the dictionary.
 */
#include "uBlockCodec.h"

#include <lz4.h>
#include <lz4hc.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace {
// Where the ratio stops growing much for log text while the speed keeps falling.
constexpr int SmallLevel = 4;
constexpr std::size_t MaxDict = std::size_t{64} << 10;

// Room for the packed form of ASize bytes, per thread.
std::string &Scratch(int ASize)
{
    // Pack and PackAgainst share this buffer, so its content holds only until the thread packs
    // again. At the bound's size LZ4 cannot run out of room.
    thread_local std::string scratch;
    scratch.resize(static_cast<std::size_t>(LZ4_compressBound(ASize)));
    return scratch;
}
} // namespace

TPackedBlock TPackedBlock::Adopt(const std::string &AScratch, int APacked, std::size_t ARawSize, std::size_t ADictSize,
                                 TPackLevel ALevel)
{
    TPackedBlock block;
    // LZ4 reports failure as 0. A result of the same size is refused too: of 65536 raw bytes,
    // 65535 packed are kept and 65536 are not.
    if (APacked <= 0 || static_cast<std::size_t>(APacked) >= ARawSize)
        return block;
    std::shared_ptr<char[]> bytes = std::make_shared_for_overwrite<char[]>(static_cast<std::size_t>(APacked));
    std::memcpy(bytes.get(), AScratch.data(), static_cast<std::size_t>(APacked));
    block.FBytes = std::move(bytes);
    block.FPackedSize = static_cast<std::uint32_t>(APacked);
    block.FRawSize = static_cast<std::uint32_t>(ARawSize);
    block.FDictSize = static_cast<std::uint32_t>(ADictSize);
    block.FLevel = ALevel;
    return block;
}

TPackedBlock TPackedBlock::Pack(const char *AData, std::size_t ASize, TPackLevel ALevel)
{
    if (ASize == 0 || ASize > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE))
        return {};
    const int size = static_cast<int>(ASize);
    std::string &scratch = Scratch(size);
    const int capacity = static_cast<int>(scratch.size());
    const int packed = ALevel == TPackLevel::Small ? LZ4_compress_HC(AData, scratch.data(), size, capacity, SmallLevel)
                                                   : LZ4_compress_default(AData, scratch.data(), size, capacity);
    return Adopt(scratch, packed, ASize, 0, ALevel);
}

TPackedBlock TPackedBlock::PackAgainst(const char *AData, std::size_t ASize, const char *ADict, std::size_t ADictSize)
{
    // LZ4 refers back 64 KiB at most: more would be given again for nothing.
    if (ASize == 0 || ASize > static_cast<std::size_t>(LZ4_MAX_INPUT_SIZE) || ADictSize == 0 || ADictSize > MaxDict)
        return {};
    // The state is a quarter of a megabyte: one per thread, reset for each block.
    thread_local const std::unique_ptr<LZ4_streamHC_t, int (*)(LZ4_streamHC_t *)> stream(LZ4_createStreamHC(),
                                                                                         LZ4_freeStreamHC);
    if (stream == nullptr)
        return {};
    const int size = static_cast<int>(ASize);
    std::string &scratch = Scratch(size);
    // The reset sets the level and must come before the dictionary is loaded, as it drops what the
    // stream knew of the last block.
    LZ4_resetStreamHC_fast(stream.get(), SmallLevel);
    LZ4_loadDictHC(stream.get(), ADict, static_cast<int>(ADictSize));
    const int packed =
        LZ4_compress_HC_continue(stream.get(), AData, scratch.data(), size, static_cast<int>(scratch.size()));
    return Adopt(scratch, packed, ASize, ADictSize, TPackLevel::Small);
}

bool TPackedBlock::UnpackTo(char *ADst, const char *ADict) const
{
    // An empty block has a raw size of 0, so this reports success with ADst untouched; callers
    // holding raw bytes elsewhere must ask IsEmpty first.
    if (FBytes == nullptr)
        return FRawSize == 0;
    const int got = FDictSize == 0 ? LZ4_decompress_safe(FBytes.get(), ADst, static_cast<int>(FPackedSize),
                                                         static_cast<int>(FRawSize))
                    : ADict == nullptr
                        ? -1
                        : LZ4_decompress_safe_usingDict(FBytes.get(), ADst, static_cast<int>(FPackedSize),
                                                        static_cast<int>(FRawSize), ADict, static_cast<int>(FDictSize));
    // LZ4 errors and the -1 for a missing dictionary are negative and never match. A match does
    // not prove the dictionary right: other bytes of the same length give the same size, which is
    // why TChunkPacker keeps a hash of them.
    return got == static_cast<int>(FRawSize);
}
