/*
 * Reads start, crash and death lines of processes from a log stream and keeps, for one app, the
 * record ranges in which each process id was its own. ScanUpTo walks the records in order: a start
 * or crash of the app goes to Learn, a death of whatever process to Died. Both share the id set
 * and FLastDeath, which stops a reused id from reaching back past the death before it. Learn also
 * lowers FRetest when a tested record carries a newly learned id; the public calls return that
 * position and reset it. Positions are record numbers, so RecordsCleared must run when the list is
 * emptied.
 */
#include "uAppFollow.h"

#include "uProcess.h"

#include <algorithm>

namespace {

constexpr std::string_view StartProc = "Start proc ";
constexpr std::string_view CrashProcess = "Process: ";
constexpr std::string_view DeathProcess = "Process ";
constexpr std::string_view ActivityManager = "ActivityManager";
// Lines of a new process can come a little before the activity manager's start line;
// an older process with the same id is long gone by then.
constexpr std::int32_t StartLookBack = 1024;

std::string_view TrimRight(std::string_view AText)
{
    while (!AText.empty() && (AText.back() == ' ' || AText.back() == '\t'))
        AText.remove_suffix(1);
    return AText;
}

// Leading decimal digits of AText (at most 9), -1 when there are none; AText moves past them.
int TakePid(std::string_view &AText)
{
    std::size_t n = 0;
    // Counts up to ten digits, one more than ParsePid accepts, so that a longer number is refused
    // with -1 instead of being cut to its first nine digits and taken for another id.
    while (n < AText.size() && n < 10 && AText[n] >= '0' && AText[n] <= '9')
        ++n;
    const int pid = TAppPidSet::ParsePid(AText.substr(0, n));
    AText.remove_prefix(n);
    return pid;
}

TProcessNote StartNote(std::string_view ARest)
{
    // Kind stays None until both parts have been read; every early exit returns an empty note, so
    // a half-read line never counts as a start.
    TProcessNote note;
    std::string_view rest = ARest;
    if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
        // "123:com.example:remote/u0a1 for service …"
        const int pid = TakePid(rest);
        if (pid < 0 || rest.empty() || rest.front() != ':')
            return {};
        rest.remove_prefix(1);
        // The name keeps its ":suffix" and ends at the user part or a space:
        // "123:com.example:remote/u0a1" gives 123 and "com.example:remote". With neither character
        // left, the rest of the line is the name.
        const std::size_t end = rest.find_first_of("/ ");
        note.Name = rest.substr(0, end);
        note.Pid = pid;
    } else {
        // Older: "com.example for activity com.example/.Main: pid=123 uid=10012 gids={…}"
        const std::size_t end = rest.find(' ');
        if (end == std::string_view::npos)
            return {};
        note.Name = rest.substr(0, end);
        const std::size_t at = rest.find(" pid=");
        if (at == std::string_view::npos)
            return {};
        std::string_view digits = rest.substr(at + 5);
        note.Pid = TakePid(digits);
    }
    if (note.Pid < 0 || note.Name.empty())
        return {};
    note.Kind = TProcessNote::TKind::Started;
    return note;
}

// A crash counts as Started: it shows that the id belonged to this process, which helps when the
// start line itself was not in the stream. Where the id's span is already open, Open changes
// nothing.
TProcessNote CrashNote(std::string_view ARest)
{
    // "com.example, PID: 123"
    const std::size_t comma = ARest.find(", PID: ");
    if (comma == std::string_view::npos || comma == 0)
        return {};
    std::string_view digits = ARest.substr(comma + 7);
    TProcessNote note;
    note.Pid = TakePid(digits);
    // The id must end the text, so "PID: 123 x" is no crash note. The caller has cut trailing
    // blanks, which would otherwise fail this test.
    if (note.Pid < 0 || !digits.empty())
        return {};
    note.Name = ARest.substr(0, comma);
    note.Kind = TProcessNote::TKind::Started;
    return note;
}

