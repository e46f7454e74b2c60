// The record store under packing: lines whose chunks were packed read back exactly as
// the line parsed on its own, whatever lies around a chunk's end.
#include "uAsciiSearch.h"
#include "uChunkSummary.h"
#include "uDisplayLogLineList.h"
#include "uLogFileReader.h"
#include "uParallel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Enough text that many full chunks get packed, with a tail that stays raw.
constexpr std::size_t StoreBytes = std::size_t{5} << 20;
constexpr std::size_t MinPackedChunks = 24;
// Records read at random: each read there unpacks a chunk.
constexpr std::size_t RandomReads = 3000;

constexpr TLogField AllFields[] = {TLogField::Time, TLogField::PId,  TLogField::TId, TLogField::Level,
                                   TLogField::App,  TLogField::Body, TLogField::Line};

std::string Threadtime(std::mt19937 &ARandom, std::size_t ABodyLength)
{
    std::string line = "06-17 10:20:30." + std::to_string(100 + ARandom() % 900) + "  " +
                       std::to_string(ARandom() % 30000) + "  " + std::to_string(ARandom() % 30000) + " " +
                       "VDIWEF"[ARandom() % 6] + " Tag" + std::to_string(ARandom() % 50) + ": ";
    while (line.size() < ABodyLength + 40)
        line += "word" + std::to_string(ARandom() % 1000) + ' ';
    return line;
}

struct TStoreCase {
    const char *Name;
    // The line at position i of the log.
    std::function<std::string(std::mt19937 &, std::size_t)> Line;
};

std::vector<TStoreCase> StoreCases()
{
    return {
        {"lengths that put chunk ends everywhere",
         [](std::mt19937 &r, std::size_t) { return Threadtime(r, r() % 300); }},
        {
            "empty lines and lines of blanks among them",
            [](std::mt19937 &r, std::size_t i) {
                return i % 3 == 0 ? std::string() : i % 7 == 0 ? std::string(i % 5, ' ') : Threadtime(r, 60);
            },
        },
        {
            "odd bytes: invalid UTF-8, NUL, CR, U+001D, a lone surrogate",
            [](std::mt19937 &r, std::size_t i) {
                std::string line = Threadtime(r, 40);
                switch (i % 6) {
                case 0:
                    line += "\xFF\xC3";
                    break;
                case 1:
                    line += std::string("a\0b", 3);
                    break;
                case 2:
                    line += "\rx";
                    break;
                case 3:
                    line = "06-17 10:20:30.000\x1D"
                           "12\x1D"
                           "34\x1D"
                           "I\x1D"
                           "Tag\x1D"
                           "body " +
                           line;
                    break;
                case 4:
                    line += "\xED\xA0\x80";
                    break;
                default:
                    break;
                }
                return line;
            },
        },
        {
            "several blanks between date and time",
            [](std::mt19937 &r, std::size_t) {
                std::string line = Threadtime(r, 50);
                line.insert(5, "   ");
                return line;
            },
        },
        {
            "lines longer than a chunk, and around the size that gets a chunk of its own",
            [](std::mt19937 &r, std::size_t i) {
                static constexpr std::size_t Long[] = {16383, 16384, 16385, 65535, 65536, 70000};
                return i % 200 == 0 ? Threadtime(r, Long[(i / 200) % std::size(Long)]) : Threadtime(r, 80);
            },
        },
        {
            "one huge line in the middle",
            [](std::mt19937 &r, std::size_t i) {
                return i == 20000 ? Threadtime(r, std::size_t{5} << 20) : Threadtime(r, 80);
            },
        },
    };
}

struct TFilled {
    std::vector<std::string> Lines;
    std::vector<TLogLine> Expected; // each line parsed on its own
};

TFilled Fill(const TStoreCase &ACase, TLogLineList &AList, std::size_t ABytes = StoreBytes)
{
    TFilled f;
    std::mt19937 random(17);
    // Lines in chunks of their own do not fill chunks: go on until enough were packed too.
    auto enough = [&](std::size_t AIndex, std::size_t ABytesSoFar) {
        if (ABytesSoFar < ABytes || AIndex % 1000 != 0)
            return false;
        AList.InstallPacked(true);
        return AList.PackedChunkCount() >= MinPackedChunks;
    };
    for (std::size_t i = 0, bytes = 0; !enough(i, bytes); ++i) {
        f.Lines.push_back(ACase.Line(random, i));
        bytes += f.Lines.back().size() + 1;
        AList.AddUtf8(f.Lines.back());
        f.Expected.push_back(TLogLine::CreateFromUtf8(f.Lines.back()));
    }
    return f;
}

