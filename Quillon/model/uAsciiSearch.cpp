/*
 * Searches UTF-8 text for a needle, giving either the next occurrence or a bitmap of all starts.
 * Both ways first pick candidates by a few needle bytes, many starts at a time where the processor
 * allows, and then compare the whole needle only at those. When case does not matter, the
 * constructor upper-cases the needle once, and the searches fold only the text as they read it.
 * The vector loops run only while a full block of starts fits, and plain loops finish the rest
 * with the same result.
 */
#include "uAsciiSearch.h"

#include "uChunkSummary.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <tuple>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace {
bool IsAsciiLetter(char c)
{
    // Tells which bytes may be folded by ORing in 0x20. For others that would join different
    // characters, such as '[' and '{'.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

// The run bits are taken from the needle as given, before the body below upper-cases it.
TAsciiNeedle::TAsciiNeedle(std::string_view ANeedle, bool AMatchCase)
    : FNeedle(ANeedle), FMatchCase(AMatchCase), FRunBits(RunBitsOf(ANeedle))
{
    // Counting starts at 1, so 0 remains the serial of a default-constructed needle. Relaxed order
    // is enough, because only the uniqueness of the number matters, also between threads.
    static std::atomic<std::uint64_t> next{1};
    FSerial = next.fetch_add(1, std::memory_order_relaxed);
    if (!FMatchCase)
        for (char &c : FNeedle)
            c = AsciiUpper(c);
}

// The temporary string lives until the delegated constructor has returned, and that one copies the
// bytes, so the view does not outlast its text.
TAsciiNeedle::TAsciiNeedle(QStringView ANeedle, bool AMatchCase)
    : TAsciiNeedle(std::string_view(ANeedle.toUtf8().toStdString()), AMatchCase)
{}

// The caller must make sure that Size() bytes can be read at AHay; nothing is checked here.
// Without case matching only the text is folded, as the needle is upper-cased already.
bool TAsciiNeedle::EqualAt(const char *AHay) const
{
    const std::size_t n = FNeedle.size();
    if (FMatchCase)
        return std::memcmp(AHay, FNeedle.data(), n) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (AsciiUpper(AHay[i]) != FNeedle[i])
            return false;
    return true;
}

std::size_t TAsciiNeedle::FindIn(std::string_view AHay, std::size_t AFrom) const
{
    const std::size_t m = FNeedle.size();
    const std::size_t n = AHay.size();
    // The order of the tests matters: the sizes are unsigned, and n - AFrom would wrap around if
    // AFrom were past the end. After this, n - m cannot wrap either.
    if (m == 0 || AFrom > n || n - AFrom < m)
        return std::string_view::npos;
    const char *hay = AHay.data();
    const std::size_t last = n - m; // last possible start
    std::size_t i = AFrom;

    const char first = FNeedle.front();
    const char lastCh = FNeedle.back();
    const bool foldFirst = !FMatchCase && IsAsciiLetter(first);
    const bool foldLast = !FMatchCase && IsAsciiLetter(lastCh);

#if defined(__SSE2__)
    // Candidates where the first and last needle bytes both match, 16 starts at a
    // time; OR-ing 0x20 into a byte maps exactly the two cases of a letter together.
    const __m128i maskF = _mm_set1_epi8(foldFirst ? 0x20 : 0);
    const __m128i maskL = _mm_set1_epi8(foldLast ? 0x20 : 0);
    const __m128i wantF = _mm_set1_epi8(static_cast<char>(foldFirst ? (first | 0x20) : first));
    const __m128i wantL = _mm_set1_epi8(static_cast<char>(foldLast ? (lastCh | 0x20) : lastCh));
    // Runs only while all 16 starts are possible ones, which also keeps the second load inside the
    // text. With 20 bytes and a needle of 5, last is 15: one round runs, and its second load reads
    // bytes 4 to 19.
    while (i + 16 <= last + 1) {
        const __m128i blockF = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i));
        const __m128i blockL = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i + m - 1));
        const __m128i eqF = _mm_cmpeq_epi8(_mm_or_si128(blockF, maskF), wantF);
        const __m128i eqL = _mm_cmpeq_epi8(_mm_or_si128(blockL, maskL), wantL);
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(eqF, eqL)));
        while (bits != 0) {
            // The lowest set bit is the earliest start in the block, so the first candidate that
            // passes is the first occurrence. One or two needle bytes have been fully compared by
            // the masks already.
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(bits));
            if (m <= 2 || EqualAt(hay + i + bit))
                return i + bit;
            bits &= bits - 1;
        }
        i += 16;
    }
#endif
    const char upFirst = FMatchCase ? first : AsciiUpper(first);
    // Takes the starts left over by the block loop, fewer than 16 of them, or all of them where
    // SSE2 is not built in.
    for (; i <= last; ++i) {
        const char c = FMatchCase ? hay[i] : AsciiUpper(hay[i]);
        if (c == upFirst && EqualAt(hay + i))
            return i;
    }
    return std::string_view::npos;
}

