#include "uLogFileReader.h"

#include "uBigAlloc.h"
#include "uSourceFile.h"

#include <QByteArrayView>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kReadChunk = qint64{4} << 20;
// Below this one thread reads the whole file.
constexpr qint64 kParallelFrom = qint64{16} << 20;
constexpr unsigned kMaxParts = 8;

// Splits bytes at CR, LF or CR LF into records, across chunk boundaries.
class TLineSplitter {
public:
    // AOffset: where in the file the first byte fed lies (each line's place is noted
    // in the list, which packs its chunks against the file's bytes later).
    TLineSplitter(TLogLineList &AList, std::uint64_t AOffset) : FList(AList), FOffset(AOffset) {}

    void Feed(std::string_view AData)
    {
        const char *p = AData.data();
        const char *const end = p + AData.size();
        const std::uint64_t base = FOffset;
        FOffset += AData.size();
        auto offsetOf = [&](const char *AAt) { return base + static_cast<std::uint64_t>(AAt - AData.data()); };
        if (FPendingCR && p < end && *p == '\n')
            ++p;
        FPendingCR = false;
        // The next LF is looked up again only once it lies behind: lines ended by CR alone
        // must not each scan the rest of the chunk.
        const char *lf = nullptr;
        bool lfKnown = false;
        while (p < end) {
            if (!lfKnown || (lf != nullptr && lf < p)) {
                lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
                lfKnown = true;
            }
            const char *stop = lf != nullptr ? lf : end;
            const auto *cr = static_cast<const char *>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
            const char *eol = cr != nullptr ? cr : lf;
            if (eol == nullptr) {
                if (FCarry.empty())
                    FCarryOffset = offsetOf(p);
                FCarry.append(p, static_cast<std::size_t>(end - p));
                return;
            }
            EmitLine(std::string_view(p, static_cast<std::size_t>(eol - p)), offsetOf(p));
            p = eol + 1;
            if (*eol == '\r') {
                if (p == end)
                    FPendingCR = true;
                else if (*p == '\n')
                    ++p;
            }
        }
    }

    // The last line needs no line end.
    void Finish()
    {
        if (!FCarry.empty())
            EmitLine({}, FOffset);
    }

private:
    void EmitLine(std::string_view ATail, std::uint64_t ATailOffset)
    {
        if (FCarry.empty()) {
            FList.AddUtf8(ATail);
            FList.NoteSourceLine(ATailOffset, ATail.size());
            return;
        }
        FCarry.append(ATail);
        FList.AddUtf8(FCarry);
        FList.NoteSourceLine(FCarryOffset, FCarry.size());
        FCarry.clear();
    }

    TLogLineList &FList;
    std::uint64_t FOffset = 0;
    std::string FCarry;
    std::uint64_t FCarryOffset = 0;
    bool FPendingCR = false;
};

struct TPart {
    qint64 Begin = 0;
    qint64 End = 0;
    TLogLineList List;
    QString Error;
};

bool Cancelled(const std::atomic<bool> *ACancel)
{
    return ACancel != nullptr && ACancel->load(std::memory_order_relaxed);
}

