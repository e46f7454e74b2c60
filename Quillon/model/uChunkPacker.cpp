#include "uChunkPacker.h"

#include <algorithm>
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
    std::size_t Pending = 0; // queued, not taken
};

namespace {

constexpr std::size_t SmallWhileQueued = 2;

struct TJob {
    std::shared_ptr<TChunkPacker::TSink> Sink;
    std::size_t Id = 0;
    std::shared_ptr<const void> Owner;
    const char *Data = nullptr;
    std::size_t Size = 0;
};

// The helper threads: started for queued work, ended when none came for a while, so
// that an idle program keeps none (nor any waiting on a lock while it starts processes).
// Each holds the pool's state, which therefore outlives every thread.
class TPackPool : public std::enable_shared_from_this<TPackPool> {
public:
    void Push(TJob AJob)
    {
        bool start = false;
        {
            const std::lock_guard lock(FLock);
            FJobs.push_back(std::move(AJob));
            start = FRunning < MaxThreads() && FJobs.size() > FIdle;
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
            {
                const std::lock_guard lock(FLock);
                // The threads that run take the job; with none, this thread packs.
                if (--FRunning == 0)
                    orphans.swap(FJobs);
            }
            for (TJob &job : orphans)
                PackJob(job, TPackLevel::Fast);
        }
    }

private:
    static unsigned MaxThreads() { return std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u); }

    void Run()
    {
        for (;;) {
            TJob job;
            TPackLevel level = TPackLevel::Fast;
            {
                std::unique_lock lock(FLock);
                ++FIdle;
                const bool got = FWake.wait_for(lock, IdleEnd, [this] { return !FJobs.empty(); });
                --FIdle;
                if (!got) {
                    --FRunning;
                    return;
                }
                job = std::move(FJobs.front());
                FJobs.pop_front();
                // Lines that come at a device's pace leave the queue short: pack them
                // smaller; a load fills it, and the fast level keeps up with it.
                level = FJobs.size() <= SmallWhileQueued ? TPackLevel::Small : TPackLevel::Fast;
            }
            PackJob(job, level);
        }
    }

    static void PackJob(TJob &AJob, TPackLevel ALevel)
    {
        TPackedBlock packed = TPackedBlock::Pack(AJob.Data, AJob.Size, ALevel);
        AJob.Owner.reset();
        {
            const std::lock_guard lock(AJob.Sink->Lock);
            AJob.Sink->Done.emplace_back(AJob.Id, std::move(packed));
        }
        AJob.Sink->Changed.notify_all();
    }

    static constexpr std::chrono::milliseconds IdleEnd{200};
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TJob> FJobs;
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

void TChunkPacker::Submit(std::size_t AId, std::shared_ptr<const void> AOwner, const char *AData, std::size_t ASize)
{
    if (FSink == nullptr)
        FSink = std::make_shared<TSink>();
    {
        const std::lock_guard lock(FSink->Lock);
        ++FSink->Pending;
    }
    Pool().Push({FSink, AId, std::move(AOwner), AData, ASize});
}

TChunkPacker::TDone TChunkPacker::Take(bool AWaitAll)
{
    TDone done;
    if (FSink == nullptr)
        return done;
    std::unique_lock lock(FSink->Lock);
    if (AWaitAll)
        FSink->Changed.wait(lock, [&] { return FSink->Done.size() == FSink->Pending; });
    done.swap(FSink->Done);
    FSink->Pending -= done.size();
    return done;
}

std::size_t TChunkPacker::Pending() const
{
    if (FSink == nullptr)
        return 0;
    const std::lock_guard lock(FSink->Lock);
    return FSink->Pending;
}
