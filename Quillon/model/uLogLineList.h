#pragma once

#include "uAsciiSearch.h"
#include "uBlockCodec.h"
#include "uChunkPacker.h"
#include "uChunkedVector.h"
#include "uLogIndex.h"
#include "uLogLine.h"
#include "uSourceFile.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace logline_detail {
// Small enough that unpacking one for a row costs little (a screen of far-apart rows
// unpacks dozens), large enough for LZ4's 64 KiB window.
inline constexpr std::size_t ChunkSize = std::size_t{64} << 10;
// A head's offset in its chunk is kept in 16 bits.
static_assert(ChunkSize <= 0x10000);
// A record in its chunk: a head (uLogRecordHead.h), then the line's bytes. The heads are
// packed with the text, so the list itself keeps only 8 bytes per record: where its head is.
// Names one list's contents in the per-thread caches of unpacked chunks: a new value
// whenever the chunk numbers may mean other bytes (a clear, the list moved away).
class TStoreSerial {
public:
    TStoreSerial() : FValue(Next()) {}
    TStoreSerial(TStoreSerial &&AOther) noexcept : FValue(AOther.FValue) { AOther.FValue = Next(); }
    TStoreSerial &operator=(TStoreSerial &&AOther) noexcept
    {
        FValue = AOther.FValue;
        AOther.FValue = Next();
        return *this;
    }
    void Renew() { FValue = Next(); }
    [[nodiscard]] std::uint64_t Value() const { return FValue; }

private:
    static std::uint64_t Next();
    std::uint64_t FValue;
};
// The packed chunk this thread unpacked last, looked at inline before the cache:
// a scan over a list's records reads each chunk hundreds of times in a row.
struct TLastUnpacked {
    std::uint64_t Store = 0;
    std::size_t Chunk = 0;
    const char *Base = nullptr;
};
inline thread_local TLastUnpacked LastUnpacked;
// The same for the chunk a search unpacked last (its own buffer, apart from the cache).
inline thread_local TLastUnpacked LastScanned;
// Whether the chunk a search looked at last may hold its needle; a few needles at once
// (the terms of a filter), each in the slot of its serial.
struct TSkipMemo {
    std::uint64_t Store = 0;
    std::size_t Chunk = 0;
    std::uint64_t Needle = 0;
    bool MayHold = true;
    // Where the needle starts in the chunk, a bit a byte, once a filter marked them.
    const std::uint64_t *Starts = nullptr;
};
inline constexpr std::size_t SkipMemoSlots = 4;
inline thread_local std::array<TSkipMemo, SkipMemoSlots> SkipMemo;
} // namespace logline_detail

// A log to load must be a regular file: a FIFO or a device would block the read or
// never end. False with the reason in AReason otherwise (missing files are left to the
// open, which names the reason itself).
[[nodiscard]] bool IsRegularLogFile(const QString &AFileName, QString *AReason);

// All records of a log, in order. Bytes live in append-only chunks of 64 KiB; a chunk
// written to its end is packed with LZ4 on a helper thread (the raw bytes are freed
// when the list next appends or InstallPacked runs), and reading a packed
// chunk unpacks it into a small cache of the reading thread. When idle (Settle), chunks
// packed fast are packed smaller, and chunks whose lines are also in a file (a loaded
// log, a session file) are packed against that file's bytes and read back from it. A
// line too long for a chunk keeps a chunk of its own, unpacked. Reading is safe from
// several threads while nobody appends.
class TLogLineList {
public:
    TLogLineList();
    ~TLogLineList();
    TLogLineList(TLogLineList &&) noexcept;
    TLogLineList &operator=(TLogLineList &&) noexcept;
    TLogLineList(const TLogLineList &) = delete;
    TLogLineList &operator=(const TLogLineList &) = delete;

    [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(FRecords.size()); }
    [[nodiscard]] bool IsEmpty() const { return FRecords.empty(); }
    [[nodiscard]] bool IsValid(RecordIndex AIndex) const { return AIndex.Value >= 0 && AIndex.Value < Count(); }

