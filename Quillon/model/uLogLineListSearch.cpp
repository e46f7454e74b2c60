// TLogLineList's searches: whether a record's fields hold a text, with the packed chunks'
// summaries and, for a filter, where its terms start in a whole chunk.
#include "uLogLineList.h"

#include "uAsciiSearch.h"
#include "uLogRecordHead.h"

#include <array>
#include <memory>

using namespace logline_detail;

bool TLogLineList::ChunkMayHold(std::size_t AChunk, const TAsciiNeedle &ANeedle) const
{
    TSkipMemo &memo = SkipMemo[ANeedle.Serial() % SkipMemoSlots];
    memo = {FSerial.Value(), AChunk, ANeedle.Serial(), SummaryMayHold(AChunk, ANeedle), nullptr};
    return memo.MayHold;
}

bool TLogLineList::SummaryMayHold(std::size_t AChunk, const TAsciiNeedle &ANeedle) const
{
    const TChunkSummary *summary = FPacked[AChunk].Summary.get();
    return summary == nullptr || summary->MayContain(ANeedle.RunBits());
}

namespace {
// Where a needle starts in the packed chunk a filter reads last, a bit a byte, per slot of
// the skip memo: a re-filter then searches each chunk once per term instead of each
// record's text once per term (a search per record costs its set-up and tail on every
// hundred bytes).
using TNeedleStarts = std::array<std::uint64_t, ChunkSize / 64>;
std::array<TNeedleStarts, SkipMemoSlots> &ThreadNeedleStarts()
{
    thread_local const auto starts = std::make_unique<std::array<TNeedleStarts, SkipMemoSlots>>();
    return *starts;
}

// Whether a bit from AFirst to ALast (both counted) is set.
bool AnyBitIn(const std::uint64_t *ABits, std::size_t AFirst, std::size_t ALast)
{
    const std::size_t first = AFirst / 64;
    const std::size_t last = ALast / 64;
    const std::uint64_t head = ~std::uint64_t{0} << (AFirst % 64);
    const std::uint64_t tail = ~std::uint64_t{0} >> (63 - ALast % 64);
    if (first == last)
        return (ABits[first] & head & tail) != 0;
    if ((ABits[first] & head) != 0)
        return true;
    for (std::size_t w = first + 1; w < last; ++w)
        if (ABits[w] != 0)
            return true;
    return (ABits[last] & tail) != 0;
}
} // namespace

const TSkipMemo &TLogLineList::MarkStarts(std::size_t AChunk, const TAsciiNeedle &ANeedle) const
{
    const std::size_t slot = ANeedle.Serial() % SkipMemoSlots;
    TSkipMemo &memo = SkipMemo[slot];
    if (!ChunkMayHold(AChunk, ANeedle))
        return memo;
    TNeedleStarts &starts = ThreadNeedleStarts()[slot];
    ANeedle.MarkStartsIn({ScanHead(std::uint64_t{AChunk} << 32), FPacked[AChunk].Block.RawSize()}, starts.data());
    memo.Starts = starts.data();
    return memo;
}

