#pragma once

#include "uBlockCodec.h"
#include "uChunkSummary.h"
#include "uSourceFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Bytes of a file that a block may be packed against, read again to unpack it.
struct TPackDictRange {
    std::shared_ptr<const TSourceFile> File;
    std::uint64_t Offset = 0;
    std::size_t Size = 0;
};

// Packs a list's full chunks on helper threads that every list shares, so that the
// thread that appends lines does not wait for LZ4. The packed blocks come back to the
// list's own thread through Take: the list swaps them in where no reader runs.
// Blocks packed fast (to keep up with a load) can be packed again, smaller, when the
// helpers have nothing else to do.
class TChunkPacker {
public:
    struct TPacked {
        std::size_t Id = 0;
        TPackedBlock Block;
        std::unique_ptr<TChunkSummary> Summary; // made when packing small
        std::size_t DictHash = 0;               // of the bytes Block was packed against
        bool Again = false;                     // a block packed again (SubmitRepack)
    };
    using TDictRange = TPackDictRange;
    // The hash that tells whether a file's bytes are still those a block was packed against.
    [[nodiscard]] static std::size_t DictHashOf(const char *ADict, std::size_t ASize);
    using TDone = std::vector<TPacked>;
    // A chunk's bytes packed, and summed up when packed small (the fast level keeps up
    // with a load; its chunks are summed up when they are packed again).
    [[nodiscard]] static TPacked Pack(std::size_t AId, const char *AData, std::size_t ASize, TPackLevel ALevel);
    enum class TWait : std::uint8_t { None, Packed, Repacked };

    TChunkPacker() = default;
    ~TChunkPacker() { Reset(); }
    TChunkPacker(TChunkPacker &&AOther) noexcept : FSink(std::move(AOther.FSink)) {}
    TChunkPacker &operator=(TChunkPacker &&AOther) noexcept;
    TChunkPacker(const TChunkPacker &) = delete;
    TChunkPacker &operator=(const TChunkPacker &) = delete;

    // Queues ASize bytes at AData, which AOwner keeps alive and nobody changes any more,
    // to be packed and summed up; the result comes back under AId.
    void Submit(std::size_t AId, std::shared_ptr<const void> AOwner, const char *AData, std::size_t ASize);
    // Queues ABlock to be packed again at the small level once no Submit waits, against
    // ADict when it names bytes (a plain repack when they cannot be read); the result,
    // when smaller, comes back under AId.
    void SubmitRepack(std::size_t AId, const TPackedBlock &ABlock, TDictRange ADict = {});
    // The blocks packed since the last call, in any order; waits first for every block
    // queued by Submit (TWait::Packed) or by either call (TWait::Repacked).
    [[nodiscard]] TDone Take(TWait AWait = TWait::None);
    // Blocks queued by Submit and not taken yet.
    [[nodiscard]] std::size_t Pending() const;
    // Blocks queued by SubmitRepack and not taken yet.
    [[nodiscard]] std::size_t Repacking() const;
    // Forgets every queued block: the ones not started are skipped, the results of
    // the others dropped.
    void Reset();

    struct TSink;

private:
    std::shared_ptr<TSink> FSink;
};
