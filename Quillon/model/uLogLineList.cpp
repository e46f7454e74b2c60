#include "uLogLineList.h"

#include "uAsciiSearch.h"
#include "uLogFileReader.h"
#include "uLogLineParse.h"
#include "uLogRecordHead.h"
#include "uUtf8Scan.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>

using namespace logline_detail;

namespace {

constexpr std::size_t DedicatedChunkFrom = ChunkSize / 4;
// Full chunks queued for packing at most; beyond, the appending thread packs itself
// (it appends faster than the helpers pack).
constexpr std::size_t MaxQueuedChunks = 256;
// Chunks queued to be packed again at most (their results wait for the list's thread).
constexpr std::size_t MaxQueuedRepacks = 512;
// Blocks packed again before the heap's free pages are given back (about 10 MB of them).
constexpr std::size_t TrimAfterRepacks = 256;
// The most of a source file a chunk is packed against (LZ4's window).
constexpr std::uint64_t MaxSourceRange = std::uint64_t{64} << 10;
// Raw chunks kept for reuse once packed: fresh memory for every chunk costs page faults
// that took a third of the appending time.
constexpr std::size_t MaxSpareChunks = 16;

std::string &Scratch()
{
    thread_local std::string buffer;
    return buffer;
}

} // namespace

std::uint64_t logline_detail::TStoreSerial::Next()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {
struct TCachedChunk {
    std::uint64_t Store = 0;
    std::size_t Chunk = 0;
    std::uint64_t LastUse = 0;
    std::shared_ptr<TChunk> Bytes;
};
// The packed chunks a thread read last, unpacked. Per thread, so that readers on
// several threads take no lock; keyed by the list's serial, so a cleared or
// destroyed list's chunks are never taken for another's.
struct TChunkCache {
    std::array<TCachedChunk, TLogLineList::ViewBlocks> Entries;
    std::size_t Last = 0;
    std::uint64_t Clock = 0;
};
TChunkCache &ThreadChunkCache()
{
    thread_local TChunkCache cache;
    return cache;
}
} // namespace

TLogLineList::TLogLineList() = default;
TLogLineList::~TLogLineList() = default;
TLogLineList::TLogLineList(TLogLineList &&) noexcept = default;
TLogLineList &TLogLineList::operator=(TLogLineList &&) noexcept = default;

void TLogLineList::Clear()
{
    FChunks.clear();
    FChunkBase.clear();
    FPacked.clear();
    FSourceFile.reset();
    FPacker.Reset();
    FSpareChunks.clear();
    FSerial.Renew();
    FCurrentChunk = 0;
    FToRepack.clear();
    FRecords.clear();
    FTextBytes = 0;
}

void TLogLineList::NewChunk(std::size_t ACapacity)
{
    std::shared_ptr<TChunk> chunk;
    if (ACapacity == ChunkSize && !FSpareChunks.empty()) {
        chunk = std::move(FSpareChunks.back());
        FSpareChunks.pop_back();
        chunk->Used = 0;
        // A helper read it last, so its bytes sit in another core's cache: claiming them in
        // one sweep is much faster than line by line as records are written (measured: parse
        // and append of 1 M lines 1.2-1.4 times faster).
        std::memset(chunk->Data.get(), 0, chunk->Capacity);
    } else {
        chunk = std::make_shared<TChunk>(ACapacity);
    }
    FChunkBase.push_back(chunk->Data.get());
    FChunks.push_back(std::move(chunk));
    FPacked.emplace_back();
}

TLogLineList::TPlaced TLogLineList::Reserve(std::size_t ABytes)
{
    if (ABytes >= DedicatedChunkFrom) {
        NewChunk(ABytes);
        FChunks.back()->Used = ABytes;
        return {FChunks.back()->Data.get(), std::uint64_t{FChunks.size() - 1} << 32, FChunks.size() - 1};
    }
    if (FCurrentChunk >= FChunks.size() || FChunks[FCurrentChunk]->Capacity - FChunks[FCurrentChunk]->Used < ABytes) {
        if (FCurrentChunk < FChunks.size())
            ChunkFull(FCurrentChunk);
        NewChunk(ChunkSize);
        FCurrentChunk = FChunks.size() - 1;
    }
    TChunk &c = *FChunks[FCurrentChunk];
    const TPlaced place{c.Data.get() + c.Used, (std::uint64_t{FCurrentChunk} << 32) | c.Used, FCurrentChunk};
    c.Used += ABytes;
    return place;
}

