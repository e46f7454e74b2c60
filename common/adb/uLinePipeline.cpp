#include "uLinePipeline.h"

#include "uChildProcess.h"

#include <algorithm>
#include <cstring>

namespace {

// Longest wait between checks for the child's end.
constexpr int PollIntervalMs = 100;
// Read pieces small enough to stay in the cache while they are cut.
constexpr std::size_t ReadBufferSize = 128 << 10;
// One batch of lines comes from at most this much output...
constexpr std::size_t BatchBytes = 1 << 20;
// ...and at most this much is read ahead of the owner.
constexpr std::size_t InFlightLimitBytes = 4 << 20;
constexpr int CutterCount = 2;
// A read smaller than this is copied out of the read buffer, so a trickle of small reads
// does not hold one whole read buffer each.
constexpr std::size_t SmallReadBytes = ReadBufferSize / 4;
// Each read counts at least this much against the limit: the bookkeeping around a chunk
// costs memory too, and tiny reads must not pile up without bound.
constexpr std::size_t MinChargeBytes = 4 << 10;

std::size_t Charge(const QByteArray &Chunk)
{
    return std::max(static_cast<std::size_t>(Chunk.capacity()), MinChargeBytes);
}

} // namespace

qsizetype FirstLineEnd(const char *Data, qsizetype Size, char PrevByte, TLineEndRule Rule)
{
    const char *End = Data + Size;
    for (const char *Scan = Data; Scan < End;) {
        const char *Lf = static_cast<const char *>(std::memchr(Scan, '\n', static_cast<std::size_t>(End - Scan)));
        if (Lf == nullptr)
            return 0;
        if (Rule == TLineEndRule::Posix || (Lf > Data ? Lf[-1] : PrevByte) == '\r')
            return Lf - Data + 1;
        Scan = Lf + 1;
    }
    return 0;
}

TLinePipeline::TLinePipeline(TChildProcess &Child, TLineEndRule Rule) : FChild(Child), FRule(Rule)
{
    FGarbage.resize(CutterCount);
    FCuttersRunning = CutterCount;
    FPumpThread = std::thread([this] { Pump(); });
    for (int I = 0; I < CutterCount; ++I)
        FCutters.emplace_back([this, I] { Cutter(I); });
}

TLinePipeline::~TLinePipeline()
{
    FPumpThread.join();
    for (std::thread &T : FCutters)
        T.join();
}

QByteArray TLinePipeline::Acquire()
{
    QByteArray Chunk;
    {
        std::lock_guard Lock(FLock);
        if (!FSpare.empty()) {
            Chunk = std::move(FSpare.back());
            FSpare.pop_back();
        }
    }
    Chunk.resize(static_cast<qsizetype>(ReadBufferSize));
    return Chunk;
}

void TLinePipeline::Push(QByteArray Chunk, char PrevByte)
{
    std::unique_lock Lock(FLock);
    FSpace.wait(Lock, [this] { return FInFlight < InFlightLimitBytes; });
    FInFlight += Charge(Chunk);
    FWork.push_back(TWork{FPushed++, std::move(Chunk), PrevByte});
    FWorkReady.notify_one();
}

void TLinePipeline::Pump()
{
    char Prev = 0;
    auto ReadChunk = [&](bool Wait) {
        QByteArray Chunk = Acquire();
        std::size_t Size = 0;
        const TChildProcess::TRead R = Wait ? FChild.Read(Chunk.data(), ReadBufferSize, PollIntervalMs, Size)
                                            : FChild.ReadNow(Chunk.data(), ReadBufferSize, Size);
        if (R == TChildProcess::TRead::Data) {
            Chunk.truncate(static_cast<qsizetype>(Size));
            const char Last = Chunk.back();
            if (Size < SmallReadBytes) {
                QByteArray Small(Chunk.constData(), Chunk.size());
                {
                    std::lock_guard Lock(FLock);
                    FSpare.push_back(std::move(Chunk));
                }
                Chunk = std::move(Small);
            }
            Push(std::move(Chunk), Prev);
            Prev = Last;
        } else {
            std::lock_guard Lock(FLock);
            FSpare.push_back(std::move(Chunk));
        }
        return R;
    };
    while (!FChild.HasExited())
        ReadChunk(true);
    // The child is gone: take what it left in the pipe, without waiting for others holding it.
    while (ReadChunk(false) == TChildProcess::TRead::Data) {
    }
    std::lock_guard Lock(FLock);
    FPumpDone = true;
    FWorkReady.notify_all();
    FCutReady.notify_all();
}

