/*
 * Scans raw log bytes for line ends and for malformed UTF-8, taking ASCII in blocks because logs
 * consist mostly of it. Validation and repair share one loop shape: SkipAscii jumps to the next
 * byte of 0x80 or above, then SequenceLength judges the sequence there. They differ only in what a
 * length of 0 causes: a false result, or a replacement character.
 */
#include "uUtf8Scan.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const char *FindLineEnd(const char *ABegin, const char *AEnd, bool &ANonAscii)
{
    const char *p = ABegin;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    while (AEnd - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        const unsigned ends = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf))));
        // movemask gathers the top bit of each byte, so a set bit marks a byte of 0x80 or above at
        // that index.
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(block));
        if (ends != 0) {
            const unsigned at = static_cast<unsigned>(__builtin_ctz(ends));
            // Only bytes before the line end count. With the end at index 5 the mask is 0b11111,
            // so a high byte at index 7, already in the next line, is ignored.
            if ((high & ((1u << at) - 1)) != 0)
                ANonAscii = true;
            return p + at;
        }
        if (high != 0)
            ANonAscii = true;
        p += 16;
    }
#endif
    // Takes the last bytes, fewer than 16, or the whole range where SSE2 is not built in.
    for (; p < AEnd; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\r' || c == '\n')
            return p;
        if (c >= 0x80)
            ANonAscii = true;
    }
    return AEnd;
}

namespace {
// Length of the well-formed sequence starting at p (p < end, *p >= 0x80), or 0.
std::size_t SequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = *p;
    std::size_t len;
    // The range allowed for the second byte; some lead bytes narrow it below. E0 80 would be an
    // overlong form, so after E0 it starts at A0; F4 90 would pass U+10FFFF, so after F4 it ends
    // at 8F.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed; this test also keeps the
    // reads below within the range.
    if (static_cast<std::size_t>(end - p) < len)
        return 0;
    if (p[1] < lo || p[1] > hi)
        return 0;
    for (std::size_t i = 2; i < len; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return len;
}

const unsigned char *SkipAscii(const unsigned char *p, const unsigned char *end)
{
    while (end - p >= 8) {
        std::uint64_t w;
        // memcpy, since p may have any alignment. The mask tests the top bits of all eight bytes
        // at once, whatever the byte order.
        std::memcpy(&w, p, 8);
        if ((w & 0x8080808080808080ull) != 0)
            break;
        p += 8;
    }
    while (p < end && *p < 0x80)
        ++p;
    return p;
}
} // namespace

bool IsValidUtf8(std::string_view AText)
{
    auto p = reinterpret_cast<const unsigned char *>(AText.data());
    const auto end = p + AText.size();
    for (;;) {
        p = SkipAscii(p, end);
        if (p == end)
            return true;
        const std::size_t len = SequenceLength(p, end);
        if (len == 0)
            return false;
        p += len;
    }
}

void AppendRepairedUtf8(std::string &AOut, std::string_view AText)
{
    auto p = reinterpret_cast<const unsigned char *>(AText.data());
    const auto end = p + AText.size();
    while (p < end) {
        const auto run = SkipAscii(p, end);
        AOut.append(reinterpret_cast<const char *>(p), static_cast<std::size_t>(run - p));
        p = run;
        if (p == end)
            break;
        const std::size_t len = SequenceLength(p, end);
        if (len == 0) {
            AOut.append("\xEF\xBF\xBD", 3);
            // Steps over one byte only, so a good character right after a broken sequence is kept:
            // E2 82 41 becomes two U+FFFD and "A".
            ++p;
        } else {
            AOut.append(reinterpret_cast<const char *>(p), len);
            p += len;
        }
    }
}