void TLogLineList::ChunkFull(std::size_t AChunk)
{
    // A chunk of one long line stays as it is: unpacking it per row would cost more than it saves.
    if (FChunks[AChunk] == nullptr || FChunks[AChunk]->Capacity != ChunkSize)
        return;
    Install(FPacker.Take());
    const std::shared_ptr<TChunk> &chunk = FChunks[AChunk];
    if (FPacker.Pending() < MaxQueuedChunks) {
        FPacker.Submit(AChunk, chunk, chunk->Data.get(), chunk->Used);
        return;
    }
    TChunkPacker::TDone done;
    done.push_back(TChunkPacker::Pack(AChunk, chunk->Data.get(), chunk->Used, TPackLevel::Fast));
    Install(std::move(done));
}

void TLogLineList::Install(TChunkPacker::TDone &&ADone)
{
    for (TChunkPacker::TPacked &done : ADone) {
        const std::size_t chunk = done.Id;
        if (done.Block.IsEmpty())
            continue; // does not pack (or not smaller again): kept as it is
        // Packed fast, or packed for the first time with its lines in a file: it gets
        // smaller again (and summed up).
        TPackedChunk &packed = FPacked[chunk];
        if (!done.Again && (done.Block.Level() == TPackLevel::Fast || packed.Source.File != nullptr))
            FToRepack.push_back(chunk);
        packed.Block = std::move(done.Block);
        if (done.Summary != nullptr)
            packed.Summary = std::move(done.Summary);
        packed.Source.Hash = done.DictHash;
        FChunkBase[chunk] = nullptr;
        // A chunk that a TLogLine value still holds stays with it.
        std::shared_ptr<TChunk> raw = std::move(FChunks[chunk]);
        if (raw.use_count() == 1 && FSpareChunks.size() < MaxSpareChunks)
            FSpareChunks.push_back(std::move(raw));
    }
}

void TLogLineList::InstallPacked(bool AWaitAll)
{
    Install(FPacker.Take(AWaitAll ? TChunkPacker::TWait::Packed : TChunkPacker::TWait::None));
}

void TLogLineList::NoteSourceLine(std::uint64_t AOffset, std::size_t ALength)
{
    NoteLine(FSourceFile, AOffset, ALength);
}

void TLogLineList::NoteLine(const std::shared_ptr<const TSourceFile> &AFile, std::uint64_t AOffset, std::size_t ALength)
{
    if (AFile == nullptr || FRecords.empty())
        return;
    TChunkSource &source = FPacked[FRecords.back() >> 32].Source;
    if (source.File != AFile) {
        source.File = AFile;
        source.Begin = AOffset;
    }
    source.End = AOffset + ALength;
}

void TLogLineList::FollowSourceFile(std::shared_ptr<const TSourceFile> AFile, std::uint64_t AOffset,
                                    std::size_t ALineEndBytes)
{
    FFollowedFile = std::move(AFile);
    FFollowedOffset = AOffset;
    FFollowedLineEnd = ALineEndBytes;
}

void TLogLineList::SubmitRepack(std::size_t AChunk)
{
    TChunkSource &source = FPacked[AChunk].Source;
    if (source.File == nullptr || source.End <= source.Begin) {
        FPacker.SubmitRepack(AChunk, FPacked[AChunk].Block);
        return;
    }
    // LZ4 refers back 64 KiB at most: a chunk whose lines spread wider (a long line of
    // a chunk of its own among them) is packed against the end of them.
    source.Begin = std::max(source.Begin, source.End - std::min<std::uint64_t>(source.End, MaxSourceRange));
    FPacker.SubmitRepack(AChunk, FPacked[AChunk].Block,
                         {source.File, source.Begin, static_cast<std::size_t>(source.End - source.Begin)});
}