    // Appends a copy of the record; returns its index.
    RecordIndex Add(const TLogLine &ALine);
    // Parses and appends without making a TLogLine first (the fast paths).
    RecordIndex AddLine(QStringView ALine);
    RecordIndex AddUtf8(std::string_view ALine); // invalid bytes become U+FFFD
    void AddLines(const QStringList &ALines);
    // Appends copies of all records of ALines.
    void AddRange(const TLogLineList &ALines);
    // Appends all records of ALines and leaves it empty; moves bytes instead of copying.
    void AppendMove(TLogLineList &&ALines);
    void Clear();

    // Record AIndex as a value; CreateNoMatch() when out of range.
    [[nodiscard]] TLogLine At(RecordIndex AIndex) const;
    [[nodiscard]] TLogLine operator[](RecordIndex AIndex) const { return At(AIndex); }
    // Field of record AIndex without copies; AIndex must be valid. The view stays valid
    // while the calling thread reads fewer than ViewBlocks other packed chunks, and
    // always until the list is cleared when the record's chunk is not packed.
    [[nodiscard]] std::string_view FieldView(RecordIndex AIndex, TLogField AField) const;
    // Kept beside the record's place: a level filter unpacks nothing.
    [[nodiscard]] TLogLevel LevelOf(RecordIndex AIndex) const
    {
        return static_cast<TLogLevel>((FRecords[static_cast<std::size_t>(AIndex.Value)] >> LevelShift) & 7u);
    }
    // Whether ANeedle occurs inside App (when AInApp) or inside Body (when AInBody)
    // of record AIndex; searches the stored bytes once. AIndex must be valid.
    [[nodiscard]] bool TextContains(RecordIndex AIndex, const TAsciiNeedle &ANeedle, bool AInApp, bool AInBody) const;
    // Whether ANeedle occurs inside one of the six fields of record AIndex.
    // AFallbackTextsMatch: whether it occurs in FallbackTime or FallbackMark
    // (FallbackTextsContain), worked out once per search.
    [[nodiscard]] bool FieldsContain(RecordIndex AIndex, const TAsciiNeedle &ANeedle, bool AFallbackTextsMatch) const;
    [[nodiscard]] static bool FallbackTextsContain(const TAsciiNeedle &ANeedle);
    // Appends record AIndex in a text form as UTF-8 (no line end); AIndex must be valid.
    void AppendFormatted(std::string &AOut, RecordIndex AIndex, TFormatType AFormatType) const;

    // Packed chunks a thread keeps unpacked (the views of FieldView).
    static constexpr std::size_t ViewBlocks = 32;

    // Heap bytes held beyond the lines' own UTF-8 bytes (0 when packing saves more than
    // the records cost), all bytes held, and the lines' own bytes.
    [[nodiscard]] std::size_t OverheadBytes() const;
    [[nodiscard]] std::size_t HeldBytes() const;
    [[nodiscard]] std::size_t PackedChunkCount() const;
    // Bytes of the packed chunks as packed.
    [[nodiscard]] std::size_t PackedBytes() const;
    // Of those, the ones packed at the fast level (to be packed again by Settle).
    [[nodiscard]] std::size_t FastPackedChunkCount() const;
    [[nodiscard]] std::size_t TextBytes() const { return FTextBytes; }

    // Reads a saved log: UTF-8 unless a byte-order mark names another Unicode
    // encoding; lines end at CR, LF or CR LF. Returns null and sets AError
    // when the file cannot be opened or read. UTF-8 files are read by ReadLogFile,
    // the reader File > Load runs, in parts on several threads.
    static std::unique_ptr<TLogLineList> LoadFromLogFile(const QString &FileName, QString *AError = nullptr);

    // Puts in the chunks that helper threads packed meanwhile, freeing their raw bytes
    // (appending does it as it goes); with AWaitAll it waits for every full chunk first.
    // Only where no other thread reads the list, as for appending.
    void InstallPacked(bool AWaitAll);
    // InstallPacked, then chunks packed fast (a load) or with their lines in a file are
    // queued to be packed again, smaller, while the helpers have nothing else to do; each
    // call queues more. With AWaitAll it returns when every chunk is packed as small as it
    // gets (a session file's chunks only as far as the file holds their lines). Where
    // InstallPacked may run; a program calls it when idle.
    void Settle(bool AWaitAll = false);

