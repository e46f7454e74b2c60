/*
 * Cuts a log line into field spans, byte offsets into the line, without copying text. ParseLine
 * picks the separator, has a splitter collect up to six elements, then maps them to fields and
 * settles the record kind. PlaceBytes must run after it with the same source bytes and TParsed,
 * since a Time whose halves stand apart gets its span only once the joined text is written.
 */
#include "uLogLineParse.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace logline_detail {

namespace {
constexpr char Blank = ' ';
constexpr char GroupSeparator = '\x1D';

// SplitToList with MaxCount 6 and SkipEmpty true on one-byte separators:
// the sixth element is the rest of the text, leading separators included.
// ANext(pos) gives the position of the next separator at or after pos, or n.
template <class NextFn>
int SplitSixWith(std::uint32_t n, NextFn &&ANext, TSpan (&AOut)[6])
{
    int count = 0;
    std::uint32_t pos = 0;
    while (pos < n) {
        const std::uint32_t q = ANext(pos);
        if (q == n) {
            AOut[count++] = {pos, n};
            break;
        }
        // Separators in a row add nothing: "a  b" gives {0,1} and {3,4}.
        if (q > pos)
            AOut[count++] = {pos, q};
        pos = q + 1;
        // A separator as last byte still yields an empty element, so "a b c d e " counts six, the
        // last being {10,10}.
        if (pos == n)
            AOut[count++] = {n, n};
        // At most four elements exist when a round starts and a round adds at most two before this
        // test, so AOut cannot overrun.
        if (count >= 5) {
            if (pos < n)
                AOut[count++] = {pos, n};
            break;
        }
    }
    return count;
}

int SplitSix(const char *p, std::uint32_t n, char ASep, TSpan (&AOut)[6])
{
    return SplitSixWith(
        n,
        [&](std::uint32_t pos) {
            while (pos < n && p[pos] != ASep)
                ++pos;
            return pos;
        },
        AOut);
}

// Bit i set when byte i of the first 64 is a blank.
std::uint64_t BlankMask64(const char *p, std::uint32_t n)
{
#if defined(__SSE2__)
    alignas(16) char padded[64];
    const char *src = p;
    if (n < 64) {
        // The zero padding is never a blank, so bits from n on stay clear, and the 16-byte loads
        // stay inside the buffer.
        std::memset(padded, 0, sizeof padded);
        std::memcpy(padded, p, n);
        src = padded;
    }
    const __m128i blank = _mm_set1_epi8(Blank);
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 16 * i));
        mask |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)))} << (16 * i);
    }
    return mask;
#else
    std::uint64_t mask = 0;
    for (std::uint32_t i = 0; i < n && i < 64; ++i)
        if (p[i] == Blank)
            mask |= std::uint64_t{1} << i;
    return mask;
#endif
}

// The blank split with the blanks of the first 64 bytes found at once: the five
// short leading fields of a logcat line nearly always lie there.
int SplitSixBlanks(const char *p, std::uint32_t n, TSpan (&AOut)[6])
{
    const std::uint64_t mask = BlankMask64(p, n);
    return SplitSixWith(
        n,
        [&](std::uint32_t pos) -> std::uint32_t {
            if (pos < 64) {
                // The shift drops blanks before pos: with pos 3 and the next blank at 8, rest has
                // bit 5 lowest, giving 3 + 5. Zero is tested first because __builtin_ctzll is
                // undefined for it.
                const std::uint64_t rest = mask >> pos;
                if (rest != 0)
                    return pos + static_cast<std::uint32_t>(__builtin_ctzll(rest));
                if (n <= 64)
                    return n;
                pos = 64;
            }
            while (pos < n && p[pos] != Blank)
                ++pos;
            return pos;
        },
        AOut);
}

void SetSpan(TFieldSpans &ASpans, TLogField AField, TSpan ASpan)
{
    const auto f = static_cast<std::size_t>(AField);
    ASpans.Pos[2 * f] = ASpan.B;
    ASpans.Pos[2 * f + 1] = ASpan.E;
}
} // namespace

