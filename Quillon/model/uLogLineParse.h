#pragma once

// How a line's bytes are cut into its fields, and the fields read back from the positions
// kept: shared by a line value (TLogLine) and the records of a list (TLogLineList).

#include "uLogLine.h"

#include <QStringEncoder>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace logline_detail {

// In a Compact head, the end of App when the line has no ": " (App is empty).
inline constexpr std::uint16_t NoColon = 0xFFFF;
// A single line longer than this is stored as several records (offsets are 32-bit).
inline constexpr std::size_t MaxLineBytes = 0xFFFF0000u;
inline constexpr std::string_view NoMatchLevel = " ";

struct TSpan {
    std::uint32_t B = 0;
    std::uint32_t E = 0;
};

struct TParsed {
    TRecordKind Kind = TRecordKind::Fallback;
    TFieldSpans Spans;
    // Time is element 1, one blank, element 2; when they stand further apart in
    // the line that text is stored after the line's bytes.
    bool SynthTime = false;
    TSpan Time1, Time2;
    [[nodiscard]] std::uint32_t ExtraBytes() const { return SynthTime ? Time1.E - Time1.B + 1 + Time2.E - Time2.B : 0; }
};

// The fields of the n bytes at p.
void ParseLine(const char *p, std::uint32_t n, TParsed &AOut);
// Writes the line and, when needed, the joined Time after it; fixes the Time span.
void PlaceBytes(char *ADst, const char *ASrc, std::uint32_t n, TParsed &AParsed);

inline std::string_view SpanView(const char *ABase, const TFieldSpans &ASpans, TLogField AField)
{
    const auto f = static_cast<std::size_t>(AField);
    return {ABase + ASpans.Pos[2 * f], ASpans.Pos[2 * f + 1] - ASpans.Pos[2 * f]};
}

inline std::string_view FieldOf(TRecordKind AKind, const char *ABase, std::uint32_t ALength, const TFieldSpans *ASpans,
                                TLogField AField)
{
    if (AField == TLogField::Line)
        return AKind == TRecordKind::NoMatch ? std::string_view() : std::string_view(ABase, ALength);
    switch (AKind) {
    case TRecordKind::NoMatch:
        return AField == TLogField::Level ? NoMatchLevel : std::string_view();
    case TRecordKind::Fallback:
        if (AField == TLogField::Body)
            return {ABase, ALength};
        return AField == TLogField::Time ? FallbackTime : FallbackMark;
    case TRecordKind::Compact:
    case TRecordKind::Wide:
        break;
    }
    return SpanView(ABase, *ASpans, AField);
}

inline std::string_view CompactField(const char *ABase, std::uint32_t n, const std::uint16_t *F, TLogField AField)
{
    switch (AField) {
    case TLogField::Time:
        return {ABase + F[0], static_cast<std::size_t>(F[1] - F[0])};
    case TLogField::PId:
        return {ABase + F[2], static_cast<std::size_t>(F[3] - F[2])};
    case TLogField::TId:
        return {ABase + F[4], static_cast<std::size_t>(F[5] - F[4])};
    case TLogField::Level:
        return {ABase + F[6], static_cast<std::size_t>(F[7] - F[6])};
    case TLogField::App:
        return {ABase + F[8], F[9] == NoColon ? std::size_t{0} : static_cast<std::size_t>(F[9] - F[8])};
    case TLogField::Body: {
        const std::uint32_t b = F[9] == NoColon ? F[8] : F[9] + 2u;
        return {ABase + b, n - b};
    }
    case TLogField::Line:
        break;
    }
    return {ABase, n};
}

inline void ExpandCompact(const std::uint16_t *F, std::uint32_t n, TFieldSpans &AOut)
{
    for (int i = 0; i < 8; ++i)
        AOut.Pos[static_cast<std::size_t>(i)] = F[i];
    AOut.Pos[8] = F[8];
    AOut.Pos[9] = F[9] == NoColon ? F[8] : F[9];
    AOut.Pos[10] = F[9] == NoColon ? F[8] : F[9] + 2u;
    AOut.Pos[11] = n;
}

// Whether a field needs quotes in CSV.
[[nodiscard]] bool NeedsCsvQuotes(std::string_view AField);

// Appends the fields FieldView gives in a text form (no line end).
template <class FieldFn>
void AppendFormattedFields(std::string &AOut, TFormatType AFormatType, FieldFn &&FieldView)
{
    switch (AFormatType) {
    case TFormatType::ftOriginal:
        AOut.append(FieldView(TLogField::Line));
        return;
    case TFormatType::ftTab:
    case TFormatType::ftSpace: {
        const char sep = AFormatType == TFormatType::ftTab ? '\t' : ' ';
        for (std::size_t i = 0; i < LogGridFields.size(); ++i) {
            if (i > 0)
                AOut.push_back(sep);
            AOut.append(FieldView(LogGridFields[i]));
        }
        return;
    }
    case TFormatType::ftComma: {
        const std::size_t start = AOut.size();
        for (std::size_t i = 0; i < LogGridFields.size(); ++i) {
            if (i > 0)
                AOut.push_back(',');
            const std::string_view f = FieldView(LogGridFields[i]);
            if (!NeedsCsvQuotes(f)) {
                AOut.append(f);
                continue;
            }
            AOut.push_back('"');
            for (std::size_t from = 0;;) {
                const std::size_t quote = f.find('"', from);
                if (quote == std::string_view::npos) {
                    AOut.append(f.substr(from));
                    break;
                }
                AOut.append(f.substr(from, quote + 1 - from));
                AOut.push_back('"');
                from = quote + 1;
            }
            AOut.push_back('"');
        }
        while (AOut.size() > start && (AOut.back() == '\r' || AOut.back() == '\n'))
            AOut.pop_back();
        return;
    }
    case TFormatType::ftCancel:
        return;
    }
}

// UTF-8 of a text, a lone surrogate as U+FFFD: the rule of every road into a record
// (QString::toUtf8 would make it "?"). Stateless: a lone surrogate at the end of one
// line must not join the next.
QStringEncoder &Utf8Encoder();

} // namespace logline_detail