// Reads [Begin, End) of the file. Parts other than the last end right after a LF,
// so no line crosses two parts.
void ReadPart(const TSourceFile &AFile, TPart &APart, std::atomic<qint64> &ADone, const std::atomic<bool> *ACancel,
              const std::function<void()> &AAfterChunk)
{
    TLineSplitter splitter(APart.List, static_cast<std::uint64_t>(APart.Begin));
    // The read buffer comes straight from the system and goes back to it: a heap buffer
    // of this size, freed on a helper thread, stays in that thread's heap, and a load
    // in parts held tens of megabytes more than the same lines received from logcat.
    const TBigBlock<char> buffer = MakeBigBlock<char>(static_cast<std::size_t>(kReadChunk));
    qint64 at = APart.Begin;
    while (at < APart.End) {
        if (Cancelled(ACancel))
            return;
        const std::int64_t got =
            AFile.ReadUpTo(static_cast<std::uint64_t>(at), buffer.get(),
                           static_cast<std::size_t>(std::min(APart.End - at, kReadChunk)), &APart.Error);
        if (got <= 0)
            break; // an error, or a file that shrank meanwhile ends here
        at += got;
        splitter.Feed(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
        ADone += got;
        if (AAfterChunk)
            AAfterChunk();
    }
    splitter.Finish();
}

// The position after the first LF at or after AFrom; AEnd when there is none.
qint64 NextLineStart(const TSourceFile &AFile, qint64 AFrom, qint64 AEnd)
{
    std::string block(64 * 1024, '\0');
    for (qint64 pos = AFrom; pos < AEnd;) {
        const std::int64_t got = AFile.ReadUpTo(static_cast<std::uint64_t>(pos), block.data(), block.size());
        if (got <= 0)
            return AEnd;
        const std::size_t lf = std::string_view(block.data(), static_cast<std::size_t>(got)).find('\n');
        if (lf != std::string_view::npos)
            return pos + static_cast<qint64>(lf) + 1;
        pos += got;
    }
    return AEnd;
}

bool HasOtherUnicodeBom(const QByteArray &AHead)
{
    return AHead.startsWith("\xFF\xFE") || AHead.startsWith("\xFE\xFF") ||
           AHead.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
}

// Lines of decoded text at CR, LF or CR LF, across pieces.
class TTextLineSplitter {
public:
    explicit TTextLineSplitter(TLogLineList &AList) : FList(AList) {}

    void Feed(QStringView AText)
    {
        qsizetype i = 0;
        if (FPendingCR && !AText.isEmpty() && AText[0] == u'\n')
            ++i;
        FPendingCR = false;
        qsizetype start = i;
        for (; i < AText.size(); ++i) {
            const QChar c = AText[i];
            if (c != u'\r' && c != u'\n')
                continue;
            Emit(AText.mid(start, i - start));
            if (c == u'\r') {
                if (i + 1 == AText.size())
                    FPendingCR = true;
                else if (AText[i + 1] == u'\n')
                    ++i;
            }
            start = i + 1;
        }
        FCarry.append(AText.mid(start));
    }
    void Finish()
    {
        if (!FCarry.isEmpty())
            Emit({});
    }

private:
    void Emit(QStringView ATail)
    {
        if (FCarry.isEmpty()) {
            FList.AddLine(ATail);
            return;
        }
        FCarry.append(ATail);
        FList.AddLine(FCarry);
        FCarry.clear();
    }

    TLogLineList &FList;
    QString FCarry;
    bool FPendingCR = false;
};

// A file in another Unicode encoding, decoded piece by piece so that the read reports its
// progress and keeps a cancel like a UTF-8 one. Empty with AReason set on a read error.
std::unique_ptr<TLogLineList> ReadOtherUnicode(const TSourceFile &AFile, QStringConverter::Encoding AEncoding,
                                               const std::function<void(qint64 ADone)> &AAfterChunk,
                                               const std::atomic<bool> *ACancel, QString &AReason)
{
    auto list = std::make_unique<TLogLineList>();
    TTextLineSplitter splitter(*list);
    QStringDecoder decoder(AEncoding);
    QByteArray chunk(kReadChunk, Qt::Uninitialized);
    qint64 done = 0;
    while (true) {
        if (Cancelled(ACancel))
            return nullptr;
        const std::int64_t got = AFile.ReadUpTo(static_cast<std::uint64_t>(done), chunk.data(),
                                                static_cast<std::size_t>(chunk.size()), &AReason);
        if (got < 0)
            return nullptr;
        if (got == 0)
            break;
        const QString text = decoder.decode(QByteArrayView(chunk.constData(), static_cast<qsizetype>(got)));
        splitter.Feed(text);
        done += got;
        AAfterChunk(done);
    }
    splitter.Finish();
    return list;
}

QString FileError(const QString &AFormat, const QString &AFileName, const QString &AReason)
{
    return AFormat.arg(QDir::toNativeSeparators(AFileName), AReason);
}

} // namespace