// Records of AList that differ from the expected ones in any field, read in AOrder.
std::size_t Mismatches(const TLogLineList &AList, const std::vector<TLogLine> &AExpected,
                       const std::vector<std::int32_t> &AOrder)
{
    std::size_t bad = 0;
    for (std::int32_t i : AOrder) {
        const TLogLine &want = AExpected[static_cast<std::size_t>(i)];
        const TLogLine got = AList.At(RecordIndex(i));
        bad += AList.LevelOf(RecordIndex(i)) != GetLogLevel(want) ? 1 : 0;
        for (TLogField f : AllFields)
            if (AList.FieldView(RecordIndex(i), f) != want.FieldView(f) || got.FieldView(f) != want.FieldView(f)) {
                ++bad;
                break;
            }
    }
    return bad;
}

std::vector<std::int32_t> Orders(std::int32_t ACount, unsigned ASeed)
{
    std::vector<std::int32_t> order(static_cast<std::size_t>(ACount));
    for (std::int32_t i = 0; i < ACount; ++i)
        order[static_cast<std::size_t>(i)] = i;
    if (ASeed == 1)
        std::reverse(order.begin(), order.end());
    else if (ASeed > 1) {
        std::shuffle(order.begin(), order.end(), std::mt19937(ASeed));
        order.resize(std::min(order.size(), RandomReads));
    }
    return order;
}

TEST(LogStore, PackedRecordsReadBackAsParsedInAnyOrder)
{
    for (const TStoreCase &c : StoreCases()) {
        SCOPED_TRACE(c.Name);
        TLogLineList list;
        const TFilled f = Fill(c, list);
        ASSERT_EQ(list.Count(), static_cast<std::int32_t>(f.Lines.size()));
        EXPECT_GE(list.PackedChunkCount(), MinPackedChunks);
        // In order, backwards (each chunk entered from its end) and at random (the cache
        // evicts all the time).
        for (unsigned order : {0u, 1u, 7u})
            EXPECT_EQ(Mismatches(list, f.Expected, Orders(list.Count(), order)), 0u) << "order " << order;
    }
}

TEST(LogStore, ValuesAndViewsOutliveTheCacheAndTheList)
{
    TLogLineList list;
    const TFilled f = Fill(StoreCases()[0], list);
    const std::vector<std::int32_t> order = Orders(list.Count(), 7);
    // A value keeps its chunk's bytes, however much is read after it and after a clear.
    std::vector<TLogLine> kept;
    for (std::size_t k = 0; k < 200; ++k)
        kept.push_back(list.At(RecordIndex(order[k])));
    // A view stays valid while fewer than ViewBlocks other packed chunks are read.
    const std::string_view view = list.FieldView(RecordIndex(0), TLogField::Line);
    const std::int32_t step = list.Count() / static_cast<std::int32_t>(TLogLineList::ViewBlocks);
    for (std::int32_t k = 1; k < static_cast<std::int32_t>(TLogLineList::ViewBlocks); ++k)
        EXPECT_EQ(list.FieldView(RecordIndex(k * step), TLogField::Line),
                  f.Expected[static_cast<std::size_t>(k * step)].FieldView(TLogField::Line));
    EXPECT_EQ(view, f.Lines[0]);
    EXPECT_EQ(Mismatches(list, f.Expected, order), 0u);
    list.Clear();
    // Refilled with other lines: nothing of the old chunks is taken from the cache.
    const TFilled other = Fill(StoreCases()[3], list);
    EXPECT_EQ(Mismatches(list, other.Expected, Orders(list.Count(), 7)), 0u);
    for (std::size_t k = 0; k < kept.size(); ++k)
        for (TLogField field : AllFields)
            EXPECT_EQ(kept[k].FieldView(field), f.Expected[static_cast<std::size_t>(order[k])].FieldView(field));
}