void ParseLine(const char *p, std::uint32_t n, TParsed &AOut)
{
    AOut = TParsed{};
    TSpan el[6];
    // The search starts at the second byte, so a group separator that only leads the line does not
    // select this split. With fewer than six elements the later fields keep their initial spans.
    if (n > 1 && std::memchr(p + 1, GroupSeparator, n - 1) != nullptr) {
        const int count = SplitSix(p, n, GroupSeparator, el);
        for (int i = 0; i < count; ++i)
            SetSpan(AOut.Spans, static_cast<TLogField>(i), el[i]);
        AOut.Kind = TRecordKind::Wide;
        return;
    }
    if (SplitSixBlanks(p, n, el) < 6)
        return; // fallback
    // One blank between date and time, as {0,5} and {6,18}, lets Time be the single span {0,18} of
    // the line itself.
    if (el[1].B == el[0].E + 1) {
        SetSpan(AOut.Spans, TLogField::Time, {el[0].B, el[1].E});
        AOut.Kind = TRecordKind::Compact;
    } else {
        AOut.SynthTime = true;
        AOut.Time1 = el[0];
        AOut.Time2 = el[1];
        AOut.Kind = TRecordKind::Wide;
    }
    SetSpan(AOut.Spans, TLogField::PId, el[2]);
    SetSpan(AOut.Spans, TLogField::TId, el[3]);
    SetSpan(AOut.Spans, TLogField::Level, el[4]);
    const TSpan rest = el[5];
    std::uint32_t colon = rest.B;
    bool found = false;
    // The last byte is left out of the search, so p[colon + 1] stays inside the line. In "Tag:a:
    // hi" the colon at 3 is passed over and the one at 5 ends App; Body starts at 7.
    while (colon + 1 < rest.E) {
        const void *c = std::memchr(p + colon, ':', rest.E - 1 - colon);
        if (c == nullptr)
            break;
        colon = static_cast<std::uint32_t>(static_cast<const char *>(c) - p);
        if (p[colon + 1] == Blank) {
            found = true;
            break;
        }
        ++colon;
    }
    if (found) {
        SetSpan(AOut.Spans, TLogField::App, {rest.B, colon});
        SetSpan(AOut.Spans, TLogField::Body, {colon + 2, rest.E});
    } else {
        SetSpan(AOut.Spans, TLogField::App, {rest.B, rest.B});
        SetSpan(AOut.Spans, TLogField::Body, rest);
    }
}

// Writes the line and, when needed, the joined Time after it; fixes the Time span.
void PlaceBytes(char *ADst, const char *ASrc, std::uint32_t n, TParsed &AParsed)
{
    std::memcpy(ADst, ASrc, n);
    if (!AParsed.SynthTime)
        return;
    // ADst needs room for n + ExtraBytes().
    char *t = ADst + n;
    const std::uint32_t l1 = AParsed.Time1.E - AParsed.Time1.B;
    const std::uint32_t l2 = AParsed.Time2.E - AParsed.Time2.B;
    std::memcpy(t, ASrc + AParsed.Time1.B, l1);
    t[l1] = Blank;
    std::memcpy(t + l1 + 1, ASrc + AParsed.Time2.B, l2);
    SetSpan(AParsed.Spans, TLogField::Time, {n, n + l1 + 1 + l2});
}

bool NeedsCsvQuotes(std::string_view AField)
{
    bool quote = false;
    // The unsigned cast keeps UTF-8 bytes from 0x80 up from comparing as negative and forcing
    // quotes.
    for (char c : AField)
        quote |= static_cast<unsigned char>(c) <= 0x20 || c == ',' || c == '"';
    return quote;
}

QStringEncoder &Utf8Encoder()
{
    thread_local QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    return encoder;
}

} // namespace logline_detail