    // Appends a line of UTF-8 bytes; AMaybeNonAscii false promises plain ASCII.
    RecordIndex AddUtf8Bytes(const char *AData, std::size_t ALength, bool AMaybeNonAscii);

    // The file the lines come from (a load): with NoteSourceLine after each line, Settle
    // packs the chunks against the file's own bytes, so they hold little more than the
    // records' heads, and reads them from the file again to unpack them. A chunk whose
    // bytes in the file changed since reads as empty lines.
    void SetSourceFile(std::shared_ptr<const TSourceFile> AFile) { FSourceFile = std::move(AFile); }
    // The line added last came from ALength bytes at AOffset of the source file.
    void NoteSourceLine(std::uint64_t AOffset, std::size_t ALength);
    // From now on, the lines added by AddLine, AddLines and AddUtf8 are also written to AFile from
    // AOffset on (a session file), each followed by ALineEndBytes: their chunks are packed
    // against it like a loaded file's once it holds them. Kept by Clear; null stops it.
    void FollowSourceFile(std::shared_ptr<const TSourceFile> AFile, std::uint64_t AOffset, std::size_t ALineEndBytes);

private:
    struct TPlaced {
        char *Data;
        std::uint64_t Offset;
        std::size_t Chunk;
    };
    TPlaced Reserve(std::size_t ABytes);
    RecordIndex AddValidUtf8(const char *AData, std::uint32_t ALength);
    RecordIndex AddLineText(QStringView ALine);
    void NoteLine(const std::shared_ptr<const TSourceFile> &AFile, std::uint64_t AOffset, std::size_t ALength);
    // Runs AAdd (which adds one line) and notes the line in the followed file, if any.
    template <class Fn>
    RecordIndex AddFollowed(Fn &&AAdd);
    // Writes the head of a record whose bytes were placed after it, and keeps the record.
    RecordIndex Store(const TPlaced &APlace, std::uint32_t ALength, logline_detail::TRecordKind AKind,
                      const logline_detail::TFieldSpans &ASpans, TLogLevel ALevel);
    // The head of record AIndex in its chunk.
    [[nodiscard]] const char *Head(RecordIndex AIndex) const
    {
        const std::uint64_t offset = FRecords[static_cast<std::size_t>(AIndex.Value)];
        const std::size_t chunk = offset >> 32;
        const char *base = FChunkBase[chunk];
        if (base == nullptr) [[unlikely]] {
            const logline_detail::TLastUnpacked &last = logline_detail::LastUnpacked;
            base = last.Chunk == chunk && last.Store == FSerial.Value() ? last.Base : Unpacked(chunk)->Data.get();
        }
        return base + (offset & OffsetMask);
    }
    // Record AIndex's place: chunk << 32 | level << 16 | offset of its head.
    [[nodiscard]] std::uint64_t Place(RecordIndex AIndex) const
    {
        return FRecords[static_cast<std::size_t>(AIndex.Value)];
    }
    // False when the chunk of the record at APlace is packed and its summary rules
    // ANeedle out.
    [[nodiscard]] bool MayHold(std::uint64_t APlace, const TAsciiNeedle &ANeedle) const
    {
        const std::size_t chunk = APlace >> 32;
        if (FChunkBase[chunk] != nullptr)
            return true;
        const logline_detail::TSkipMemo &memo =
            logline_detail::SkipMemo[ANeedle.Serial() % logline_detail::SkipMemoSlots];
        if (memo.Chunk == chunk && memo.Needle == ANeedle.Serial() && memo.Store == FSerial.Value())
            return memo.MayHold;
        return ChunkMayHold(chunk, ANeedle);
    }
    [[nodiscard]] bool ChunkMayHold(std::size_t AChunk, const TAsciiNeedle &ANeedle) const;
    // False when packed chunk AChunk's summary rules ANeedle out (no memo kept).
    [[nodiscard]] bool SummaryMayHold(std::size_t AChunk, const TAsciiNeedle &ANeedle) const;
    // TextContains on the record whose head is at AHead, searching its text.
    [[nodiscard]] static bool RecordTextContains(const char *AHead, const TAsciiNeedle &ANeedle, bool AInApp,
                                                 bool AInBody);
    // The calling thread's memo of ANeedle in packed chunk AChunk with the needle's starts
    // marked, unless the summary rules the needle out.
    const logline_detail::TSkipMemo &MarkStarts(std::size_t AChunk, const TAsciiNeedle &ANeedle) const;
    // The head of the record at APlace for a read that ends within the call (a search).
    [[nodiscard]] const char *ScanHead(std::uint64_t APlace) const
    {
        const std::size_t chunk = APlace >> 32;
        const char *base = FChunkBase[chunk];
        if (base == nullptr) [[unlikely]] {
            const logline_detail::TLastUnpacked &last = logline_detail::LastScanned;
            base = last.Chunk == chunk && last.Store == FSerial.Value() ? last.Base : ScannedChunk(chunk);
        }
        return base + (APlace & OffsetMask);
    }
    // Packed chunk AChunk unpacked: from the calling thread's cache when there, else
    // into the thread's buffer for searches.
    [[nodiscard]] const char *ScannedChunk(std::size_t AChunk) const;
    // Writes packed chunk AChunk's bytes to ADst; zeros (empty records) when they cannot
    // be had back.
    void UnpackChunk(std::size_t AChunk, char *ADst) const;
    // Packed chunk AChunk unpacked, from the calling thread's cache.
    [[nodiscard]] const std::shared_ptr<logline_detail::TChunk> &Unpacked(std::size_t AChunk) const;
    [[nodiscard]] std::shared_ptr<const logline_detail::TChunk> ChunkBytes(std::size_t AChunk) const;
    void NewChunk(std::size_t ACapacity);
    // Chunk AChunk is written to its end: queued for packing.
    void ChunkFull(std::size_t AChunk);
    void Install(TChunkPacker::TDone &&ADone);
    // Queues chunk AChunk to be packed again: against its lines in the source file when
    // it has them.
    void SubmitRepack(std::size_t AChunk);