TProcessNote DeathNote(std::string_view ARest)
{
    // "com.example (pid 123) has died: fg TOP", older "… (pid 123) died"
    const std::size_t open = ARest.find(" (pid ");
    if (open == std::string_view::npos || open == 0)
        return {};
    std::string_view digits = ARest.substr(open + 6);
    TProcessNote note;
    note.Pid = TakePid(digits);
    // TakePid has moved past the digits, so the closing bracket must come next; " died" may follow
    // anywhere after it, which covers both the "has died: …" and the plain "died" wording.
    if (note.Pid < 0 || !digits.starts_with(")") || digits.find(" died") == std::string_view::npos)
        return {};
    note.Name = ARest.substr(0, open);
    note.Kind = TProcessNote::TKind::Died;
    return note;
}

} // namespace

std::vector<int> TAppPidSet::Pids() const
{
    std::vector<int> pids;
    pids.reserve(FEntries.size());
    for (const TEntry &e : FEntries)
        pids.push_back(e.Pid);
    return pids;
}

bool TAppPidSet::IsAlive(int APid) const
{
    for (const TEntry &e : FEntries)
        if (e.Pid == APid)
            return !e.Spans.empty() && e.Spans.back().End == OpenEnd;
    return false;
}

// Spans of an id stay in order and do not overlap, and only the last can be open; IsAlive and
// Close rely on this and look at the last one only.
bool TAppPidSet::Open(int APid, std::int32_t ABegin)
{
    auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry &e) { return e.Pid == APid; });
    if (it == FEntries.end()) {
        FEntries.push_back({APid, {{ABegin, OpenEnd}}});
        return true;
    }
    if (!it->Spans.empty() && it->Spans.back().End == OpenEnd)
        return false;
    // A new span starts no earlier than the previous one ended: after [0, 500), opening at 300
    // gives [500, OpenEnd).
    const std::int32_t begin = it->Spans.empty() ? ABegin : std::max(ABegin, it->Spans.back().End);
    it->Spans.push_back({begin, OpenEnd});
    return true;
}

// An end before the span's begin is raised to the begin. That leaves an empty span, which holds no
// record, rather than a reversed one.
void TAppPidSet::Close(int APid, std::int32_t AEnd)
{
    for (TEntry &e : FEntries)
        if (e.Pid == APid && !e.Spans.empty() && e.Spans.back().End == OpenEnd)
            e.Spans.back().End = std::max(AEnd, e.Spans.back().Begin);
}

TProcessNote ReadProcessNote(std::string_view AApp, std::string_view ABody)
{
    // No prefix plus its content fits in fewer than nine bytes. This and the first-letter tests
    // turn away most lines before the longer comparisons.
    if (ABody.size() < 9)
        return {};
    if (ABody.front() == 'S') {
        if (!ABody.starts_with(StartProc) || TrimRight(AApp) != ActivityManager)
            return {};
        return StartNote(ABody.substr(StartProc.size()));
    }
    if (ABody.front() != 'P')
        return {};
    // The crash line is accepted under whatever tag it has, while start and death lines count only
    // under the activity manager's. The colon keeps the two "Process" prefixes apart.
    if (ABody.starts_with(CrashProcess))
        return CrashNote(TrimRight(ABody.substr(CrashProcess.size())));
    if (ABody.starts_with(DeathProcess) && TrimRight(AApp) == ActivityManager)
        return DeathNote(ABody.substr(DeathProcess.size()));
    return {};
}

bool IsAppProcessName(std::string_view AName, std::string_view APackage)
{
    if (APackage.empty() || !AName.starts_with(APackage))
        return false;
    // The character after the package decides: "com.example:remote" belongs to "com.example",
    // "com.example2" does not. Equal sizes are tested first, so the index stays inside the name.
    return AName.size() == APackage.size() || AName[APackage.size()] == ':';
}

bool IsAppProcessName(const QString &AName, const QString &APackage)
{
    const QByteArray name = AName.trimmed().toUtf8();
    const QByteArray package = APackage.toUtf8();
    return IsAppProcessName(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                            std::string_view(package.constData(), static_cast<std::size_t>(package.size())));
}