bool TLogLineList::TextContains(RecordIndex AIndex, const TAsciiNeedle &ANeedle, bool AInApp, bool AInBody) const
{
    const std::uint64_t place = Place(AIndex);
    const std::size_t chunk = place >> 32;
    const TSkipMemo *memo = &SkipMemo[ANeedle.Serial() % SkipMemoSlots];
    const bool sameChunk = memo->Chunk == chunk && memo->Store == FSerial.Value();
    if (sameChunk && memo->Needle != ANeedle.Serial() && memo->Starts != nullptr) {
        // Another term of this search marked this chunk in the same slot (a filter of more
        // terms than slots): taking the slot over for every record would mark the chunk
        // again each time, so this term reads the record's text.
        return SummaryMayHold(chunk, ANeedle) && RecordTextContains(ScanHead(place), ANeedle, AInApp, AInBody);
    }
    if (FChunkBase[chunk] == nullptr && !ANeedle.IsEmpty()) {
        // A packed chunk never changes: where the needle starts in it is found once.
        if (!sameChunk || memo->Needle != ANeedle.Serial() || (memo->MayHold && memo->Starts == nullptr))
            memo = &MarkStarts(chunk, ANeedle);
        if (!memo->MayHold)
            return false;
        const char *head = ScanHead(place);
        const THead h = ReadHead(head);
        if (h.Kind == TRecordKind::Compact) {
            // App's and Body's ranges as CompactField gives them, as offsets in the chunk
            // (through CompactField's views the filter took 4 % longer).
            const std::size_t line = (place & OffsetMask) + CompactHeadBytes;
            const auto startsIn = [&](std::size_t ABegin, std::size_t AEnd) {
                return AEnd >= ABegin + ANeedle.Size() &&
                       AnyBitIn(memo->Starts, line + ABegin, line + AEnd - ANeedle.Size());
            };
            const bool hasApp = h.F[9] != NoColon;
            const std::size_t bodyBegin = hasApp ? h.F[9] + 2u : h.F[8];
            return (AInApp && hasApp && startsIn(h.F[8], h.F[9])) || (AInBody && startsIn(bodyBegin, h.Length));
        }
        return RecordTextContains(head, ANeedle, AInApp, AInBody);
    }
    // Only texts of three bytes or more are ever ruled out, and those occur nowhere but
    // in the stored bytes ("?" and " " of lines that did not parse are shorter).
    if (!MayHold(place, ANeedle))
        return false;
    return RecordTextContains(ScanHead(place), ANeedle, AInApp, AInBody);
}

bool TLogLineList::RecordTextContains(const char *AHead, const TAsciiNeedle &ANeedle, bool AInApp, bool AInBody)
{
    const THead h = ReadHead(AHead);
    if (AInApp && AInBody && h.Kind == TRecordKind::Compact) {
        // App, ": " and Body stand together at the end of the line: one scan, and
        // a hit counts only when it lies wholly inside one of the two.
        const std::uint32_t appBegin = h.F[8];
        const std::string_view region(h.Data + appBegin, h.Length - appBegin);
        if (h.F[9] == NoColon)
            return ANeedle.IsIn(region); // App is empty, Body is the whole region
        const std::size_t colon = h.F[9] - appBegin;
        for (std::size_t pos = ANeedle.FindIn(region); pos != std::string_view::npos;
             pos = ANeedle.FindIn(region, pos + 1))
            if (pos + ANeedle.Size() <= colon || pos >= colon + 2)
                return true;
        return false;
    }
    return (AInApp && ANeedle.IsIn(FieldAt(AHead, TLogField::App))) ||
           (AInBody && ANeedle.IsIn(FieldAt(AHead, TLogField::Body)));
}

bool TLogLineList::FallbackTextsContain(const TAsciiNeedle &ANeedle)
{
    return ANeedle.IsIn(FallbackTime) || ANeedle.IsIn(FallbackMark);
}

bool TLogLineList::FieldsContain(RecordIndex AIndex, const TAsciiNeedle &ANeedle, bool AFallbackTextsMatch) const
{
    // The fixed texts of lines that did not parse are not stored: no chunk is ruled out
    // for a text found in them.
    const std::uint64_t place = Place(AIndex);
    if (!AFallbackTextsMatch && !MayHold(place, ANeedle))
        return false;
    const char *head = ScanHead(place);
    const THead h = ReadHead(head);
    if (h.Kind == TRecordKind::Fallback)
        return AFallbackTextsMatch || ANeedle.IsIn({h.Data, h.Length});
    if (h.Kind == TRecordKind::Compact) {
        // The six fields lie in order inside the line: scan it once from Time on
        // and accept a hit that lies wholly inside one field.
        TFieldSpans spans;
        ExpandCompact(h.F, h.Length, spans);
        const std::string_view region(h.Data + h.F[0], h.Length - h.F[0]);
        const std::size_t m = ANeedle.Size();
        for (std::size_t pos = ANeedle.FindIn(region); pos != std::string_view::npos;
             pos = ANeedle.FindIn(region, pos + 1)) {
            const std::size_t b = pos + h.F[0];
            for (std::size_t f = 0; f < 6; ++f)
                if (b >= spans.Pos[2 * f] && b + m <= spans.Pos[2 * f + 1])
                    return true;
        }
        return false;
    }
    for (TLogField f : LogGridFields)
        if (ANeedle.IsIn(FieldAt(head, f)))
            return true;
    return false;
}