void TLogLineList::UnpackChunk(std::size_t AChunk, char *ADst) const
{
    const TPackedBlock &packed = FPacked[AChunk].Block;
    bool ok = false;
    if (packed.DictSize() == 0) {
        ok = packed.UnpackTo(ADst);
    } else {
        const TChunkSource &source = FPacked[AChunk].Source;
        thread_local std::string dict;
        dict.resize(packed.DictSize());
        ok = source.File != nullptr && source.File->ReadAt(source.Begin, dict.data(), dict.size()) &&
             TChunkPacker::DictHashOf(dict.data(), dict.size()) == source.Hash && packed.UnpackTo(ADst, dict.data());
    }
    // Damaged packed bytes (never seen: they never leave memory) or a source file changed
    // since: the records read as empty lines that did not parse, never as stray bytes.
    if (!ok)
        std::memset(ADst, 0, packed.RawSize());
}

void TLogLineList::Settle(bool AWaitAll)
{
    for (;;) {
        TChunkPacker::TDone done = FPacker.Take(AWaitAll ? TChunkPacker::TWait::Repacked : TChunkPacker::TWait::None);
        FRepackedSinceTrim += static_cast<std::size_t>(std::count_if(
            done.begin(), done.end(), [](const TChunkPacker::TPacked &APacked) { return APacked.Again; }));
        Install(std::move(done));
        // The blocks packed again leave holes all over the heap; giving them back walks
        // the heap, so only after many and once the round is done.
        if (FRepackedSinceTrim >= TrimAfterRepacks && FToRepack.empty() && FPacker.Repacking() == 0) {
            ReleaseFreedHeap();
            FRepackedSinceTrim = 0;
        }
        // Only once the helpers keep up: new chunks come first.
        if (FToRepack.empty() || (FPacker.Pending() > 0 && !AWaitAll))
            return;
        const std::size_t room = MaxQueuedRepacks - std::min(MaxQueuedRepacks, FPacker.Repacking());
        std::size_t count = 0;
        // Oldest first: they were packed longest ago and are the least likely to be read.
        // A session file may not hold the lines of the newest chunks yet: those wait.
        const std::uint64_t followedSize = FFollowedFile != nullptr ? FFollowedFile->Size() : 0;
        for (; count < std::min(room, FToRepack.size()); ++count) {
            const TChunkSource &source = FPacked[FToRepack[count]].Source;
            if (source.File != nullptr && source.File == FFollowedFile && source.End > followedSize)
                break;
            SubmitRepack(FToRepack[count]);
        }
        FToRepack.erase(FToRepack.begin(), FToRepack.begin() + static_cast<std::ptrdiff_t>(count));
        if (!AWaitAll || count == 0)
            return;
    }
}

namespace {
const std::shared_ptr<TChunk> &Remembered(TChunkCache &ACache, std::size_t AEntry)
{
    ACache.Last = AEntry;
    const TCachedChunk &e = ACache.Entries[AEntry];
    LastUnpacked = {e.Store, e.Chunk, e.Bytes->Data.get()};
    return e.Bytes;
}
} // namespace

const std::shared_ptr<TChunk> &TLogLineList::Unpacked(std::size_t AChunk) const
{
    TChunkCache &cache = ThreadChunkCache();
    const std::uint64_t store = FSerial.Value();
    const TCachedChunk &last = cache.Entries[cache.Last];
    if (last.Chunk == AChunk && last.Store == store)
        return Remembered(cache, cache.Last);
    // The last entry holds the newest clock (it got it when it became the last), so it
    // is never the one to go: a view into it stays valid.
    std::size_t victim = 0;
    for (std::size_t i = 0; i < cache.Entries.size(); ++i) {
        TCachedChunk &e = cache.Entries[i];
        if (e.Chunk == AChunk && e.Store == store) {
            e.LastUse = ++cache.Clock;
            return Remembered(cache, i);
        }
        if (e.LastUse < cache.Entries[victim].LastUse)
            victim = i;
    }
    TCachedChunk &e = cache.Entries[victim];
    const TPackedBlock &packed = FPacked[AChunk].Block;
    // A buffer that a TLogLine value still holds stays with it.
    if (e.Bytes == nullptr || e.Bytes.use_count() > 1 || e.Bytes->Capacity < packed.RawSize())
        e.Bytes = std::make_shared<TChunk>(std::max(ChunkSize, packed.RawSize()));
    UnpackChunk(AChunk, e.Bytes->Data.get());
    e.Bytes->Used = packed.RawSize();
    e.Store = store;
    e.Chunk = AChunk;
    e.LastUse = ++cache.Clock;
    return Remembered(cache, victim);
}