// FPackage8 is made from the member, since the parameter has been moved from by then. This needs
// FPackage to be declared before FPackage8.
TAppFollow::TAppFollow(QString APackage) : FPackage(std::move(APackage)), FPackage8(FPackage.trimmed().toStdString())
{}

void TAppFollow::Learn(int APid, std::int32_t AAt, bool AFromListing, const TLogLineList &AList,
                       std::int32_t ATestedEnd)
{
    const auto death = FLastDeath.find(APid);
    // A listing says nothing about when the process began, so its id reaches back to the id's last
    // death, or to record 0. A start line at record 5000 reaches back to 3976, or to 4501 if the
    // id died at record 4500.
    std::int32_t begin = death != FLastDeath.end() ? death->second : 0;
    if (!AFromListing)
        begin = std::max(begin, AAt - StartLookBack);
    if (!FPids.Open(APid, std::max(begin, 0)))
        return;
    // Records of this id tested before it was known were hidden: test them again.
    const std::int32_t end = std::min(ATestedEnd, AList.Count());
    // Looks for the first tested record with this id. Stopping at FRetest keeps the smallest
    // position when several ids are learned in one call.
    for (std::int32_t i = std::max(begin, 0); i < end && i < FRetest; ++i) {
        if (TAppPidSet::ParsePid(AList.FieldView(RecordIndex(i), TLogField::PId)) == APid) {
            FRetest = i;
            break;
        }
    }
}

void TAppFollow::Died(int APid, std::int32_t AAt)
{
    // Span ends are exclusive, so the death line's own record still falls inside. The position is
    // kept for ids that are not the app's too, because Learn needs it if the app gets such an id
    // later.
    FLastDeath[APid] = AAt + 1;
    FPids.Close(APid, AAt + 1);
}

RecordIndex TAppFollow::ScanUpTo(const TLogLineList &AList, std::int32_t ATo, std::int32_t ATestedEnd)
{
    const std::int32_t to = std::min(ATo, AList.Count());
    for (std::int32_t i = FScanned; i < to; ++i) {
        const RecordIndex index(i);
        const std::string_view body = AList.FieldView(index, TLogField::Body);
        if (body.empty() || (body.front() != 'S' && body.front() != 'P'))
            continue;
        const TProcessNote note = ReadProcessNote(AList.FieldView(index, TLogField::App), body);
        if (note.Kind == TProcessNote::TKind::Died)
            Died(note.Pid, i);
        else if (note.Kind == TProcessNote::TKind::Started && IsAppProcessName(note.Name, FPackage8))
            Learn(note.Pid, i, false, AList, ATestedEnd);
    }
    // A call with a smaller ATo must not move the position back, or notes already read would be
    // applied twice.
    FScanned = std::max(FScanned, to);
    const std::int32_t retest = FRetest;
    FRetest = TAppPidSet::OpenEnd;
    return retest < ATestedEnd ? RecordIndex(retest) : NoRecord;
}

std::vector<int> TAppFollow::AppPidsInListing(const QStringList &ALines, const QString &APackage)
{
    std::vector<int> pids;
    const TProcessList list = TProcessList::Parse(ALines);
    for (const TProcess &p : list.Items()) {
        const QByteArray pid = p.FPID.toLatin1();
        const int id = TAppPidSet::ParsePid(std::string_view(pid.constData(), static_cast<std::size_t>(pid.size())));
        if (id >= 0 && IsAppProcessName(p.FProcess, APackage))
            pids.push_back(id);
    }
    return pids;
}

RecordIndex TAppFollow::AddProcessList(const QStringList &ALines, const TLogLineList &AList, std::int32_t ATestedEnd)
{
    return AddPids(AppPidsInListing(ALines, FPackage), AList, ATestedEnd);
}

