#pragma once

// A record's head in its chunk, written when the record is stored and read back for its
// fields (TLogLineList); inline, since searches read one per record and term.

#include "uLogLine.h"
#include "uLogLineParse.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace logline_detail {

// A record in its chunk: a head, then the line's bytes (and the joined Time of a Wide
// record). Compact head, 24 bytes: kind << 30 | line length, then ten 16-bit positions.
// Fallback head, 4 bytes: that word alone. Wide head: the word, the length, the kind,
// 32-bit spans.
inline constexpr std::size_t CompactHeadBytes = 24;
inline constexpr std::size_t FallbackHeadBytes = 4;
inline constexpr std::size_t WideHeadBytes = 12 + sizeof(TFieldSpans);
inline constexpr std::uint32_t MaxLenKindLength = (1u << 30) - 1;

inline std::size_t HeadBytes(TRecordKind AKind, std::uint32_t ALength)
{
    if (AKind == TRecordKind::Compact && ALength <= 0xFFFEu)
        return CompactHeadBytes;
    if (AKind == TRecordKind::Fallback && ALength <= MaxLenKindLength)
        return FallbackHeadBytes;
    return WideHeadBytes;
}

inline std::uint32_t LenKindAt(const char *AHead)
{
    std::uint32_t v;
    std::memcpy(&v, AHead, sizeof v);
    return v;
}

inline TRecordKind KindOf(std::uint32_t ALenKind)
{
    return static_cast<TRecordKind>(ALenKind >> 30);
}

// A stored record's head read back.
struct THead {
    TRecordKind Kind;     // as stored: Compact, Fallback or Wide
    std::uint32_t Length; // of the line
    const char *Data;     // the line's bytes
    std::uint16_t F[10];  // Compact
};

inline THead ReadHead(const char *AHead)
{
    const std::uint32_t lenKind = LenKindAt(AHead);
    THead h{KindOf(lenKind), lenKind & MaxLenKindLength, nullptr, {}};
    switch (h.Kind) {
    case TRecordKind::Compact:
        std::memcpy(h.F, AHead + 4, sizeof h.F);
        h.Data = AHead + CompactHeadBytes;
        break;
    case TRecordKind::Fallback:
        h.Data = AHead + FallbackHeadBytes;
        break;
    default:
        std::memcpy(&h.Length, AHead + 4, sizeof h.Length);
        h.Data = AHead + WideHeadBytes;
        break;
    }
    return h;
}

// A Wide head's real kind and spans.
inline TRecordKind WideKind(const char *AHead)
{
    return static_cast<TRecordKind>(static_cast<unsigned char>(AHead[8]));
}
inline TFieldSpans WideSpans(const char *AHead)
{
    TFieldSpans spans;
    std::memcpy(spans.Pos.data(), AHead + 12, sizeof spans.Pos);
    return spans;
}

inline void WriteHead(char *ADst, std::size_t AHeadBytes, std::uint32_t ALength, TRecordKind AKind,
                      const TFieldSpans &ASpans)
{
    if (AHeadBytes == CompactHeadBytes) {
        const std::uint32_t lenKind = (static_cast<std::uint32_t>(TRecordKind::Compact) << 30) | ALength;
        std::memcpy(ADst, &lenKind, sizeof lenKind);
        // Straight into the chunk: a copy through a small array on the stack stalled the
        // append (16-bit stores read back as one wide load).
        auto put = [&](std::size_t AIndex, std::uint32_t AValue) {
            const auto v = static_cast<std::uint16_t>(AValue);
            std::memcpy(ADst + 4 + 2 * AIndex, &v, sizeof v);
        };
        for (std::size_t i = 0; i < 9; ++i)
            put(i, ASpans.Pos[i]);
        put(9, ASpans.Pos[10] == ASpans.Pos[8] ? NoColon : ASpans.Pos[9]);
        return;
    }
    if (AHeadBytes == FallbackHeadBytes) {
        const std::uint32_t lenKind = (static_cast<std::uint32_t>(TRecordKind::Fallback) << 30) | ALength;
        std::memcpy(ADst, &lenKind, sizeof lenKind);
        return;
    }
    const std::uint32_t lenKind = static_cast<std::uint32_t>(TRecordKind::Wide) << 30;
    const auto kind = static_cast<unsigned char>(AKind == TRecordKind::Compact ? TRecordKind::Wide : AKind);
    std::memcpy(ADst, &lenKind, sizeof lenKind);
    std::memcpy(ADst + 4, &ALength, sizeof ALength);
    std::memset(ADst + 8, 0, 4);
    ADst[8] = static_cast<char>(kind);
    std::memcpy(ADst + 12, ASpans.Pos.data(), sizeof ASpans.Pos);
}

// A field of the record whose head is at AHead.
inline std::string_view FieldAt(const char *AHead, TLogField AField)
{
    const THead h = ReadHead(AHead);
    if (h.Kind == TRecordKind::Compact)
        return CompactField(h.Data, h.Length, h.F, AField);
    if (h.Kind == TRecordKind::Fallback)
        return FieldOf(h.Kind, h.Data, h.Length, nullptr, AField);
    const TFieldSpans spans = WideSpans(AHead);
    return FieldOf(WideKind(AHead), h.Data, h.Length, &spans, AField);
}

} // namespace logline_detail
