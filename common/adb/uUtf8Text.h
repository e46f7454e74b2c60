#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <string_view>

// Cutting UTF-8 bytes without splitting a character.

// The longest start of Text of at most Max bytes that does not end inside a character:
// a cut at Max moves back over continuation bytes to the start of their character. A
// character has at most three of them; a longer run is invalid bytes, cut at Max, so a
// caller that cuts in a loop always moves on.
inline std::size_t Utf8CutLength(std::string_view Text, std::size_t Max)
{
    if (Text.size() <= Max)
        return Text.size();
    const auto Continuation = [&Text](std::size_t At) {
        return (static_cast<unsigned char>(Text[At]) & 0xC0U) == 0x80U;
    };
    for (std::size_t Back = 0; Back <= 3 && Back <= Max; ++Back)
        if (!Continuation(Max - Back))
            return Max - Back;
    return Max;
}

// Text cut to at most Max bytes by Utf8CutLength.
inline std::string_view Utf8Cut(std::string_view Text, std::size_t Max)
{
    return Text.substr(0, Utf8CutLength(Text, Max));
}

// Bytes at the end of a chunk that start a UTF-8 character not yet complete (0 to 3), so a
// stream decoder can keep them for the next chunk.
inline qsizetype IncompleteUtf8Tail(const char *Data, qsizetype Size)
{
    for (qsizetype Back = 1; Back <= 3 && Back <= Size; ++Back) {
        const auto C = static_cast<unsigned char>(Data[Size - Back]);
        if ((C & 0xC0) == 0x80)
            continue; // continuation byte: look further back for the lead
        const qsizetype Needed = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 1;
        return Needed > Back ? Back : 0;
    }
    return 0;
}

// Decodes UTF-8 keeping every character as received. QString::fromUtf8 drops one leading
// U+FEFF as a byte-order mark, which is wrong for a piece cut out of a longer text (a log
// line, a field, a chunk of a pipe): the character is put back. Invalid bytes -> U+FFFD.
inline QString Utf8PieceToText(const char *Data, qsizetype Size)
{
    QString Text = QString::fromUtf8(Data, Size);
    if (Size >= 3 && static_cast<unsigned char>(Data[0]) == 0xEF && static_cast<unsigned char>(Data[1]) == 0xBB &&
        static_cast<unsigned char>(Data[2]) == 0xBF)
        Text.prepend(QChar(0xFEFF));
    return Text;
}