std::unique_ptr<TLogLineList> ReadLogFile(const QString &AFileName, const std::function<void(int)> &AProgress,
                                          const std::atomic<bool> *ACancel, QString *AError)
{
    const QString cannotOpen = QStringLiteral("Cannot open file \"%1\". %2");
    const QString cannotRead = QStringLiteral("Cannot read file \"%1\". %2");
    QString notRegular;
    if (!IsRegularLogFile(AFileName, &notRegular)) {
        if (AError != nullptr)
            *AError = FileError(cannotOpen, AFileName, notRegular);
        return nullptr;
    }
    // One open for the whole read, which every part reads from: the file may be renamed or
    // replaced meanwhile (a running session's own file when its session ends), and the
    // records read from it later too.
    QString reason;
    const std::shared_ptr<const TSourceFile> source = TSourceFile::Open(AFileName, &reason);
    if (source == nullptr) {
        if (AError != nullptr)
            *AError = FileError(cannotOpen, AFileName, reason);
        return nullptr;
    }
    char headBytes[4] = {};
    const std::int64_t headSize = source->ReadUpTo(0, headBytes, sizeof headBytes, &reason);
    if (headSize < 0) {
        if (AError != nullptr)
            *AError = FileError(cannotRead, AFileName, reason);
        return nullptr;
    }
    const QByteArray head(headBytes, static_cast<qsizetype>(headSize));
    const auto size = static_cast<qint64>(source->Size());
    if (HasOtherUnicodeBom(head)) {
        const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(head);
        if (encoding) {
            std::unique_ptr<TLogLineList> list = ReadOtherUnicode(
                *source, *encoding,
                [&](qint64 ADone) {
                    if (AProgress && size > 0)
                        AProgress(static_cast<int>(std::min<qint64>(ADone * 100 / size, 100)));
                },
                ACancel, reason);
            if (!list && !reason.isEmpty() && AError != nullptr)
                *AError = FileError(cannotRead, AFileName, reason);
            if (list && AProgress && size > 0 && !Cancelled(ACancel))
                AProgress(100);
            return Cancelled(ACancel) ? nullptr : std::move(list);
        }
    }
    const qint64 start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;

    std::vector<qint64> bounds{start};
    if (size - start >= kParallelFrom) {
        const unsigned parts = std::clamp(std::thread::hardware_concurrency(), 1U, kMaxParts);
        for (unsigned k = 1; k < parts; ++k) {
            const qint64 next = NextLineStart(*source, start + (size - start) * k / parts, size);
            if (next > bounds.back() && next < size)
                bounds.push_back(next);
        }
    }
    bounds.push_back(std::max(size, start));

    std::vector<TPart> parts(bounds.size() - 1);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        parts[k].Begin = bounds[k];
        parts[k].End = bounds[k + 1];
        parts[k].List.SetSourceFile(source);
    }
    std::atomic<qint64> done{0};
    // The share of the bytes after the byte-order mark, so a whole read ends at 100.
    const qint64 body = size - start;
    const auto report = [&] {
        if (AProgress && size > 0)
            AProgress(body > 0 ? static_cast<int>(std::min<qint64>(done.load() * 100 / body, 100)) : 100);
    };
    std::vector<std::thread> helpers;
    for (std::size_t k = 1; k < parts.size(); ++k)
        helpers.emplace_back([&, k] { ReadPart(*source, parts[k], done, ACancel, {}); });
    // The calling thread reads the first part and reports for all of them.
    ReadPart(*source, parts[0], done, ACancel, report);
    for (std::thread &helper : helpers)
        helper.join();
    for (const TPart &part : parts) {
        if (!part.Error.isEmpty() && !Cancelled(ACancel)) {
            if (AError != nullptr)
                *AError = FileError(cannotRead, AFileName, part.Error);
            return nullptr;
        }
    }
    // The last figure before the last look at the cancel: a stop asked for on it is kept.
    if (!Cancelled(ACancel))
        report();
    if (Cancelled(ACancel))
        return nullptr;
    auto list = std::make_unique<TLogLineList>(std::move(parts[0].List));
    for (std::size_t k = 1; k < parts.size(); ++k)
        list->AppendMove(std::move(parts[k].List));
    // The list goes to another thread: nothing of it may change after this.
    list->InstallPacked(true);
    return list;
}
