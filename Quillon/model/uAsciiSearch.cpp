#include "uAsciiSearch.h"

#include "uChunkSummary.h"

#include <QString>

#include <atomic>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

TAsciiNeedle::TAsciiNeedle(std::string_view ANeedle, bool AMatchCase)
    : FNeedle(ANeedle), FMatchCase(AMatchCase), FRunBits(RunBitsOf(ANeedle))
{
    static std::atomic<std::uint64_t> next{1};
    FSerial = next.fetch_add(1, std::memory_order_relaxed);
    if (!FMatchCase)
        for (char &c : FNeedle)
            c = AsciiUpper(c);
}

TAsciiNeedle::TAsciiNeedle(QStringView ANeedle, bool AMatchCase)
    : TAsciiNeedle(std::string_view(ANeedle.toUtf8().toStdString()), AMatchCase)
{}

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
    while (i + 16 <= last + 1) {
        const __m128i blockF = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i));
        const __m128i blockL = _mm_loadu_si128(reinterpret_cast<const __m128i *>(hay + i + m - 1));
        const __m128i eqF = _mm_cmpeq_epi8(_mm_or_si128(blockF, maskF), wantF);
        const __m128i eqL = _mm_cmpeq_epi8(_mm_or_si128(blockL, maskL), wantL);
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(eqF, eqL)));
        while (bits != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(bits));
            if (m <= 2 || EqualAt(hay + i + bit))
                return i + bit;
            bits &= bits - 1;
        }
        i += 16;
    }
#endif
    const char upFirst = FMatchCase ? first : AsciiUpper(first);
    for (; i <= last; ++i) {
        const char c = FMatchCase ? hay[i] : AsciiUpper(hay[i]);
        if (c == upFirst && EqualAt(hay + i))
            return i;
    }
    return std::string_view::npos;
}

QString AsciiUpperCased(QStringView AText)
{
    QString result(AText.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    for (qsizetype i = 0; i < AText.size(); ++i)
        out[i] = AsciiUpper(static_cast<char16_t>(AText[i].unicode()));
    return result;
}

bool SameTextAscii(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (AsciiUpper(static_cast<char16_t>(A[i].unicode())) != AsciiUpper(static_cast<char16_t>(B[i].unicode())))
            return false;
    return true;
}