void TLinePipeline::Cutter(int Index)
{
    std::vector<QStringList> Garbage;
    for (;;) {
        TWork Work;
        bool HaveWork = false;
        {
            std::unique_lock Lock(FLock);
            FWorkReady.wait(Lock, [&] { return !FWork.empty() || !FGarbage[Index].empty() || FPumpDone; });
            Garbage.swap(FGarbage[Index]);
            if (!FWork.empty()) {
                Work = std::move(FWork.front());
                FWork.pop_front();
                HaveWork = true;
            } else if (FPumpDone && Garbage.empty()) {
                --FCuttersRunning;
                return;
            }
        }
        Garbage.clear();
        if (!HaveWork)
            continue;
        TCut Cut;
        Cut.Maker = Index;
        const qsizetype Size = Work.Chunk.size();
        Cut.HeadEnd = FirstLineEnd(Work.Chunk.constData(), Size, Work.PrevByte, FRule);
        if (Cut.HeadEnd > 0) {
            Cut.Middle.append(QString());
            CutLines(Cut.Tail, Work.Chunk.constData() + Cut.HeadEnd, Size - Cut.HeadEnd, FRule, Cut.Middle);
        }
        Cut.Chunk = std::move(Work.Chunk);
        std::lock_guard Lock(FLock);
        FCut.emplace(Work.Seq, std::move(Cut));
        FCutReady.notify_all();
    }
}

bool TLinePipeline::Next(TBatch &Batch)
{
    Batch.Lists.clear();
    Batch.Makers.clear();
    std::vector<TCut> Ready;
    {
        std::unique_lock Lock(FLock);
        FCutReady.wait(Lock, [this] { return FCut.count(FNextOut) != 0 || (FPumpDone && FNextOut == FPushed); });
        std::size_t Taken = 0;
        for (auto It = FCut.find(FNextOut); It != FCut.end(); It = FCut.find(FNextOut)) {
            const auto Size = static_cast<std::size_t>(It->second.Chunk.size());
            if (Taken > 0 && Taken + Size > BatchBytes)
                break;
            Taken += Size;
            Ready.push_back(std::move(It->second));
            FCut.erase(It);
            ++FNextOut;
        }
    }
    if (Ready.empty())
        return false;
    QStringList Head;
    for (TCut &Cut : Ready) {
        if (Cut.HeadEnd == 0) {
            CutLines(FCarry, Cut.Chunk.constData(), Cut.Chunk.size(), FRule, Head); // no line end: only carried
            continue;
        }
        // The first line is the carry plus the head; the others were cut already.
        Head.clear();
        CutLines(FCarry, Cut.Chunk.constData(), Cut.HeadEnd, FRule, Head);
        Cut.Middle[0] = Head.value(0);
        FCarry = std::move(Cut.Tail);
        Batch.Lists.push_back(std::move(Cut.Middle));
        Batch.Makers.push_back(Cut.Maker);
    }
    std::lock_guard Lock(FLock);
    for (TCut &Cut : Ready) {
        FInFlight -= Charge(Cut.Chunk);
        if (static_cast<std::size_t>(Cut.Chunk.capacity()) >= ReadBufferSize)
            FSpare.push_back(std::move(Cut.Chunk));
    }
    FSpace.notify_one();
    return true;
}

std::size_t TLinePipeline::HeldBufferBytes()
{
    std::lock_guard Lock(FLock);
    std::size_t Bytes = 0;
    for (const TWork &Work : FWork)
        Bytes += static_cast<std::size_t>(Work.Chunk.capacity());
    for (const auto &[Seq, Cut] : FCut)
        Bytes += static_cast<std::size_t>(Cut.Chunk.capacity());
    return Bytes;
}

void TLinePipeline::Recycle(TBatch &Batch)
{
    {
        std::lock_guard Lock(FLock);
        if (FCuttersRunning > 0) {
            for (std::size_t I = 0; I < Batch.Lists.size(); ++I)
                FGarbage[static_cast<std::size_t>(Batch.Makers[I])].push_back(std::move(Batch.Lists[I]));
            FWorkReady.notify_all();
        }
    }
    Batch.Lists.clear();
    Batch.Makers.clear();
}
