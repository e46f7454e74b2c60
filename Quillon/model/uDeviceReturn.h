#pragma once

// Surviving a device that goes away during a logcat session: the seam where the resumed
// logcat joins the lines already held, and the wait for the same serial to come back.
// No widgets here.

#include "uLogLineList.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class TTaskContext;
class TTaskRunner;

// Where a resumed logcat joins the held lines. It is resumed with the time of the last
// received line (logcat's -T), and so repeats the held lines of that time and later; those
// are dropped once each, as they come, so nothing shows twice and nothing new is lost,
// whatever order the device gives them in and whatever their timestamps say.
class TLogcatSeam {
public:
    // Held records looked at, from the end, for the lines the device may send again.
    static constexpr std::int32_t MaxHeldLines = 8192;

    TLogcatSeam() = default;
    // The seam at the end of AList: empty ResumeTime when no held line has a time.
    [[nodiscard]] static TLogcatSeam AtEnd(const TLogLineList &AList);

    // The Time field of the last held line whose time has logcat's form ("MM-DD hh:mm:ss.mmm"),
    // or empty.
    [[nodiscard]] const QString &ResumeTime() const { return FResumeTime; }
    // Whether lines may still be ones already held.
    [[nodiscard]] bool Active() const { return !FHeld.empty(); }
    [[nodiscard]] std::size_t HeldCount() const { return FHeldCount; }

    // Whether the arriving line (as received, without its line end) is one already held:
    // true drops it. A line with a time after every held one closes the seam.
    bool Drop(std::string_view ALine);
    bool Drop(const QString &ALine);

private:
    QString FResumeTime;
    std::string FLatestHeld;                       // the latest time among the held lines
    std::map<std::string, int, std::less<>> FHeld; // held lines at the seam, with their counts
    std::size_t FHeldCount = 0;
};

// The logcat arguments of a session, and those that resume it from ATime.
[[nodiscard]] QStringList LogcatArguments(const QString &ADeviceId);
[[nodiscard]] QStringList ResumeLogcatArguments(const QString &ADeviceId, const QString &ATime);

// "12 s", "3 min 05 s", "2 h 07 min": how long the device was away.
[[nodiscard]] QString AwayTimeText(std::chrono::milliseconds AAway);

// Lists the ready devices' serials (adb devices); runs on the waiting thread.
using TListDevices = std::function<QStringList()>;
// Blocks until AListDevices names ASerial (true) or the job is cancelled (false), asking
// every AInterval; the cancel flag is looked at in small steps meanwhile. AWasAway, when
// given, tells whether some listing lacked the serial.
bool WaitForDevice(const TTaskContext &AContext, const TListDevices &AListDevices, const QString &ASerial,
                   std::chrono::milliseconds AInterval, bool *AWasAway = nullptr);
// Called on the main thread when the awaited serial is listed; AWasAway is false when it
// was listed at the first ask (adb ended under a device that stayed).
using TDeviceBack = std::function<void(bool AWasAway)>;
// The same as a job of ARunner asking adb at AADBPath; AOnBack runs on the main thread when
// the serial is back (not when the wait was cancelled or superseded). Returns the job id.
quint64 StartWaitForDevice(TTaskRunner &ARunner, const QString &AADBPath, const QString &ASerial, TDeviceBack AOnBack,
                           std::chrono::milliseconds AInterval = std::chrono::seconds(1));
