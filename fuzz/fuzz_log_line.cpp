// One logcat line as the reader hands it over: parsed from UTF-8 bytes and from UTF-16
// text, stored in a list, and cut out of a pipe's stream. The record gives the line back
// as received, its fields lie inside the line, and every route gives the same record.

#include "FuzzCheck.h"

#include "uLogLineList.h"
#include "uReadADB.h"

#include <QStringDecoder>

#include <string>
#include <string_view>

namespace {

// Every character as received, a leading U+FEFF too; invalid bytes -> U+FFFD.
QString Reference(std::string_view ABytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(ABytes.data(), static_cast<qsizetype>(ABytes.size())));
}

bool Inside(std::string_view APart, std::string_view AWhole)
{
    return APart.data() >= AWhole.data() && APart.data() + APart.size() <= AWhole.data() + AWhole.size();
}

void CheckFields(const TLogLine &ARecord)
{
    const std::string_view line = ARecord.FieldView(TLogField::Line);
    for (TLogField field : LogGridFields) {
        const std::string_view text = ARecord.FieldView(field);
        if (text.empty() || Inside(text, line) || text == FallbackTime || text == FallbackMark)
            continue;
        // "date time" kept after the line when the line has more blanks between the two.
        FUZZ_CHECK(field == TLogField::Time);
        const std::size_t blank = text.find(' ');
        FUZZ_CHECK(blank != std::string_view::npos);
        FUZZ_CHECK(line.find(text.substr(0, blank)) != std::string_view::npos);
        FUZZ_CHECK(line.find(text.substr(blank + 1)) != std::string_view::npos);
    }
    FUZZ_CHECK(ARecord.ToString(TFormatType::ftOriginal) == ARecord.Line());
    std::string original;
    ARecord.AppendTo(original, TFormatType::ftOriginal);
    FUZZ_CHECK(original == line);
}

void CheckSame(const TLogLine &A, const TLogLine &B)
{
    FUZZ_CHECK(A.FieldView(TLogField::Line) == B.FieldView(TLogField::Line));
    for (TLogField field : LogGridFields)
        FUZZ_CHECK(A.FieldView(field) == B.FieldView(field));
}

void CheckUtf8(std::string_view ABytes)
{
    const TLogLine record = TLogLine::CreateFromUtf8(ABytes);
    CheckFields(record);
    const QString expected = Reference(ABytes);
    if (!expected.contains(QChar(QChar::ReplacementCharacter))) {
        FUZZ_CHECK(record.FieldView(TLogField::Line) == ABytes);
        FUZZ_CHECK(record.Line() == expected);
    }
    CheckSame(record, TLogLine::Create(record.Line()));

    TLogLineList list;
    const RecordIndex a = list.AddUtf8(ABytes);
    const RecordIndex b = list.AddLine(record.Line());
    CheckSame(record, list.At(a));
    CheckSame(record, list.At(b));
    for (TLogField field : LogGridFields)
        FUZZ_CHECK(list.FieldView(a, field) == record.FieldView(field));
}

void CheckUtf16(const QString &AUnits)
{
    // One rule for a lone surrogate on every route: U+FFFD.
    const QString expected = fuzz::WithoutLoneSurrogates(AUnits);
    const TLogLine record = TLogLine::Create(AUnits);
    FUZZ_CHECK(record.Line() == expected);
    TLogLineList list;
    FUZZ_CHECK(list.At(list.AddLine(AUnits)).Line() == expected);
    if (fuzz::HasLoneSurrogate(AUnits) && !AUnits.isEmpty()) {
        // Lines over 65,536 units take another road into the list.
        QString longLine = AUnits.repeated(65537 / AUnits.size() + 1);
        FUZZ_CHECK(list.At(list.AddLine(longLine)).Line() == fuzz::WithoutLoneSurrogates(longLine));
    }
}

// The stream cut in pieces whose sizes come from the input: the same lines as one cut of
// the whole, and nothing lost (lines plus carry give back the bytes).
void CheckStream(const QByteArray &ABytes, TLineEndRule ARule)
{
    QByteArray carry;
    QStringList lines;
    qsizetype at = 0;
    std::size_t step = 0;
    while (at < ABytes.size()) {
        const qsizetype piece =
            1 + static_cast<unsigned char>(
                    ABytes[static_cast<qsizetype>(step++ % static_cast<std::size_t>(ABytes.size()))]) %
                    64;
        const qsizetype n = std::min(piece, ABytes.size() - at);
        CutLines(carry, ABytes.constData() + at, n, ARule, lines);
        at += n;
    }
    QByteArray wholeCarry;
    QStringList whole;
    CutLines(wholeCarry, ABytes.constData(), ABytes.size(), ARule, whole);
    FUZZ_CHECK(lines == whole);
    FUZZ_CHECK(carry == wholeCarry);

    // Reference: cut at each line end by the rule, decode each line keeping every character.
    QStringList expected;
    qsizetype start = 0;
    for (qsizetype i = 0; i < ABytes.size(); ++i) {
        if (ABytes[i] != '\n')
            continue;
        qsizetype end = i;
        if (ARule == TLineEndRule::Windows) {
            if (end == start || ABytes[end - 1] != '\r')
                continue;
            --end;
            if (end > start && ABytes[end - 1] == '\r')
                --end;
        } else {
            while (end > start && ABytes[end - 1] == '\r')
                --end;
        }
        expected.append(Reference(std::string_view(ABytes.constData() + start, static_cast<std::size_t>(end - start))));
        start = i + 1;
    }
    FUZZ_CHECK(lines == expected);
    FUZZ_CHECK(carry == ABytes.mid(start));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const std::string_view bytes(reinterpret_cast<const char *>(AData), ASize);
    // The reader hands over single lines: test each line of the input by itself.
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        CheckUtf8(bytes.substr(start, end - start));
        start = end + 1;
    }
    CheckUtf16(fuzz::Utf16Units(AData, ASize));
    const QByteArray all = fuzz::Bytes(AData, ASize);
    CheckStream(all, TLineEndRule::Posix);
    CheckStream(all, TLineEndRule::Windows);
    return 0;
}