std::shared_ptr<const TChunk> TLogLineList::ChunkBytes(std::size_t AChunk) const
{
    if (FChunks[AChunk] != nullptr)
        return FChunks[AChunk];
    return Unpacked(AChunk);
}

RecordIndex TLogLineList::Store(const TPlaced &APlace, std::uint32_t ALength, TRecordKind AKind,
                                const TFieldSpans &ASpans, TLogLevel ALevel)
{
    WriteHead(APlace.Data, HeadBytes(AKind, ALength), ALength, AKind, ASpans);
    FRecords.push_back(APlace.Offset | (std::uint64_t{static_cast<std::uint8_t>(ALevel)} << LevelShift));
    FTextBytes += ALength;
    return RecordIndex(static_cast<std::int32_t>(FRecords.size() - 1));
}

RecordIndex TLogLineList::AddValidUtf8(const char *AData, std::uint32_t ALength)
{
    TParsed parsed;
    ParseLine(AData, ALength, parsed);
    // The level from the bytes read, not from those just written: reading a copy back at
    // once waits for the copy.
    const TLogLevel level = GetLogLevel(FieldOf(parsed.Kind, AData, ALength, &parsed.Spans, TLogField::Level));
    const std::size_t head = HeadBytes(parsed.Kind, ALength);
    const TPlaced place = Reserve(head + ALength + parsed.ExtraBytes());
    PlaceBytes(place.Data + head, AData, ALength, parsed);
    return Store(place, ALength, parsed.Kind, parsed.Spans, level);
}

RecordIndex TLogLineList::AddUtf8Bytes(const char *AData, std::size_t ALength, bool AMaybeNonAscii)
{
    while (ALength > MaxLineBytes) {
        // Cut on a character start.
        const std::size_t cut = Utf8CutLength({AData, ALength}, MaxLineBytes);
        AddUtf8Bytes(AData, cut, AMaybeNonAscii);
        AData += cut;
        ALength -= cut;
    }
    if (AMaybeNonAscii && !IsValidUtf8({AData, ALength})) {
        std::string &repaired = Scratch();
        repaired.clear();
        AppendRepairedUtf8(repaired, {AData, ALength});
        if (repaired.size() > MaxLineBytes) {
            std::string copy = std::move(repaired);
            return AddUtf8Bytes(copy.data(), copy.size(), false);
        }
        return AddValidUtf8(repaired.data(), static_cast<std::uint32_t>(repaired.size()));
    }
    return AddValidUtf8(AData, static_cast<std::uint32_t>(ALength));
}

template <class Fn>
RecordIndex TLogLineList::AddFollowed(Fn &&AAdd)
{
    if (FFollowedFile == nullptr)
        return AAdd();
    const std::size_t before = FTextBytes;
    const RecordIndex added = AAdd();
    // The file holds the line as stored (its bytes may have been repaired or split).
    const std::size_t length = FTextBytes - before;
    NoteLine(FFollowedFile, FFollowedOffset, length);
    FFollowedOffset += length + FFollowedLineEnd;
    return added;
}

RecordIndex TLogLineList::AddUtf8(std::string_view ALine)
{
    return AddFollowed([&] { return AddUtf8Bytes(ALine.data(), ALine.size(), true); });
}

RecordIndex TLogLineList::AddLine(QStringView ALine)
{
    return AddFollowed([&] { return AddLineText(ALine); });
}

RecordIndex TLogLineList::AddLineText(QStringView ALine)
{
    if (ALine.size() > 65536) {
        const QByteArray utf8 = Utf8Encoder().encode(ALine);
        return AddUtf8Bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()), false);
    }
    QStringEncoder &encoder = Utf8Encoder();
    std::string &buffer = Scratch();
    const auto need = static_cast<std::size_t>(encoder.requiredSpace(ALine.size()));
    if (buffer.size() < need)
        buffer.resize(std::max(need, std::size_t{4096}));
    const char *end = encoder.appendToBuffer(buffer.data(), ALine);
    return AddValidUtf8(buffer.data(), static_cast<std::uint32_t>(end - buffer.data()));
}

void TLogLineList::AddLines(const QStringList &ALines)
{
    for (const QString &line : ALines)
        AddLine(line);
}