namespace {
// The starts where a needle's first and last bytes match, the bytes ORed with their masks
// first (0x20 folds the two cases of a letter together).
struct TEndBytes {
    char First, FirstMask, Last, LastMask;
    std::size_t LastOffset; // needle size - 1
    // The second byte too for needles of three or more (else the first again): fewer
    // candidates to compare whole.
    char Second, SecondMask;
    std::size_t SecondOffset;
};

// Marks the candidates from AFrom on (a multiple of 64) up to ALast, 64 starts a word.
void MarkCandidatesPlain(const char *AHay, std::size_t AFrom, std::size_t ALast, const TEndBytes &AEnds,
                         std::uint64_t *AStarts)
{
    // This loop only sets bits, so the words it writes to must be zero beforehand. An AFrom past
    // ALast marks nothing.
    for (std::size_t i = AFrom; i <= ALast; ++i)
        if ((AHay[i] | AEnds.FirstMask) == AEnds.First && (AHay[i + AEnds.LastOffset] | AEnds.LastMask) == AEnds.Last &&
            (AHay[i + AEnds.SecondOffset] | AEnds.SecondMask) == AEnds.Second)
            AStarts[i / 64] |= std::uint64_t{1} << (i % 64);
}

#if defined(__SSE2__)
// Writes whole words and returns the first start it has not looked at, a multiple of 64. With
// ALast 99 there are 100 starts: word 0 is written, 64 is returned, and starts 64 to 99 are left
// to the plain loop.
std::size_t MarkCandidatesSse2(const char *AHay, std::size_t ALast, const TEndBytes &AEnds, std::uint64_t *AStarts)
{
    const __m128i maskF = _mm_set1_epi8(AEnds.FirstMask);
    const __m128i maskL = _mm_set1_epi8(AEnds.LastMask);
    const __m128i wantF = _mm_set1_epi8(AEnds.First);
    const __m128i wantL = _mm_set1_epi8(AEnds.Last);
    const __m128i maskS = _mm_set1_epi8(AEnds.SecondMask);
    const __m128i wantS = _mm_set1_epi8(AEnds.Second);
    std::size_t i = 0;
    for (; i + 64 <= ALast + 1; i += 64) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < 64; k += 16) {
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AHay + i + k));
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AHay + i + k + AEnds.LastOffset));
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AHay + i + k + AEnds.SecondOffset));
            const __m128i eq = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(f, maskF), wantF),
                                                           _mm_cmpeq_epi8(_mm_or_si128(l, maskL), wantL)),
                                             _mm_cmpeq_epi8(_mm_or_si128(s, maskS), wantS));
            word |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(eq))} << k;
        }
        AStarts[i / 64] = word;
    }
    return i;
}
#endif

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define SUITE_AVX2_CANDIDATES 1
// The attribute allows AVX2 instructions in this function alone, so the rest of the program still
// runs on processors without them. It may therefore be called only when HasAvx2 is true.
__attribute__((target("avx2"))) std::size_t MarkCandidatesAvx2(const char *AHay, std::size_t ALast,
                                                               const TEndBytes &AEnds, std::uint64_t *AStarts)
{
    const __m256i maskF = _mm256_set1_epi8(AEnds.FirstMask);
    const __m256i maskL = _mm256_set1_epi8(AEnds.LastMask);
    const __m256i wantF = _mm256_set1_epi8(AEnds.First);
    const __m256i wantL = _mm256_set1_epi8(AEnds.Last);
    const __m256i maskS = _mm256_set1_epi8(AEnds.SecondMask);
    const __m256i wantS = _mm256_set1_epi8(AEnds.Second);
    std::size_t i = 0;
    for (; i + 64 <= ALast + 1; i += 64) {
        std::uint64_t word = 0;
        for (std::size_t k = 0; k < 64; k += 32) {
            const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AHay + i + k));
            const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AHay + i + k + AEnds.LastOffset));
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AHay + i + k + AEnds.SecondOffset));
            const __m256i eq = _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(f, maskF), wantF),
                                                                 _mm256_cmpeq_epi8(_mm256_or_si256(l, maskL), wantL)),
                                                _mm256_cmpeq_epi8(_mm256_or_si256(s, maskS), wantS));
            // The mask uses all 32 bits of an int and is negative when the top one is set. Going
            // through uint32_t keeps the sign from spreading into the upper half of the word.
            word |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(eq))} << k;
        }
        AStarts[i / 64] = word;
    }
    return i;
}
const bool HasAvx2 = __builtin_cpu_supports("avx2");
#endif

