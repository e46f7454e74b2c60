#include "uChunkPacker.h"

#include <QHashFunctions>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

struct TChunkPacker::TSink {
    mutable std::mutex Lock;
    std::condition_variable Changed;
    TDone Done;
    std::size_t Pending = 0;   // queued by Submit, not taken
    std::size_t Repacking = 0; // queued by SubmitRepack, not taken
    std::size_t DoneRepacks = 0;
    std::atomic<bool> Dropped{false}; // its packer was reset: results are not wanted
};

namespace {

constexpr std::size_t SmallWhileQueued = 2;

struct TJob {
    std::shared_ptr<TChunkPacker::TSink> Sink;
    std::size_t Id = 0;
    std::shared_ptr<const void> Owner;
    const char *Data = nullptr;
    std::size_t Size = 0;
    TPackedBlock Repack; // a block to pack again instead of Data
    TChunkPacker::TDictRange Dict;
};

TChunkPacker::TPacked Repacked(const TJob &AJob)
{
    TChunkPacker::TPacked result{AJob.Id, {}, nullptr, 0, true};
    const TPackedBlock &old = AJob.Repack;
    thread_local std::string raw;
    raw.resize(old.RawSize());
    if (AJob.Sink->Dropped.load(std::memory_order_relaxed) || old.DictSize() != 0 || !old.UnpackTo(raw.data()))
        return result;
    const bool fast = old.Level() == TPackLevel::Fast;
    if (fast) {
        result.Summary = std::make_unique<TChunkSummary>();
        result.Summary->Add(raw.data(), raw.size());
    }
    TPackedBlock plain = fast ? TPackedBlock::Pack(raw.data(), raw.size(), TPackLevel::Small) : TPackedBlock();
    const std::size_t best = plain.IsEmpty() ? old.PackedSize() : std::min(old.PackedSize(), plain.PackedSize());
    if (AJob.Dict.File != nullptr) {
        thread_local std::string dict;
        dict.resize(AJob.Dict.Size);
        if (AJob.Dict.File->ReadAt(AJob.Dict.Offset, dict.data(), dict.size())) {
            TPackedBlock against = TPackedBlock::PackAgainst(raw.data(), raw.size(), dict.data(), dict.size());
            // Unpacking it reads the file: only worth it when it saves a good part (text
            // that repeats within the chunk packs as well on its own).
            if (!against.IsEmpty() && against.PackedSize() * 4 < best * 3) {
                result.Block = std::move(against);
                result.DictHash = TChunkPacker::DictHashOf(dict.data(), dict.size());
                return result;
            }
        }
    }
    if (!plain.IsEmpty() && plain.PackedSize() < old.PackedSize())
        result.Block = std::move(plain);
    else if (result.Summary != nullptr)
        result.Block = old; // the same block, now summed up
    return result;
}

// The helper threads: started for queued work, ended when none came for a while, so
// that an idle program keeps none (nor any waiting on a lock while it starts processes).
// Each holds the pool's state, which therefore outlives every thread.
class TPackPool : public std::enable_shared_from_this<TPackPool> {
public:
    void Push(TJob AJob)
    {
        bool start = false;
        const bool repack = !AJob.Repack.IsEmpty();
        {
            const std::lock_guard lock(FLock);
            (repack ? FRepacks : FJobs).push_back(std::move(AJob));
            start = FRunning < MaxThreads(repack) && FJobs.size() + FRepacks.size() > FIdle;
            if (start)
                ++FRunning;
        }
        if (!start) {
            FWake.notify_one();
            return;
        }
        try {
            std::thread([self = shared_from_this()] { self->Run(); }).detach();
        } catch (const std::system_error &) {
            std::deque<TJob> orphans;
            std::deque<TJob> repacks;
            {
                const std::lock_guard lock(FLock);
                // The threads that run take the job; with none, this thread packs and
                // leaves the blocks as they are.
                if (--FRunning == 0) {
                    orphans.swap(FJobs);
                    repacks.swap(FRepacks);
                }
            }
            for (TJob &job : orphans)
                PackJob(job, TPackLevel::Fast);
            for (TJob &job : repacks)
                Finish(job, TPackedBlock());
        }
    }

private:
    // New chunks start two helpers at most: two keep up with a load, and more slow the
    // thread that appends (their caches and memory traffic beside it; measured: parse and
    // append of 1 M lines took 1.2-1.5 times as long with four). Packing again, when the
    // program is idle, starts up to four.
    static unsigned MaxThreads(bool ARepack)
    {
        const unsigned all = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
        return ARepack ? all : std::min(all, 2u);
    }

    void Run()
    {
        for (;;) {
            TJob job;
            TPackLevel level = TPackLevel::Fast;
            {
                std::unique_lock lock(FLock);
                ++FIdle;
                const bool got = FWake.wait_for(lock, IdleEnd, [this] { return !FJobs.empty() || !FRepacks.empty(); });
                --FIdle;
                if (!got) {
                    --FRunning;
                    return;
                }
                // New chunks first: packing again only saves memory, packing at all frees
                // a raw chunk.
                std::deque<TJob> &from = FJobs.empty() ? FRepacks : FJobs;
                job = std::move(from.front());
                from.pop_front();
                // Lines that come at a device's pace leave the queue short: pack them
                // smaller; a load fills it, and the fast level keeps up with it.
                level = FJobs.size() <= SmallWhileQueued ? TPackLevel::Small : TPackLevel::Fast;
            }
            if (job.Repack.IsEmpty())
                PackJob(job, level);
            else
                Finish(job, Repacked(job));
        }
    }

