#include "uChunkPacker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct TChunkPacker::TSink
{
    mutable std::mutex Lock;
    std::condition_variable Changed;
    TDone Done;
    std::size_t Pending = 0; // queued, not taken
};

namespace {

struct TJob
{
    std::shared_ptr<TChunkPacker::TSink> Sink;
    std::size_t Id = 0;
    std::shared_ptr<const void> Owner;
    const char* Data = nullptr;
    std::size_t Size = 0;
};

// The helper threads, started with the first job and stopped at the end of the program.
class TPackPool
{
public:
    TPackPool()
    {
        const unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
        for (unsigned i = 0; i < threads; ++i)
            FThreads.emplace_back([this] { Run(); });
    }
    ~TPackPool()
    {
        {
            const std::lock_guard lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads)
            t.join();
    }
    TPackPool(const TPackPool&) = delete;
    TPackPool& operator=(const TPackPool&) = delete;

    void Push(TJob AJob)
    {
        {
            const std::lock_guard lock(FLock);
            FJobs.push_back(std::move(AJob));
        }
        FWake.notify_one();
    }

private:
    void Run()
    {
        for (;;) {
            TJob job;
            {
                std::unique_lock lock(FLock);
                FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
                if (FStop)
                    return;
                job = std::move(FJobs.front());
                FJobs.pop_front();
            }
            TPackedBlock packed = TPackedBlock::Pack(job.Data, job.Size);
            job.Owner.reset();
            {
                const std::lock_guard lock(job.Sink->Lock);
                job.Sink->Done.emplace_back(job.Id, std::move(packed));
            }
            job.Sink->Changed.notify_all();
        }
    }

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TJob> FJobs;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};

TPackPool& Pool()
{
    static TPackPool pool;
    return pool;
}

} // namespace

void TChunkPacker::Submit(std::size_t AId, std::shared_ptr<const void> AOwner, const char* AData, std::size_t ASize)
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