TEST(LogStore, MovedAndCopiedStoresReadBackTheSame)
{
    TLogLineList first;
    TLogLineList second;
    const TFilled a = Fill(StoreCases()[4], first);
    const TFilled b = Fill(StoreCases()[2], second, StoreBytes / 2);
    std::vector<TLogLine> expected = a.Expected;
    expected.insert(expected.end(), b.Expected.begin(), b.Expected.end());

    TLogLineList copied;
    copied.AddRange(first);
    copied.AddRange(second);
    EXPECT_EQ(Mismatches(copied, expected, Orders(copied.Count(), 7)), 0u);

    // Reads of both lists fill the cache before the move renumbers their chunks.
    EXPECT_EQ(Mismatches(second, b.Expected, Orders(second.Count(), 0)), 0u);
    first.AppendMove(std::move(second));
    EXPECT_EQ(first.Count(), static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(Mismatches(first, expected, Orders(first.Count(), 7)), 0u);
    // The list moved away from starts afresh.
    EXPECT_EQ(second.Count(), 0);
    const TFilled again = Fill(StoreCases()[0], second, StoreBytes / 2);
    EXPECT_EQ(Mismatches(second, again.Expected, Orders(second.Count(), 1)), 0u);
}

TEST(LogStore, SeveralThreadsReadPackedChunksAtOnce)
{
    TLogLineList list;
    const TFilled f = Fill(StoreCases()[4], list);
    std::atomic<std::size_t> bad{0};
    RunParallel(4, [&](int t) { bad += Mismatches(list, f.Expected, Orders(list.Count(), static_cast<unsigned>(t))); });
    EXPECT_EQ(bad.load(), 0u);
}

TEST(LogStore, ABlockPackedSmallOrAgainstItsFileHoldsTheSameBytesInLess)
{
    std::mt19937 random(5);
    std::string text;
    while (text.size() < (std::size_t{64} << 10) - 200)
        text += Threadtime(random, random() % 200) + '\n';
    const TPackedBlock fast = TPackedBlock::Pack(text.data(), text.size(), TPackLevel::Fast);
    ASSERT_FALSE(fast.IsEmpty());
    const TPackedBlock small = TPackedBlock::Pack(text.data(), text.size(), TPackLevel::Small);
    ASSERT_FALSE(small.IsEmpty());
    EXPECT_EQ(small.Level(), TPackLevel::Small);
    EXPECT_LT(small.PackedSize(), fast.PackedSize());
    std::string back(small.RawSize(), '\0');
    ASSERT_TRUE(small.UnpackTo(back.data()));
    EXPECT_EQ(back, text);

    // Against bytes that hold the same lines (a file's): smaller still, and unpacked only
    // with those bytes.
    const std::string file = "preamble\n" + text.substr(0, text.size() - 300);
    const TPackedBlock against = TPackedBlock::PackAgainst(text.data(), text.size(), file.data(), file.size());
    ASSERT_FALSE(against.IsEmpty());
    EXPECT_EQ(against.DictSize(), file.size());
    EXPECT_LT(against.PackedSize() * 3, small.PackedSize());
    std::string again(against.RawSize(), '\0');
    EXPECT_FALSE(against.UnpackTo(again.data()));
    ASSERT_TRUE(against.UnpackTo(again.data(), file.data()));
    EXPECT_EQ(again, text);
    // No bytes to pack against, or more than LZ4 looks back at: no block.
    EXPECT_TRUE(TPackedBlock::PackAgainst(text.data(), text.size(), file.data(), 0).IsEmpty());
    const std::string wide(std::size_t{65} << 10, 'x');
    EXPECT_TRUE(TPackedBlock::PackAgainst(text.data(), text.size(), wide.data(), wide.size()).IsEmpty());
}

TEST(LogStore, SettledStoreReadsBackTheSameInLess)
{
    // A fast fill leaves the helpers behind, so that some chunks get the fast level.
    TLogLineList list;
    const TFilled f = Fill(StoreCases()[0], list, StoreBytes * 4);
    RecordProperty("fast_chunks", static_cast<int>(list.FastPackedChunkCount()));
    const std::size_t held = list.HeldBytes();
    // Reads fill the cache before the blocks change under it.
    EXPECT_EQ(Mismatches(list, f.Expected, Orders(list.Count(), 7)), 0u);
    list.Settle(true);
    EXPECT_EQ(list.FastPackedChunkCount(), 0u);
    EXPECT_LE(list.HeldBytes(), held);
    for (unsigned order : {0u, 7u})
        EXPECT_EQ(Mismatches(list, f.Expected, Orders(list.Count(), order)), 0u) << "order " << order;
}

TEST(LogStore, BlocksPackedAgainAfterAClearOrAMoveAreNotTakenForOthers)
{
    TLogLineList list;
    Fill(StoreCases()[0], list, StoreBytes * 4);
    list.Settle(); // queued, not waited for
    list.Clear();
    const TFilled other = Fill(StoreCases()[3], list, StoreBytes * 2);
    list.Settle(true);
    EXPECT_EQ(Mismatches(list, other.Expected, Orders(list.Count(), 0)), 0u);

    TLogLineList source;
    const TFilled moved = Fill(StoreCases()[1], source, StoreBytes * 4);
    source.Settle();
    list.AppendMove(std::move(source));
    std::vector<TLogLine> expected = other.Expected;
    expected.insert(expected.end(), moved.Expected.begin(), moved.Expected.end());
    list.Settle(true);
    EXPECT_EQ(list.FastPackedChunkCount(), 0u);
    EXPECT_EQ(Mismatches(list, expected, Orders(list.Count(), 0)), 0u);
}

TEST(ChunkSummary, NeverRulesOutATextTheChunkHolds)
{
    // Every piece of a chunk, in either case, as found by a search that folds letters.
    std::mt19937 random(11);
    std::string chunk;
    while (chunk.size() < 60000)
        chunk += Threadtime(random, random() % 120) + "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC\n";
    TChunkSummary summary;
    summary.Add(chunk.data(), chunk.size());
    for (int k = 0; k < 20000; ++k) {
        const std::size_t at = random() % (chunk.size() - 40);
        std::string piece = chunk.substr(at, 3 + random() % 37);
        if (k % 2 == 1)
            for (char &c : piece)
                c = AsciiUpper(c);
        ASSERT_TRUE(summary.MayContain(RunBitsOf(piece))) << piece;
    }
    // Short texts are never ruled out; texts with runs the chunk lacks are.
    EXPECT_TRUE(RunBitsOf("ab").empty());
    EXPECT_TRUE(summary.MayContain(RunBitsOf("zq")));
    TChunkSummary small;
    const std::string text = "06-17 10:20:30.123  1234  1234 I ActivityManager: Start proc";
    small.Add(text.data(), text.size());
    for (const char *absent : {"NoSuchWordAnywhere", "xyzzy", "Start prod"})
        EXPECT_FALSE(small.MayContain(RunBitsOf(absent))) << absent;
    EXPECT_TRUE(small.MayContain(RunBitsOf("ACTIVITYmanager")));
}

// A filter marks where each term starts in a whole chunk at once: every start that a
// search from each position finds, and no other, for needles short and long, on hays of
// every length around the 64-byte words of the marks (and a full chunk).
TEST(AsciiNeedle, MarksEveryStartTheSearchFinds)
{
    std::mt19937 random(11);
    // Letters of both cases beside the bytes one bit away from them ('@' and '`', '[' and
    // '{'), digits, blanks and bytes of multibyte characters: few letters, many near-hits.
    const std::string alphabet = "aAbB@`[{^~09 :\x80\xC3\xA9zZ";
    auto text = [&](std::size_t ALength) {
        std::string hay(ALength, ' ');
        for (char &c : hay)
            c = alphabet[random() % alphabet.size()];
        return hay;
    };
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n < 200; ++n)
        lengths.push_back(n);
    lengths.push_back(65536);
    std::vector<std::uint64_t> marks;
    for (std::size_t n : lengths) {
        const std::string hay = text(n);
        for (std::size_t m : {1, 2, 3, 5, 15, 16, 17, 40}) {
            for (bool matchCase : {false, true}) {
                // A piece of the hay, its case changed at random, or random bytes.
                std::string piece = n >= m && random() % 4 != 0 ? hay.substr(random() % (n - m + 1), m) : text(m);
                for (char &c : piece)
                    if (random() % 2 == 0)
                        c = AsciiUpper(c);
                const TAsciiNeedle needle(std::string_view(piece), matchCase);
                marks.assign((n + 63) / 64 + 1, ~std::uint64_t{0});
                needle.MarkStartsIn(hay, marks.data());
                std::vector<std::size_t> want, got;
                for (std::size_t at = needle.FindIn(hay); at != std::string_view::npos; at = needle.FindIn(hay, at + 1))
                    want.push_back(at);
                for (std::size_t at = 0; at < n; ++at)
                    if ((marks[at / 64] >> (at % 64) & 1u) != 0)
                        got.push_back(at);
                ASSERT_EQ(got, want) << "hay " << n << " needle " << m << " case " << matchCase;
                EXPECT_EQ(marks[(n + 63) / 64], ~std::uint64_t{0}) << "wrote past the marks";
            }
        }
    }
}

