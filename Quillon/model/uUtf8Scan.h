#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Byte-level helpers for reading logs: line ends and UTF-8 repair.

// First CR or LF in [ABegin, AEnd), or AEnd. ANonAscii is set when a byte of
// 0x80 or above lies before the returned position (left untouched otherwise).
const char *FindLineEnd(const char *ABegin, const char *AEnd, bool &ANonAscii);

// Whether the bytes are well-formed UTF-8 (no overlongs, surrogates or values
// above U+10FFFF).
bool IsValidUtf8(std::string_view AText);

// Appends AText to AOut with every byte that is not part of a well-formed
// UTF-8 sequence replaced by U+FFFD.
void AppendRepairedUtf8(std::string &AOut, std::string_view AText);
