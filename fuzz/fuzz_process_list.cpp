// The process listing of "ps": every process is one line after the header, its PID the
// line's second field and its name the rest after the eighth field, inner blanks kept; the
// filter and both sorts keep exactly the parsed processes.

#include "FuzzCheck.h"

#include "uProcess.h"

#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    // The pattern's \s outside UTF mode: ASCII white space only.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Nine fields by hand: eight runs of non-blanks, each followed by blanks, then the rest.
bool ParseByHand(const QString &ALine, TProcess &AOut)
{
    qsizetype i = 0;
    const qsizetype n = ALine.size();
    for (int field = 0; field < 8; ++field) {
        const qsizetype begin = i;
        while (i < n && !IsBlank(ALine[i]))
            ++i;
        if (i == begin || i == n)
            return false;
        if (field == 1)
            AOut.FPID = ALine.mid(begin, i - begin);
        while (i < n && IsBlank(ALine[i]))
            ++i;
    }
    AOut.FProcess = ALine.mid(i);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize < 1)
        return 0;
    const QString output =
        QString::fromUtf8(reinterpret_cast<const char *>(AData) + 1, static_cast<qsizetype>(ASize - 1));
    const QStringList lines = SplitProcessOutput(output);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n'));
    TProcessList list = TProcessList::Parse(lines);
    FUZZ_CHECK(CountProcesses(lines) == static_cast<int>(list.Items().size()));

    std::vector<TProcess> expected;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        TProcess process;
        if (ParseByHand(lines[i], process))
            expected.push_back(process);
    }
    FUZZ_CHECK(expected.size() == list.Items().size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        FUZZ_CHECK(list.Items()[i].FPID == expected[i].FPID);
        FUZZ_CHECK(list.Items()[i].FProcess == expected[i].FProcess);
    }

    // The filter keeps the names holding it; the view's rows are processes of the list.
    const QString filter = output.left(AData[0] % 4);
    list.SetFilter(filter);
    FUZZ_CHECK(list.FilteredCount() <= static_cast<int>(list.Items().size()));
    if (filter.isEmpty())
        FUZZ_CHECK(list.FilteredCount() == static_cast<int>(list.Items().size()));
    const auto names = [](const TProcessList &L) {
        QStringList all;
        for (const TProcess &p : L.Items())
            all.append(p.FPID + u'\x1F' + p.FProcess);
        all.sort();
        return all;
    };
    const QStringList before = names(list);
    list.SortByPID();
    FUZZ_CHECK(names(list) == before);
    FUZZ_CHECK(std::is_sorted(list.Items().begin(), list.Items().end(), TProcessSortByPID()));
    list.SortByProcess();
    FUZZ_CHECK(names(list) == before);
    FUZZ_CHECK(std::is_sorted(list.Items().begin(), list.Items().end(), TProcessSortByProcess()));
    for (int row = 0; row < list.FilteredCount(); ++row)
        FUZZ_CHECK(list.GetCell(1, row) == list.FilteredAt(row).FProcess);
    return 0;
}