TEST(LogStore, SearchesThatPassChunksByLoseNoHit)
{
    // Rare texts in a few packed chunks, among lines that share most of their letters.
    TLogFilter filter;
    filter.SetLevel(TLogLevelSet::All());
    filter.SetUseAppName(true);
    filter.SetUseBodyName(true);
    TDisplayLogLineList list(&filter);
    TLogLineList lines;
    std::mt19937 random(3);
    std::vector<std::string> texts;
    for (std::size_t i = 0, bytes = 0; bytes < StoreBytes; ++i) {
        std::string line = Threadtime(random, 80);
        if (i % 9973 == 5)
            line += " Rare-Marker caf\xC3\xA9";
        if (i % 15000 == 7)
            line = "not a threadtime line Rare-Marker";
        bytes += line.size();
        lines.AddUtf8(line);
        texts.push_back(std::move(line));
    }
    lines.InstallPacked(true);
    ASSERT_GE(lines.PackedChunkCount(), MinPackedChunks);
    list.AddRange(std::move(lines));
    list.UpdateDisplayLog();

    struct TCase {
        const char16_t *Text;
        bool MatchCase;
    };
    const TCase cases[] = {{u"rare-marker", false},      {u"Rare-Marker", true}, {u"RARE-MARKER", true},
                           {u"marker caf\u00E9", false}, {u"--:--", false},      {u"NoSuchWordAnywhere", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Text).toStdString());
        std::vector<std::int32_t> want;
        for (std::int32_t r = 0; r < list.DisplayLogCount(); ++r)
            if (list.GetLogLineByRowIndex(RowIndex(r)).FindText(QStringView(c.Text), c.MatchCase))
                want.push_back(r);
        std::vector<std::int32_t> got;
        for (RowIndex r = list.FindText(c.Text, c.MatchCase, RowIndex(0), TSearchDirection::Down); r != NoRow;
             r = r.Value + 1 < list.DisplayLogCount()
                     ? list.FindText(c.Text, c.MatchCase, RowIndex(r.Value + 1), TSearchDirection::Down)
                     : NoRow)
            got.push_back(r.Value);
        EXPECT_EQ(got, want);
    }

    // The filter over App, Body or both sees the same rows as the lines parsed on their own:
    // also for terms that would match only across the ": " between the two, that begin or
    // end a field, that are short or longer than 16 bytes.
    const char *terms[] = {"rare-marker", "rare-marker word1", "-rare-marker", "tag7", "7: word", "g4:", "r: ", "1 ",
                           "d", "+word99 +word98", "CAF\xC3\xA9 word", "rare-marker caf\xC3\xA9", "word12 word123 wor",
                           // More terms than a thread keeps marks for at once.
                           "word1 word2 word3 word4 word5 -word6 word7"};
    for (const auto &[useApp, useBody] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, true}}) {
        filter.SetUseAppName(useApp);
        filter.SetUseBodyName(useBody);
        for (const char *term : terms) {
            SCOPED_TRACE(std::string(term) + (useApp ? " app" : "") + (useBody ? " body" : ""));
            filter.SetFilter(QString::fromUtf8(term));
            list.ClearDisplayLog();
            list.UpdateDisplayLog();
            std::vector<std::int32_t> want;
            for (std::size_t i = 0; i < texts.size(); ++i)
                if (filter.IsMatch(TLogLine::CreateFromUtf8(texts[i])))
                    want.push_back(static_cast<std::int32_t>(i));
            std::vector<std::int32_t> got;
            for (std::int32_t r = 0; r < list.DisplayLogCount(); ++r)
                got.push_back(list.GetIndexByRowIndex(RowIndex(r)).Value);
            EXPECT_EQ(got, want);
        }
    }
}

