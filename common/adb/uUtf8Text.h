#pragma once

#include <QtGlobal>

#include <cstddef>
#include <string_view>

// Cutting UTF-8 bytes without splitting a character.

// The longest start of Text of at most Max bytes that does not end inside a character:
// a cut at Max moves back over continuation bytes to the start of their character.
inline std::size_t Utf8CutLength(std::string_view Text, std::size_t Max)
{
    if (Text.size() <= Max)
        return Text.size();
    std::size_t Cut = Max;
    while (Cut > 0 && (static_cast<unsigned char>(Text[Cut]) & 0xC0U) == 0x80U)
        --Cut;
    return Cut;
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
            continue;  // continuation byte: look further back for the lead
        const qsizetype Needed = C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 1;
        return Needed > Back ? Back : 0;
    }
    return 0;
}
