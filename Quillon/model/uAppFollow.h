#pragma once

// Following one app across process restarts: which process ids were the app's, and for
// which records. The ids come from the device's process list and from the stream itself
// (the activity manager's "Start proc PID:package/…" and a crash's "Process: package,
// PID: N"); a death line of the activity manager ends an id's time with the app, so a
// later process that gets the same id is not taken for the app. Window-free; main thread.

#include "uDisplayLogLineList.h"
#include "uLogIndex.h"
#include "uLogLineList.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

// The app's process ids, each with the records during which it was the app's.
class TAppPidSet {
public:
    static constexpr std::int32_t OpenEnd = std::numeric_limits<std::int32_t>::max();

    // Whether a record with this PId text, at AIndex, is one of the app's. NoRecord:
    // at any time. Read-only: several threads may ask at once.
    [[nodiscard]] bool Contains(std::string_view APid, RecordIndex AIndex) const
    {
        const int pid = ParsePid(APid);
        if (pid < 0)
            return false;
        for (const TEntry &e : FEntries) {
            if (e.Pid != pid)
                continue;
            if (!AIndex.IsValid())
                return true;
            for (const TSpan &s : e.Spans)
                if (AIndex.Value >= s.Begin && AIndex.Value < s.End)
                    return true;
            return false;
        }
        return false;
    }
    [[nodiscard]] bool IsEmpty() const { return FEntries.empty(); }
    // The ids known, in the order they were learned.
    [[nodiscard]] std::vector<int> Pids() const;
    // Whether the id is the app's now (its last span is open).
    [[nodiscard]] bool IsAlive(int APid) const;

    // Opens a span from ABegin unless one is open; returns whether it opened one.
    bool Open(int APid, std::int32_t ABegin);
    // Closes the open span of APid at AEnd (exclusive), if there is one.
    void Close(int APid, std::int32_t AEnd);
    void Clear() { FEntries.clear(); }

    // Decimal digits only, at most 9 of them; -1 otherwise.
    [[nodiscard]] static int ParsePid(std::string_view AText)
    {
        if (AText.empty() || AText.size() > 9)
            return -1;
        int v = 0;
        for (char c : AText) {
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    }

private:
    struct TSpan {
        std::int32_t Begin;
        std::int32_t End;
    };
    struct TEntry {
        int Pid;
        std::vector<TSpan> Spans;
    };
    std::vector<TEntry> FEntries;
};

// What one stream line says about processes.
struct TProcessNote {
    enum class TKind : std::uint8_t { None, Started, Died };
    TKind Kind = TKind::None;
    int Pid = -1;
    std::string_view Name; // the process name (package, or package:suffix), a view into the body
};

// "Start proc 123:com.example/u0a1 for …" (also the older "Start proc com.example for …:
// pid=123 …") and "Process com.example (pid 123) has died" of the activity manager, and
// "Process: com.example, PID: 123" of a crash. Anything else: None.
[[nodiscard]] TProcessNote ReadProcessNote(std::string_view AApp, std::string_view ABody);

// The package names of `pm list packages` ("package:NAME" lines), sorted, each once; lines
// that hold anything but a package name's characters are skipped.
[[nodiscard]] QStringList ParsePackageList(const QString &AOutput);

// The app of a process name: the name up to a ":suffix".
[[nodiscard]] QString PackageOfProcessName(const QString &AName);

// The process name that the stream gives for APid before record ABefore (the nearest start
// or crash line), or empty.
[[nodiscard]] QString ProcessNameInStream(const TLogLineList &AList, int APid, RecordIndex ABefore);

// Whether a process name is the package's own process or one of its ":suffix" processes.
[[nodiscard]] bool IsAppProcessName(std::string_view AName, std::string_view APackage);
[[nodiscard]] bool IsAppProcessName(const QString &AName, const QString &APackage);

// The app filter's model: the package, its id set, and what it learned so far. It watches
// the display list's tests so that ids announced in the stream count before the records
// after them are tested, and asks for a test again of records it learned about too late.
class TAppFollow : public TTestWatcher {
public:
    explicit TAppFollow(QString APackage);

    [[nodiscard]] const QString &Package() const { return FPackage; }
    [[nodiscard]] const TAppPidSet &Pids() const { return FPids; }

    // Reads the stream's notes of records [FScanned, ATo); returns the first record already
    // tested (below ATestedEnd) whose verdict changed, or NoRecord.
    RecordIndex ScanUpTo(const TLogLineList &AList, std::int32_t ATo, std::int32_t ATestedEnd);
    // The processes of a listing (the lines of `ps` or `ps -A`, header first) taken at the
    // moment the list held ARecords records; same answer as ScanUpTo.
    RecordIndex AddProcessList(const QStringList &ALines, const TLogLineList &AList, std::int32_t ATestedEnd);
    // The same with the ids already taken out of a listing (AppPidsInListing, off the main thread)
    // that was asked for when the list held AListedAt records: an id whose death line came
    // after that is left out, the listing is older than the death.
    RecordIndex AddPids(const std::vector<int> &APids, const TLogLineList &AList, std::int32_t ATestedEnd,
                        std::int32_t AListedAt = TAppPidSet::OpenEnd);
    // The ids of the package's processes in a listing; lines that are no process are skipped.
    [[nodiscard]] static std::vector<int> AppPidsInListing(const QStringList &ALines, const QString &APackage);

    // TTestWatcher
    RecordIndex BeforeTest(const TLogLineList &AList, RecordIndex AFrom, RecordIndex ATo) override;
    void RecordsCleared() override;

private:
    // APid is the app's from record AAt on (a start line) or for long already (a listing).
    void Learn(int APid, std::int32_t AAt, bool AFromListing, const TLogLineList &AList, std::int32_t ATestedEnd);
    void Died(int APid, std::int32_t AAt);

    QString FPackage;
    std::string FPackage8;
    TAppPidSet FPids;
    // Record just after the last death line of each id (of any process).
    std::unordered_map<int, std::int32_t> FLastDeath;
    std::int32_t FScanned = 0;
    std::int32_t FRetest = TAppPidSet::OpenEnd;
};