// A log file of threadtime lines with every kind of line end, some odd bytes and a
// few long lines; returns the lines as each parses on its own.
std::vector<TLogLine> WriteLogFile(const QString &AName, std::size_t ABytes)
{
    std::mt19937 random(23);
    std::string text;
    std::vector<TLogLine> expected;
    static constexpr const char *Ends[] = {"\n", "\r\n", "\r"};
    for (std::size_t i = 0; text.size() < ABytes; ++i) {
        std::string line = Threadtime(random, i % 5000 == 0 ? 20000 : random() % 200);
        if (i % 997 == 0)
            line += "\xFF bad byte";
        text += line;
        text += Ends[i % 3];
        expected.push_back(TLogLine::CreateFromUtf8(line));
    }
    QFile file(AName);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    return expected;
}

TEST(LogStore, LoadedChunksPackedAgainstTheFileReadBackFromIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.log"));
    // Past the size that is read in parts on several threads.
    const std::vector<TLogLine> expected = WriteLogFile(name, std::size_t{20} << 20);
    std::unique_ptr<TLogLineList> list = ReadLogFile(name, {}, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), static_cast<std::int32_t>(expected.size()));
    const std::size_t held = list->HeldBytes();
    list->Settle(true);
    // The text itself is in the file: what stays is little more than the heads.
    EXPECT_LT(list->HeldBytes(), held / 2);
    EXPECT_LT(list->HeldBytes(), list->TextBytes() / 3);
    for (unsigned order : {0u, 1u, 7u})
        EXPECT_EQ(Mismatches(*list, expected, Orders(list->Count(), order)), 0u) << "order " << order;
