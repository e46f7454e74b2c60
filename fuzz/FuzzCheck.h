#pragma once

// Shared bits of the fuzz targets: a check that stops the run with a readable reason
// (libFuzzer then saves the input), and the decoding of fuzz bytes into texts.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #cond);                       \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace fuzz {

inline QByteArray Bytes(const std::uint8_t *AData, std::size_t ASize)
{
    return QByteArray(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize));
}

// The bytes as UTF-16 code units, odd surrogates included (a trailing odd byte is dropped).
inline QString Utf16Units(const std::uint8_t *AData, std::size_t ASize)
{
    QString text(static_cast<qsizetype>(ASize / 2), Qt::Uninitialized);
    std::memcpy(text.data(), AData, ASize / 2 * 2);
    return text;
}

// Whether the text holds a lone surrogate.
inline bool HasLoneSurrogate(QStringView AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

// The text with every lone surrogate replaced by U+FFFD: what a UTF-8 form can hold.
inline QString WithoutLoneSurrogates(QStringView AText)
{
    QString out;
    out.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(AText[++i]);
        } else {
            out.append(c.isSurrogate() ? QChar(QChar::ReplacementCharacter) : c);
        }
    }
    return out;
}

} // namespace fuzz
