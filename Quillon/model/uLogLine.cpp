/*
 * Builds single log lines as self-contained values and reads their fields back. Text is encoded to
 * UTF-8, cut to the size limit, repaired if invalid, parsed once into field positions, and copied
 * into a chunk the value shares with its copies. Field reads, formatting, search and the level
 * lookup then go through those positions without parsing again.
 */
#include "uLogLine.h"

#include "uAsciiSearch.h"
#include "uLogLineParse.h"
#include "uUtf8Scan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <utility>

using namespace logline_detail;

logline_detail::TChunk::TChunk(std::size_t ACapacity) : Data(MakeBigBlock<char>(ACapacity)), Capacity(ACapacity)
{}

TLogLine::TLogLine() : FKind(TRecordKind::Fallback)
{}

TLogLine TLogLine::CreateFromUtf8(std::string_view ALine)
{
    // Bytes past the limit are dropped here, whereas a list splits them into further records. The
    // cut may fall inside a character, so it has to come before the validity check.
    if (ALine.size() > MaxLineBytes)
        ALine = ALine.substr(0, MaxLineBytes);
    if (!IsValidUtf8(ALine)) {
        std::string repaired;
        AppendRepairedUtf8(repaired, ALine);
        // Repair can lengthen the text, so it passes the limit again. The result copies its bytes,
        // so the local string may go.
        return CreateFromUtf8(repaired);
    }
    const auto n = static_cast<std::uint32_t>(ALine.size());
    TParsed parsed;
    ParseLine(ALine.data(), n, parsed);
    // An empty line still gets one byte of capacity.
    auto chunk = std::make_shared<TChunk>(std::max<std::size_t>(1, n + parsed.ExtraBytes()));
    PlaceBytes(chunk->Data.get(), ALine.data(), n, parsed);
    chunk->Used = n + parsed.ExtraBytes();
    TLogLine result;
    // Read before the move below empties the pointer; the bytes themselves stay where they are.
    result.FData = chunk->Data.get();
    result.FChunk = std::move(chunk);
    result.FLength = n;
    result.FKind = parsed.Kind;
    result.FSpans = parsed.Spans;
    return result;
}

TLogLine TLogLine::Create(QStringView ALine)
{
    const QByteArray utf8 = Utf8Encoder().encode(ALine);
    return CreateFromUtf8(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

TLogLine TLogLine::CreateNoMatch()
{
    TLogLine result;
    result.FKind = TRecordKind::NoMatch;
    return result;
}

std::string_view TLogLine::FieldView(TLogField AField) const
{
    return FieldOf(FKind, FData, FLength, &FSpans, AField);
}

void TLogLine::AppendTo(std::string &AOut, TFormatType AFormatType) const
{
    AppendFormattedFields(AOut, AFormatType, [this](TLogField f) { return FieldView(f); });
}

QString TLogLine::ToString(TFormatType AFormatType) const
{
    if (AFormatType == TFormatType::ftOriginal)
        return Line();
    std::string text;
    AppendTo(text, AFormatType);
    return Utf8ToQString(text);
}

bool TLogLine::FindText(QStringView S, bool AMatchCase) const
{
    const TAsciiNeedle needle(S, AMatchCase);
    if (needle.IsEmpty())
        return false;
    // Field by field, so text running from one column into the next is not found.
    for (TLogField f : LogGridFields)
        if (needle.IsIn(FieldView(f)))
            return true;
    return false;
}

namespace {
// A level's first character, either case, looked up rather than switched on: levels come in
// no order, and a switch mispredicts on most lines.
constexpr std::array<TLogLevel, 256> LevelOfChar = [] {
    std::array<TLogLevel, 256> levels{};
    levels.fill(TLogLevel::None);
    const std::pair<char, TLogLevel> named[] = {{'V', TLogLevel::Verbose}, {'D', TLogLevel::Debug},
                                                {'I', TLogLevel::Info},    {'W', TLogLevel::Warn},
                                                {'E', TLogLevel::Error},   {'F', TLogLevel::Fatal}};
    for (const auto &[c, level] : named) {
        levels[static_cast<unsigned char>(c)] = level;
        // Setting bit 0x20 gives the lower case: 'V' is 0x56, 'v' 0x76.
        levels[static_cast<unsigned char>(c | 0x20)] = level;
    }
    return levels;
}();
} // namespace

TLogLevel GetLogLevel(std::string_view ALevelText)
{
    // Without the unsigned cast, a byte from 0x80 up could become a negative index.
    return ALevelText.empty() ? TLogLevel::None : LevelOfChar[static_cast<unsigned char>(ALevelText.front())];
}

TLogLevel GetLogLevel(const TLogLine &ALogLine)
{
    return GetLogLevel(ALogLine.FieldView(TLogField::Level));
}
