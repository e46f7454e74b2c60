#pragma once

// The device's process list as `adb shell ps` prints it: parsing, the name filter
// and the two sort orders behind the process window's grid. No widgets here.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TProcess {
    QString FPID;     // as printed by ps
    QString FProcess; // the rest of the line after the eighth field, inner blanks kept
};

class TProcessSortByPID {
public:
    // Negative, zero or positive; a PID that is no decimal integer counts as -9999,
    // so such rows come before every numeric one.
    [[nodiscard]] int Compare(const TProcess &Left, const TProcess &Right) const;
    bool operator()(const TProcess &Left, const TProcess &Right) const { return Compare(Left, Right) < 0; }
};

class TProcessSortByProcess {
public:
    // Ordinal and case-sensitive, UTF-16 code unit by code unit.
    [[nodiscard]] int Compare(const TProcess &Left, const TProcess &Right) const;
    bool operator()(const TProcess &Left, const TProcess &Right) const { return Compare(Left, Right) < 0; }
};

// The processes of one listing plus a name filter. The filtered view is kept as a
// list of positions and rebuilt whenever the items, their order or the filter change.
class TProcessList {
public:
    TProcessList() = default;

    // Skips the first line (the column header), whatever it holds; every further line
    // that matches the ps pattern becomes one process, in the order of the lines.
    [[nodiscard]] static TProcessList Parse(const QStringList &ALines);

    [[nodiscard]] const std::vector<TProcess> &Items() const { return FItems; }

    // Empty shows all; otherwise the names that contain it, both sides upper-cased
    // with the default locale's casing. The PID is not filtered.
    void SetFilter(const QString &AFilter);
    [[nodiscard]] const QString &Filter() const { return FFilter; }

    void SortByPID();
    void SortByProcess();

    [[nodiscard]] int FilteredCount() const { return static_cast<int>(FView.size()); }
    // Row of the filtered view; rows outside it give an empty process.
    [[nodiscard]] TProcess FilteredAt(int ARow) const;
    // Column 0 the PID, any other column the name; empty outside the view.
    [[nodiscard]] QString GetCell(int ACol, int ARow) const;

private:
    void RebuildView();

    std::vector<TProcess> FItems;
    QString FFilter;
    TProcessSortByPID FSortByID;
    TProcessSortByProcess FSortByProcess;
    std::vector<int> FView;
};

// Splits the ps output into lines at CR LF, LF or CR.
[[nodiscard]] QStringList SplitProcessOutput(const QString &AOutput);

// How many lines after the header match the ps pattern.
[[nodiscard]] int CountProcesses(const QStringList &ALines);

// Runs adb with the given arguments and returns everything it printed.
using TAdbRunner = std::function<QString(const QStringList &AArguments)>;

// The lines of the device's process listing. Android 8 and later list only the
// shell's own processes for plain `ps`, so `ps -A` is asked first; the older toolbox
// `ps` takes -A as a name filter and lists nothing, and then plain `ps` is run.
[[nodiscard]] QStringList QueryProcessListing(const QString &ADeviceId, const TAdbRunner &ARunAdb);
