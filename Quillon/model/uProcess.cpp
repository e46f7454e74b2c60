/*
 * Turns the text of a ps listing into processes and shows them through a name filter. The output
 * is split into lines, each line after the header goes through one shared compiled pattern, and
 * the matches fill FItems. FView holds positions in FItems, so a sort or a new filter has to end
 * in RebuildView before FilteredAt or GetCell reads a row. QueryProcessListing uses the same
 * pattern to decide which of two ps calls gave a usable list.
 */
#include "uProcess.h"

// Has to come before pcre2.h, which maps the plain pcre2_ names to the 16-bit functions by it;
// that lets a QString's UTF-16 be matched without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// Nine blank-separated fields: USER PID PPID VSZ RSS WCHAN ADDR S NAME. The old
// toolbox listing and the toybox one both print them, the toolbox one with an
// unnamed state column before the name.
constexpr char16_t kProcessPattern[] = uR"(^\S+\s+(\S+)\s+\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+(.*)$)";

constexpr int kNonNumericPID = -9999;

struct CodeDeleter {
    void operator()(pcre2_code *ACode) const { pcre2_code_free(ACode); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data *AData) const { pcre2_match_data_free(AData); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeDeleter>;
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

// Compiled once; a compiled pattern may be shared between threads, match data may not.
const pcre2_code *ProcessPattern()
{
    static const CodePtr code = [] {
        int error = 0;
        PCRE2_SIZE offset = 0;
        // Code units, not UTF: every line matches or not, odd surrogates included.
        return CodePtr(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kProcessPattern), PCRE2_ZERO_TERMINATED, 0, &error,
                                     &offset, nullptr));
    }();
    return code.get();
}

// Owns match data that every match overwrites, so each thread needs a matcher of its own.
class TProcessMatcher {
public:
    TProcessMatcher() : FData(pcre2_match_data_create_from_pattern(ProcessPattern(), nullptr)) {}

    bool Match(const QString &ALine, TProcess *AOut)
    {
        if (ProcessPattern() == nullptr || !FData)
            return false;
        const int rc = pcre2_match(ProcessPattern(), reinterpret_cast<PCRE2_SPTR>(ALine.utf16()),
                                   static_cast<PCRE2_SIZE>(ALine.size()), 0, 0, FData.get(), nullptr);
        // The result is the highest group that took part plus one: 3 with both groups, negative
        // for no match or an error.
        if (rc < 3)
            return false;
        if (AOut != nullptr) {
            // Pairs of start and end offsets in code units: ov[0] and ov[1] span the whole match,
            // ov[2] and ov[3] the PID, ov[4] and ov[5] the name.
            const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(FData.get());
            AOut->FPID = ALine.mid(static_cast<qsizetype>(ov[2]), static_cast<qsizetype>(ov[3] - ov[2]));
            AOut->FProcess = ALine.mid(static_cast<qsizetype>(ov[4]), static_cast<qsizetype>(ov[5] - ov[4]));
        }
        return true;
    }

private:
    MatchDataPtr FData;
};

int PIDValue(const QString &APID)
{
    bool ok = false;
    const int value = APID.toInt(&ok, 10);
    return ok ? value : kNonNumericPID;
}

} // namespace

int TProcessSortByPID::Compare(const TProcess &Left, const TProcess &Right) const
{
    // In 64 bits, since 2147483647 minus -9999 is 2147493646, more than an int holds.
    const qint64 diff = qint64{PIDValue(Left.FPID)} - qint64{PIDValue(Right.FPID)};
    return diff < 0 ? -1 : (diff > 0 ? 1 : 0);
}

int TProcessSortByProcess::Compare(const TProcess &Left, const TProcess &Right) const
{
    return QString::compare(Left.FProcess, Right.FProcess, Qt::CaseSensitive);
}

TProcessList TProcessList::Parse(const QStringList &ALines)
{
    TProcessList list;
    TProcessMatcher matcher;
    for (qsizetype i = 1; i < ALines.size(); ++i) {
        TProcess process;
        if (matcher.Match(ALines.at(i), &process))
            list.FItems.push_back(std::move(process));
    }
    list.RebuildView();
    return list;
}

void TProcessList::SetFilter(const QString &AFilter)
{
    FFilter = AFilter;
    RebuildView();
}

void TProcessList::SortByPID()
{
    // std::sort keeps no order among equal elements, so rows with the same PID may change places.
    std::sort(FItems.begin(), FItems.end(), FSortByID);
    RebuildView();
}

void TProcessList::SortByProcess()
{
    std::sort(FItems.begin(), FItems.end(), FSortByProcess);
    RebuildView();
}

TProcess TProcessList::FilteredAt(int ARow) const
{
    if (ARow < 0 || ARow >= FilteredCount())
        return {};
    return FItems[static_cast<size_t>(FView[static_cast<size_t>(ARow)])];
}

QString TProcessList::GetCell(int ACol, int ARow) const
{
    if (ARow < 0 || ARow >= FilteredCount())
        return {};
    const TProcess &process = FItems[static_cast<size_t>(FView[static_cast<size_t>(ARow)])];
    return ACol == 0 ? process.FPID : process.FProcess;
}

void TProcessList::RebuildView()
{
    FView.clear();
    FView.reserve(FItems.size());
    const QLocale locale;
    // Upper-cased once for the whole loop; "sys" becomes "SYS" and is found in "system_server".
    const QString needle = locale.toUpper(FFilter);
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (needle.isEmpty() || locale.toUpper(FItems[i].FProcess).contains(needle, Qt::CaseSensitive))
            FView.push_back(static_cast<int>(i));
    }
}

QStringList SplitProcessOutput(const QString &AOutput)
{
    // CR LF is tried before the lone CR, or each such line end would count twice and leave an
    // empty line between.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = AOutput.split(lineEnd);
    // A final line end closes the last line rather than opening an empty one.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

int CountProcesses(const QStringList &ALines)
{
    TProcessMatcher matcher;
    int count = 0;
    for (qsizetype i = 1; i < ALines.size(); ++i)
        count += matcher.Match(ALines.at(i), nullptr) ? 1 : 0;
    return count;
}

QStringList QueryProcessListing(const QString &ADeviceId, const TAdbRunner &ARunAdb)
{
    const QStringList base{QStringLiteral("-s"), ADeviceId, QStringLiteral("shell"), QStringLiteral("ps")};
    QStringList lines = SplitProcessOutput(ARunAdb(base + QStringList{QStringLiteral("-A")}));
    // A header alone counts as 0, and then the plain listing is returned even if it holds no
    // process either.
    if (CountProcesses(lines) > 0)
        return lines;
    return SplitProcessOutput(ARunAdb(base));
}