RecordIndex TLogLineList::Add(const TLogLine &ALine)
{
    std::uint32_t total = ALine.FLength;
    if (ALine.FKind == TRecordKind::Compact || ALine.FKind == TRecordKind::Wide)
        for (std::uint32_t p : ALine.FSpans.Pos)
            total = std::max(total, p);
    const std::size_t head = HeadBytes(ALine.FKind, ALine.FLength);
    const TPlaced place = Reserve(head + total);
    if (total > 0)
        std::memcpy(place.Data + head, ALine.FData, total);
    return Store(place, ALine.FLength, ALine.FKind, ALine.FSpans, GetLogLevel(ALine));
}

void TLogLineList::AddRange(const TLogLineList &ALines)
{
    const std::int32_t n = ALines.Count();
    for (std::int32_t i = 0; i < n; ++i)
        Add(ALines.At(RecordIndex(i)));
}

void TLogLineList::AppendMove(TLogLineList &&ALines)
{
    if (&ALines == this)
        return;
    // Its chunk numbers change here: what its helpers still pack is put in first.
    ALines.Install(ALines.FPacker.Take(TChunkPacker::TWait::Repacked));
    if (IsEmpty() && FChunks.empty()) {
        *this = std::move(ALines);
        ALines.Clear();
        return;
    }
    const std::uint64_t chunkBase = FChunks.size();
    for (std::size_t chunk : ALines.FToRepack)
        FToRepack.push_back(chunkBase + chunk);
    for (std::size_t i = 0; i < ALines.FChunks.size(); ++i) {
        FChunks.push_back(std::move(ALines.FChunks[i]));
        FChunkBase.push_back(ALines.FChunkBase[i]);
        FPacked.push_back(std::move(ALines.FPacked[i]));
    }
    if (!ALines.FChunks.empty() && ALines.FCurrentChunk < ALines.FChunks.size()) {
        // Small lines go on in the appended list's chunk: this one's is full now.
        if (FCurrentChunk < chunkBase)
            ChunkFull(FCurrentChunk);
        FCurrentChunk = chunkBase + ALines.FCurrentChunk;
    }
    FTextBytes += ALines.FTextBytes;
    FRecords.MoveAppend(std::move(ALines.FRecords), [&](std::uint64_t APlace) { return APlace + (chunkBase << 32); });
    ALines.Clear();
}

TLogLine TLogLineList::At(RecordIndex AIndex) const
{
    if (!IsValid(AIndex))
        return TLogLine::CreateNoMatch();
    const std::uint64_t offset = FRecords[static_cast<std::size_t>(AIndex.Value)];
    TLogLine line;
    line.FChunk = ChunkBytes(offset >> 32);
    const char *head = line.FChunk->Data.get() + (offset & OffsetMask);
    const THead h = ReadHead(head);
    line.FData = h.Data;
    line.FLength = h.Length;
    line.FKind = h.Kind;
    if (h.Kind == TRecordKind::Wide) {
        line.FKind = WideKind(head);
        line.FSpans = WideSpans(head);
    } else if (h.Kind == TRecordKind::Compact) {
        ExpandCompact(h.F, h.Length, line.FSpans);
    }
    return line;
}

namespace {

// The chunk a thread's searches unpacked last, apart from the cache of FieldView: a
// scan over millions of records then neither pushes the cache's chunks (and the views
// into them) out nor cycles through its 32 buffers, and this one stays in the core's
// own cache.
struct TScanBuffer {
    TLastUnpacked Last;
    TBigBlock<char> Bytes = MakeBigBlock<char>(ChunkSize);
    std::size_t Capacity = ChunkSize;
};
TScanBuffer &ThreadScanBuffer()
{
    thread_local TScanBuffer buffer;
    return buffer;
}
} // namespace

std::string_view TLogLineList::FieldView(RecordIndex AIndex, TLogField AField) const
{
    return FieldAt(Head(AIndex), AField);
}

