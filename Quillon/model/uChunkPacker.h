#pragma once

#include "uBlockCodec.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Packs a list's full chunks on helper threads that every list shares, so that the
// thread that appends lines does not wait for LZ4. The packed blocks come back to the
// list's own thread through Take: the list swaps them in where no reader runs.
class TChunkPacker {
public:
    using TDone = std::vector<std::pair<std::size_t, TPackedBlock>>;

    // Queues ASize bytes at AData, which AOwner keeps alive and nobody changes any more;
    // the result comes back under AId.
    void Submit(std::size_t AId, std::shared_ptr<const void> AOwner, const char *AData, std::size_t ASize);
    // The blocks packed since the last call, in any order; waits for all queued ones
    // first when AWaitAll.
    [[nodiscard]] TDone Take(bool AWaitAll = false);
    // Blocks queued and not taken yet.
    [[nodiscard]] std::size_t Pending() const;
    // Forgets every queued block (their results are dropped when they are done).
    void Reset() { FSink.reset(); }

    struct TSink;

private:
    std::shared_ptr<TSink> FSink;
};