    static void PackJob(TJob &AJob, TPackLevel ALevel)
    {
        TChunkPacker::TPacked packed = AJob.Sink->Dropped.load(std::memory_order_relaxed)
                                           ? TChunkPacker::TPacked{AJob.Id, {}, nullptr, 0, false}
                                           : TChunkPacker::Pack(AJob.Id, AJob.Data, AJob.Size, ALevel);
        Finish(AJob, std::move(packed));
    }

    static void Finish(TJob &AJob, TPackedBlock ABlock)
    {
        Finish(AJob, {AJob.Id, std::move(ABlock), nullptr, 0, !AJob.Repack.IsEmpty()});
    }

    static void Finish(TJob &AJob, TChunkPacker::TPacked APacked)
    {
        AJob.Owner.reset();
        AJob.Repack = {};
        {
            const std::lock_guard lock(AJob.Sink->Lock);
            AJob.Sink->DoneRepacks += APacked.Again ? 1 : 0;
            AJob.Sink->Done.push_back(std::move(APacked));
        }
        AJob.Sink->Changed.notify_all();
    }

    static constexpr std::chrono::milliseconds IdleEnd{200};
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TJob> FJobs;
    std::deque<TJob> FRepacks;
    std::size_t FIdle = 0; // threads waiting for a job
    unsigned FRunning = 0;
};

TPackPool &Pool()
{
    // A thread still ending when the program does holds the pool itself.
    static const std::shared_ptr<TPackPool> pool = std::make_shared<TPackPool>();
    return *pool;
}

} // namespace

TChunkPacker::TPacked TChunkPacker::Pack(std::size_t AId, const char *AData, std::size_t ASize, TPackLevel ALevel)
{
    TPacked packed{AId, TPackedBlock::Pack(AData, ASize, ALevel), nullptr, 0, false};
    if (!packed.Block.IsEmpty() && ALevel == TPackLevel::Small) {
        packed.Summary = std::make_unique<TChunkSummary>();
        packed.Summary->Add(AData, ASize);
    }
    return packed;
}

TChunkPacker &TChunkPacker::operator=(TChunkPacker &&AOther) noexcept
{
    if (this != &AOther) {
        Reset();
        FSink = std::move(AOther.FSink);
    }
    return *this;
}

void TChunkPacker::Reset()
{
    if (FSink != nullptr)
        FSink->Dropped.store(true, std::memory_order_relaxed);
    FSink.reset();
}

void TChunkPacker::Submit(std::size_t AId, std::shared_ptr<const void> AOwner, const char *AData, std::size_t ASize)
{
    if (FSink == nullptr)
        FSink = std::make_shared<TSink>();
    {
        const std::lock_guard lock(FSink->Lock);
        ++FSink->Pending;
    }
    Pool().Push({FSink, AId, std::move(AOwner), AData, ASize, {}, {}});
}

std::size_t TChunkPacker::DictHashOf(const char *ADict, std::size_t ASize)
{
    return qHashBits(ADict, ASize, 0x5EED);
}

void TChunkPacker::SubmitRepack(std::size_t AId, const TPackedBlock &ABlock, TDictRange ADict)
{
    if (ABlock.IsEmpty())
        return;
    if (FSink == nullptr)
        FSink = std::make_shared<TSink>();
    {
        const std::lock_guard lock(FSink->Lock);
        ++FSink->Repacking;
    }
    Pool().Push({FSink, AId, nullptr, nullptr, 0, ABlock, std::move(ADict)});
}

TChunkPacker::TDone TChunkPacker::Take(TWait AWait)
{
    TDone done;
    if (FSink == nullptr)
        return done;
    TSink &sink = *FSink;
    std::unique_lock lock(sink.Lock);
    if (AWait == TWait::Packed)
        sink.Changed.wait(lock, [&] { return sink.Done.size() - sink.DoneRepacks == sink.Pending; });
    else if (AWait == TWait::Repacked)
        sink.Changed.wait(lock, [&] { return sink.Done.size() == sink.Pending + sink.Repacking; });
    done.swap(sink.Done);
    sink.Pending -= done.size() - sink.DoneRepacks;
    sink.Repacking -= sink.DoneRepacks;
    sink.DoneRepacks = 0;
    return done;
}

std::size_t TChunkPacker::Pending() const
{
    if (FSink == nullptr)
        return 0;
    const std::lock_guard lock(FSink->Lock);
    return FSink->Pending;
}

std::size_t TChunkPacker::Repacking() const
{
    if (FSink == nullptr)
        return 0;
    const std::lock_guard lock(FSink->Lock);
    return FSink->Repacking;
}