#if !defined(Q_OS_WIN)
    // Removing the file's name leaves the open file readable (Windows keeps the name
    // until the last handle closes).
    ASSERT_TRUE(QFile::remove(name));
    EXPECT_EQ(Mismatches(*list, expected, Orders(list->Count(), 9)), 0u);
#endif
}

TEST(LogStore, ChunksOfAFileChangedAfterTheLoadReadAsEmptyLines)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("changed.log"));
    const std::vector<TLogLine> expected = WriteLogFile(name, std::size_t{6} << 20);
    std::unique_ptr<TLogLineList> list = ReadLogFile(name, {}, nullptr, nullptr);
    ASSERT_NE(list, nullptr);
    list->Settle(true);
    // Written over in place from the middle on, then cut short: the chunks there cannot
    // be had back; the records before read as they were, the others as empty lines.
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 half = file.size() / 2;
        ASSERT_TRUE(file.seek(half));
        const QByteArray other(1 << 20, 'x');
        file.write(other);
        ASSERT_TRUE(file.resize(half + other.size() + 1000));
    }
    std::size_t same = 0, empty = 0, other = 0;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        const std::string_view line = list->FieldView(RecordIndex(i), TLogField::Line);
        if (line == expected[static_cast<std::size_t>(i)].FieldView(TLogField::Line))
            ++same;
        else if (line.empty() && list->FieldView(RecordIndex(i), TLogField::Time) == FallbackTime)
            ++empty;
        else
            ++other;
    }
    EXPECT_EQ(other, 0u);
    EXPECT_GT(same, expected.size() / 3);
    EXPECT_GT(empty, expected.size() / 3);
}

TEST(LogStore, DisplayListFiltersFindsAndSavesAcrossPackedChunks)
{
    TLogFilter filter;
    filter.SetLevel(TLogLevelSet::All());
    filter.SetUseAppName(true);
    filter.SetUseBodyName(true);
    TDisplayLogLineList list(&filter);
    TLogLineList lines;
    const TFilled f = Fill(StoreCases()[0], lines);
    list.AddRange(std::move(lines));
    list.AddUtf8("06-17 10:20:30.000 1 2 E Marker: the only needle-in-a-haystack");
    list.UpdateDisplayLog();
    ASSERT_EQ(list.DisplayLogCount(), list.LogCount());
    EXPECT_EQ(list.FindText(u"NEEDLE-IN", false, RowIndex(list.DisplayLogCount() - 2), TSearchDirection::Up), NoRow);
    EXPECT_EQ(list.FindText(u"needle-in", true, RowIndex(0), TSearchDirection::Down), RowIndex(list.LogCount() - 1));

    filter.SetFilter(QStringLiteral("tag1 word7"));
    list.ClearDisplayLog();
    list.UpdateDisplayLog();
    std::int32_t want = 0;
    for (const TLogLine &line : f.Expected)
        want += filter.IsMatch(line) ? 1 : 0;
    EXPECT_EQ(list.DisplayLogCount(), want);
    EXPECT_GT(want, 0);

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("rows.log"));
    ASSERT_TRUE(list.SaveToFile(name));
    std::string expected;
    for (const TLogLine &line : f.Expected)
        if (filter.IsMatch(line))
            expected.append(line.FieldView(TLogField::Line)).append("\r\n");
    QFile saved(name);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), expected);
}

} // namespace