// The whole words of candidates at once where the processor allows, the rest a byte at a
// time; the words after them, up to AWords, are cleared.
void MarkCandidates(const char *AHay, std::size_t ALast, const TEndBytes &AEnds, std::uint64_t *AStarts,
                    std::size_t AWords)
{
    // Stays 0 where no vector version runs, and the plain loop then covers every start.
    std::size_t i = 0;
#if defined(SUITE_AVX2_CANDIDATES)
    if (HasAvx2)
        i = MarkCandidatesAvx2(AHay, ALast, AEnds, AStarts);
    else
#endif
#if defined(__SSE2__)
        i = MarkCandidatesSse2(AHay, ALast, AEnds, AStarts);
#endif
    std::fill(AStarts + i / 64, AStarts + AWords, std::uint64_t{0});
    MarkCandidatesPlain(AHay, i, ALast, AEnds, AStarts);
}
} // namespace

void TAsciiNeedle::MarkStartsIn(std::string_view AHay, std::uint64_t *AStarts) const
{
    const std::size_t m = FNeedle.size();
    const std::size_t n = AHay.size();
    const std::size_t words = (n + 63) / 64;
    if (m == 0 || n < m) {
        std::fill_n(AStarts, words, std::uint64_t{0});
        return;
    }
    // A byte as compared: ORed with 0x20 when it is a letter and case does not matter.
    const auto compared = [&](char c) {
        // The mask is 0 for anything but a letter, so digits, signs and the bytes of non-ASCII
        // characters are compared exactly.
        const bool fold = !FMatchCase && IsAsciiLetter(c);
        return std::pair<char, char>(fold ? static_cast<char>(c | 0x20) : c, fold ? 0x20 : 0);
    };
    const auto [first, firstMask] = compared(FNeedle.front());
    const auto [last, lastMask] = compared(FNeedle.back());
    // With fewer than three bytes there is no separate second byte, so offset 0 repeats the first
    // test and changes nothing.
    const std::size_t secondOffset = m >= 3 ? 1 : 0;
    const auto [second, secondMask] = compared(FNeedle[secondOffset]);
    const std::size_t lastStart = n - m;
    MarkCandidates(AHay.data(), lastStart, {first, firstMask, last, lastMask, m - 1, second, secondMask, secondOffset},
                   AStarts, words);
    // The first, second and last bytes decide a needle of up to three.
    if (m <= 3)
        return;
#if defined(__SSE2__)
    // A needle of up to 16 bytes is compared in one step where 16 bytes can be read.
    alignas(16) char want[16] = {};
    alignas(16) char fold[16] = {};
    // Bytes past the end of a short needle stay zero here and are left out of the verdict by
    // needleBits: a needle of 5 gives 31, the lowest five bits.
    for (std::size_t k = 0; k < std::min<std::size_t>(m, 16); ++k)
        std::tie(want[k], fold[k]) = compared(FNeedle[k]);
    const __m128i wantV = _mm_load_si128(reinterpret_cast<const __m128i *>(want));
    const __m128i foldV = _mm_load_si128(reinterpret_cast<const __m128i *>(fold));
    // The shift is avoided from 16 on, as shifting by the width of the type or more is undefined.
    const unsigned needleBits = m >= 16 ? 0xFFFFu : (1u << m) - 1;
    const auto equalAt = [&](const char *AAt) {
        // Loading 16 bytes close to the end would read past the text. In 20 bytes, start 4 can
        // still be loaded, while start 5 is compared byte by byte.
        if (m > 16 || AAt + 16 > AHay.data() + n)
            return EqualAt(AAt);
        const __m128i at = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(AAt)), foldV);
        return (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(at, wantV))) & needleBits) == needleBits;
    };
#else
    const auto equalAt = [&](const char *AAt) { return EqualAt(AAt); };
#endif
    for (std::size_t w = 0; w <= lastStart / 64; ++w)
        for (std::uint64_t rest = AStarts[w]; rest != 0; rest &= rest - 1) {
            const std::size_t bit = static_cast<std::size_t>(__builtin_ctzll(rest));
            if (!equalAt(AHay.data() + w * 64 + bit))
                AStarts[w] &= ~(std::uint64_t{1} << bit);
        }
}

QString AsciiUpperCased(QStringView AText)
{
    // Folding replaces one code unit by one, so the size is known beforehand and the loop fills
    // every place left uninitialized.
    QString result(AText.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < AText.size(); ++i)
        out[i] = AsciiUpper(static_cast<char16_t>(AText[i].unicode()));
    return result;
}

bool SameTextAscii(QStringView A, QStringView B)
{
    // Folding never changes the length, so texts of different sizes cannot be equal.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (AsciiUpper(static_cast<char16_t>(A[i].unicode())) != AsciiUpper(static_cast<char16_t>(B[i].unicode())))
            return false;
    return true;
}