const char *TLogLineList::ScannedChunk(std::size_t AChunk) const
{
    const std::uint64_t store = FSerial.Value();
    const TLastUnpacked &last = LastUnpacked;
    if (last.Chunk == AChunk && last.Store == store)
        return last.Base;
    TScanBuffer &scan = ThreadScanBuffer();
    for (const TCachedChunk &e : ThreadChunkCache().Entries)
        if (e.Chunk == AChunk && e.Store == store)
            return e.Bytes->Data.get();
    const TPackedBlock &packed = FPacked[AChunk].Block;
    if (scan.Capacity < packed.RawSize()) {
        scan.Bytes = MakeBigBlock<char>(packed.RawSize());
        scan.Capacity = packed.RawSize();
    }
    UnpackChunk(AChunk, scan.Bytes.get());
    scan.Last = {store, AChunk, scan.Bytes.get()};
    LastScanned = scan.Last;
    return scan.Last.Base;
}

void TLogLineList::AppendFormatted(std::string &AOut, RecordIndex AIndex, TFormatType AFormatType) const
{
    AppendFormattedFields(AOut, AFormatType, [&](TLogField f) { return FieldView(AIndex, f); });
}

std::size_t TLogLineList::HeldBytes() const
{
    std::size_t chunkBytes = 0;
    for (std::size_t i = 0; i < FChunks.size(); ++i)
        chunkBytes +=
            FChunks[i] != nullptr ? FChunks[i]->Capacity + sizeof(TChunk) + 16 : FPacked[i].Block.PackedSize() + 16;
    for (const TPackedChunk &packed : FPacked)
        chunkBytes += packed.Summary != nullptr ? sizeof(TChunkSummary) + 16 : 0;
    return FRecords.CapacityBytes() + FSpareChunks.size() * (ChunkSize + sizeof(TChunk)) +
           FChunks.capacity() * (sizeof(std::shared_ptr<TChunk>) + sizeof(void *) + sizeof(TPackedChunk)) + chunkBytes;
}

std::size_t TLogLineList::PackedChunkCount() const
{
    return static_cast<std::size_t>(std::count(FChunkBase.begin(), FChunkBase.end(), nullptr));
}

std::size_t TLogLineList::PackedBytes() const
{
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < FPacked.size(); ++i)
        bytes += FChunkBase[i] == nullptr ? FPacked[i].Block.PackedSize() : 0;
    return bytes;
}

std::size_t TLogLineList::FastPackedChunkCount() const
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < FPacked.size(); ++i)
        count += FChunkBase[i] == nullptr && FPacked[i].Block.Level() == TPackLevel::Fast ? 1 : 0;
    return count;
}

std::size_t TLogLineList::OverheadBytes() const
{
    const std::size_t held = HeldBytes();
    return held - std::min(held, FTextBytes);
}

// ---- LoadFromLogFile ----

namespace {

void AddTextLines(TLogLineList &AList, QStringView AText)
{
    qsizetype start = 0;
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText[i];
        if (c != u'\r' && c != u'\n')
            continue;
        AList.AddLine(AText.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && AText[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        AList.AddLine(AText.mid(start));
}

} // namespace

bool IsRegularLogFile(const QString &AFileName, QString *AReason)
{
    const QFileInfo info(AFileName);
    if (!info.exists() || info.isFile())
        return true;
    if (AReason)
        *AReason = info.isDir() ? QStringLiteral("It is a folder, not a regular file.")
                                : QStringLiteral("It is not a regular file (a pipe or a device).");
    return false;
}

std::unique_ptr<TLogLineList> TLogLineList::LoadFromLogFile(const QString &FileName, QString *AError)
{
    auto fail = [&](const QString &AText) {
        if (AError)
            *AError = AText;
        return std::unique_ptr<TLogLineList>();
    };
    QString notRegular;
    if (!IsRegularLogFile(FileName, &notRegular))
        return fail(notRegular);
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    const QByteArray head = file.peek(4);
    if (!head.startsWith("\xEF\xBB\xBF") && head.size() >= 2) {
        const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(head);
        if (enc && *enc != QStringConverter::Utf8) {
            // Another Unicode encoding named by its byte-order mark: rare, decoded whole.
            const QByteArray all = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return fail(file.errorString());
            QStringDecoder decoder(*enc);
            const QString text = decoder.decode(all);
            auto list = std::make_unique<TLogLineList>();
            AddTextLines(*list, text);
            return list;
        }
    }

    file.close();
    // UTF-8: the one reader of saved logs, the one File > Load runs. (It hands the files
    // with another byte-order mark back here; those never get this far.)
    return ReadLogFile(FileName, {}, nullptr, AError);
}