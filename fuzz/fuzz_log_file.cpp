// A whole saved log read back by both loaders: the same records as one plain split of the
// decoded text at CR, LF or CR LF (no line lost, none made up), progress that only grows and
// ends at 100, and a cancel that is kept whatever the encoding.

#include "FuzzCheck.h"

#include "uLogFileReader.h"
#include "uLogLineList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <atomic>
#include <optional>
#include <vector>

namespace {

QString ScratchFile()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("suite-fuzz-log-%1.log").arg(QCoreApplication::applicationPid()));
    return path;
}

QStringList SplitText(QStringView AText)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] != u'\r' && AText[i] != u'\n')
            continue;
        lines.append(AText.mid(start, i - start).toString());
        if (AText[i] == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < AText.size())
        lines.append(AText.mid(start).toString());
    return lines;
}

// The records a loader must give: UTF-8 lines (BOM dropped) byte for byte, or the lines of
// the text another byte-order mark names.
std::vector<TLogLine> Expected(const QByteArray &ABytes)
{
    std::vector<TLogLine> records;
    const QByteArray head = ABytes.first(std::min<qsizetype>(4, ABytes.size()));
    const bool otherBom = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") ||
                          head.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
    if (otherBom) {
        const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(head);
        FUZZ_CHECK(enc.has_value());
        QStringDecoder decoder(*enc);
        const QString text = decoder.decode(ABytes);
        for (const QString &line : SplitText(text))
            records.push_back(TLogLine::Create(line));
        return records;
    }
    const qsizetype start = ABytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype lineStart = start;
    for (qsizetype i = start; i < ABytes.size(); ++i) {
        if (ABytes[i] != '\r' && ABytes[i] != '\n')
            continue;
        records.push_back(TLogLine::CreateFromUtf8(
            std::string_view(ABytes.constData() + lineStart, static_cast<std::size_t>(i - lineStart))));
        if (ABytes[i] == '\r' && i + 1 < ABytes.size() && ABytes[i + 1] == '\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < ABytes.size())
        records.push_back(TLogLine::CreateFromUtf8(
            std::string_view(ABytes.constData() + lineStart, static_cast<std::size_t>(ABytes.size() - lineStart))));
    return records;
}

void CheckSame(const std::vector<TLogLine> &AExpected, const TLogLineList &AList)
{
    FUZZ_CHECK(static_cast<std::size_t>(AList.Count()) == AExpected.size());
    for (std::int32_t i = 0; i < AList.Count(); ++i) {
        FUZZ_CHECK(AList.FieldView(RecordIndex{i}, TLogField::Line) ==
                   AExpected[static_cast<std::size_t>(i)].FieldView(TLogField::Line));
        for (TLogField field : LogGridFields)
            FUZZ_CHECK(AList.FieldView(RecordIndex{i}, field) ==
                       AExpected[static_cast<std::size_t>(i)].FieldView(field));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray bytes = fuzz::Bytes(AData, ASize);
    {
        QFile file(ScratchFile());
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(bytes) == bytes.size());
    }
    const std::vector<TLogLine> expected = Expected(bytes);

    QString error;
    const std::unique_ptr<TLogLineList> loaded = TLogLineList::LoadFromLogFile(ScratchFile(), &error);
    FUZZ_CHECK(loaded != nullptr);
    CheckSame(expected, *loaded);

    std::vector<int> progress;
    const std::unique_ptr<TLogLineList> read = ReadLogFile(
        ScratchFile(), [&](int APercent) { progress.push_back(APercent); }, nullptr, &error);
    FUZZ_CHECK(read != nullptr);
    CheckSame(expected, *read);
    for (std::size_t i = 1; i < progress.size(); ++i)
        FUZZ_CHECK(progress[i - 1] <= progress[i]);
    if (!bytes.isEmpty()) {
        FUZZ_CHECK(!progress.empty());
        FUZZ_CHECK(progress.back() == 100);
    }

    // A cancel raised before the start, or at the first progress report, gives no list.
    const std::atomic<bool> cancelled{true};
    FUZZ_CHECK(ReadLogFile(ScratchFile(), {}, &cancelled, &error) == nullptr);
    std::atomic<bool> later{false};
    const std::unique_ptr<TLogLineList> stopped = ReadLogFile(
        ScratchFile(), [&](int) { later = true; }, &later, &error);
    FUZZ_CHECK(stopped == nullptr || !later.load());
    return 0;
}