RecordIndex TAppFollow::AddPids(const std::vector<int> &APids, const TLogLineList &AList, std::int32_t ATestedEnd,
                                std::int32_t AListedAt)
{
    for (int id : APids) {
        const auto death = FLastDeath.find(id);
        // The stored value is one past the death line. With AListedAt 200, a death at record 200
        // gives 201 and the id is skipped; one at 199 gives 200 and the id is learned, from record
        // 200 on. The default OpenEnd skips none.
        if (death != FLastDeath.end() && death->second > AListedAt)
            continue;
        Learn(id, AList.Count(), true, AList, ATestedEnd);
    }
    const std::int32_t retest = FRetest;
    FRetest = TAppPidSet::OpenEnd;
    return retest < ATestedEnd ? RecordIndex(retest) : NoRecord;
}

RecordIndex TAppFollow::BeforeTest(const TLogLineList &AList, RecordIndex AFrom, RecordIndex ATo)
{
    // Records below AFrom have been tested already, so AFrom serves as the tested end: the answer
    // can only point to a record before the batch about to be tested.
    return ScanUpTo(AList, ATo.Value, AFrom.Value);
}

void TAppFollow::RecordsCleared()
{
    // Ids from the stream go with the records; the ids of a listing stay the app's from
    // the first new record on, until a death line says otherwise.
    const std::vector<int> alive = [&] {
        std::vector<int> a;
        for (int pid : FPids.Pids())
            if (FPids.IsAlive(pid))
                a.push_back(pid);
        return a;
    }();
    // The living ids had to be collected first, as Clear drops the spans that tell them apart. The
    // death positions go too, since they count records of the old filling and would cut off new
    // ones.
    FPids.Clear();
    for (int pid : alive)
        FPids.Open(pid, 0);
    FLastDeath.clear();
    FScanned = 0;
    FRetest = TAppPidSet::OpenEnd;
}

QStringList ParsePackageList(const QString &AOutput)
{
    static const QString Prefix = QStringLiteral("package:");
    QStringList names;
    for (QStringView line : QStringView(AOutput).split(u'\n')) {
        // Trimming also removes the carriage return of a "\r\n" line end, which would otherwise
        // fail the character test below.
        line = line.trimmed();
        if (!line.startsWith(Prefix))
            continue;
        const QStringView name = line.mid(Prefix.size());
        const bool valid = !name.isEmpty() && name.size() <= 255 && std::all_of(name.begin(), name.end(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' ||
                   c == u'_';
        });
        if (valid)
            names.append(name.toString());
    }
    names.sort();
    names.removeDuplicates();
    return names;
}

QString PackageOfProcessName(const QString &AName)
{
    const QString name = AName.trimmed();
    const qsizetype colon = name.indexOf(u':');
    // A colon in first place leaves the name whole instead of giving an empty package.
    return colon > 0 ? name.left(colon) : name;
}

QString ProcessNameInStream(const TLogLineList &AList, int APid, RecordIndex ABefore)
{
    auto nameAt = [&](std::int32_t i) -> QString {
        const RecordIndex index(i);
        const std::string_view body = AList.FieldView(index, TLogField::Body);
        if (body.empty() || (body.front() != 'S' && body.front() != 'P'))
            return {};
        const TProcessNote note = ReadProcessNote(AList.FieldView(index, TLogField::App), body);
        return note.Kind == TProcessNote::TKind::Started && note.Pid == APid ? TLogLine::Utf8ToQString(note.Name)
                                                                             : QString();
    };
    const std::int32_t count = AList.Count();
    // Without a valid ABefore the backward search starts at the last record and the forward one
    // has nothing to visit.
    const std::int32_t at = ABefore.IsValid() ? std::min(ABefore.Value, count) : count;
    for (std::int32_t i = at - 1; i >= 0; --i)
        if (QString name = nameAt(i); !name.isEmpty())
            return name;
    // The first lines of a process can come just before the start line.
    for (std::int32_t i = at; i < count && i < at + StartLookBack; ++i)
        if (QString name = nameAt(i); !name.isEmpty())
            return name;
    return {};
}