    std::vector<std::shared_ptr<logline_detail::TChunk>> FChunks; // null when packed
    std::vector<const char *> FChunkBase;                         // null when packed
    // A chunk once packed: its block, its summary (when packed small), and where its lines
    // lie in a source file, with the hash of those bytes once it is packed against them.
    struct TChunkSource {
        std::shared_ptr<const TSourceFile> File;
        std::uint64_t Begin = 0;
        std::uint64_t End = 0;
        std::size_t Hash = 0;
    };
    struct TPackedChunk {
        TPackedBlock Block; // empty when not packed
        std::unique_ptr<const TChunkSummary> Summary;
        TChunkSource Source;
    };
    std::vector<TPackedChunk> FPacked;
    std::shared_ptr<const TSourceFile> FSourceFile;
    std::shared_ptr<const TSourceFile> FFollowedFile;
    std::uint64_t FFollowedOffset = 0;
    std::size_t FFollowedLineEnd = 0;
    TChunkPacker FPacker;
    std::vector<std::shared_ptr<logline_detail::TChunk>> FSpareChunks; // packed, kept for reuse
    logline_detail::TStoreSerial FSerial;
    std::size_t FCurrentChunk = 0;      // chunk that small lines go to; dedicated chunks hold big ones
    std::vector<std::size_t> FToRepack; // to be packed again (packed fast, or lines in a file), oldest first
    std::size_t FRepackedSinceTrim = 0;
    // Per record: chunk index << 32 | level << 16 | offset of the head in the chunk (a
    // chunk of one long line holds its record at 0, so offsets fit 16 bits).
    static constexpr unsigned LevelShift = 16;
    static constexpr std::uint64_t OffsetMask = 0xFFFF;
    TChunkedVector<std::uint64_t, 16> FRecords;
    std::size_t FTextBytes = 0;
};
