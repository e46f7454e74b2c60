/*
 * Carries a logcat session over a break in the device connection. AtEnd scans the tail of the held
 * records, picks the time to resume from and counts the lines logcat may send again;
 * ResumeLogcatArguments turns that time into a command line, and Drop then checks arriving lines
 * against the counts until none are left or the device's time has passed them. StartWaitForDevice
 * runs the polling loop of WaitForDevice as a background job and reports through two flags shared
 * with its end handler.
 */
#include "uDeviceReturn.h"

#include "uADBDevice.h"
#include "uCapturedRun.h"
#include "uCommandLine.h"
#include "uTaskRunner.h"

#include <algorithm>
#include <thread>

namespace {

constexpr auto CancelStep = std::chrono::milliseconds(50);

// "MM-DD hh:mm:ss.mmm" with numbers in range, as logcat's -T takes it; a device that writes
// anything else there would make the resumed logcat fail.
bool IsLogcatTime(std::string_view ATime)
{
    // The exact length also keeps every index used below inside the view.
    if (ATime.size() != 18)
        return false;
    static constexpr std::string_view Shape = "00-00 00:00:00.000";
    for (std::size_t i = 0; i < Shape.size(); ++i) {
        const bool digit = ATime[i] >= '0' && ATime[i] <= '9';
        if (Shape[i] == '0' ? !digit : ATime[i] != Shape[i])
            return false;
    }
    auto number = [&](std::size_t AAt) { return (ATime[AAt] - '0') * 10 + (ATime[AAt + 1] - '0'); };
    return number(0) >= 1 && number(0) <= 12 && number(3) >= 1 && number(3) <= 31 && number(6) <= 23 &&
           number(9) <= 59 && number(12) <= 60;
}

} // namespace

TLogcatSeam TLogcatSeam::AtEnd(const TLogLineList &AList)
{
    TLogcatSeam seam;
    const std::int32_t count = AList.Count();
    const std::int32_t first = std::max(0, count - MaxHeldLines);
    std::string_view resume;
    // Newest first: the last held line with a usable time decides, even if unparsed lines follow
    // it.
    for (std::int32_t i = count - 1; i >= first && resume.empty(); --i) {
        const std::string_view time = AList.FieldView(RecordIndex(i), TLogField::Time);
        if (IsLogcatTime(time))
            resume = time;
    }
    if (resume.empty())
        return seam;
    // A copy: the scan below reads other records, which may take the view's bytes away.
    const std::string resumeText(resume);
    resume = resumeText;
    seam.FResumeTime = TLogLine::Utf8ToQString(resume);
    seam.FLatestHeld = resumeText;
    for (std::int32_t i = first; i < count; ++i) {
        const RecordIndex index(i);
        // Fixed-width times compare correctly as text. Held lines can be out of order: resuming
        // from 10:00:05.000, an earlier record stamped 10:00:05.200 is kept too and becomes
        // FLatestHeld.
        const std::string_view time = AList.FieldView(index, TLogField::Time);
        // Lines that did not parse are kept too: logcat may print its banners again.
        if (time == FallbackTime || time >= resume) {
            // Identical lines are counted: a line held twice is dropped twice, and a third arrival
            // is shown as new.
            ++seam.FHeld[std::string(AList.FieldView(index, TLogField::Line))];
            ++seam.FHeldCount;
            if (time != FallbackTime && time > seam.FLatestHeld)
                seam.FLatestHeld = std::string(time);
        }
    }
    return seam;
}

bool TLogcatSeam::Drop(std::string_view ALine)
{
    if (FHeld.empty())
        return false;
    if (const auto it = FHeld.find(ALine); it != FHeld.end()) {
        // Spent entries must go, because an empty map is what marks the seam as closed.
        if (--it->second == 0)
            FHeld.erase(it);
        return true;
    }
    const TLogLine line = TLogLine::CreateFromUtf8(ALine);
    const std::string_view time = line.FieldView(TLogField::Time);
    // Strictly later only: at an equal time, other held lines may still be on their way.
    if (time != FallbackTime && time > FLatestHeld)
        FHeld.clear(); // the device is past every held line: nothing more to drop
    return false;
}

bool TLogcatSeam::Drop(const QString &ALine)
{
    // Once the seam is closed, this spares each arriving line the UTF-8 conversion.
    if (FHeld.empty())
        return false;
    const QByteArray bytes = ALine.toUtf8();
    return Drop(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QStringList LogcatArguments(const QString &ADeviceId)
{
    return {QStringLiteral("-s"), ArgumentText(ADeviceId), QStringLiteral("logcat"), QStringLiteral("-v"),
            QStringLiteral("threadtime")};
}

QStringList ResumeLogcatArguments(const QString &ADeviceId, const QString &ATime)
{
    QStringList arguments = LogcatArguments(ADeviceId);
    arguments << QStringLiteral("-T") << ArgumentText(ATime);
    return arguments;
}

QString AwayTimeText(std::chrono::milliseconds AAway)
{
    // Rounds to the nearest second before the unit is chosen, so 59,500 ms gives "1 min 00 s" and
    // not "60 s"; a negative span counts as 0.
    const qint64 seconds = std::max<qint64>(0, (AAway.count() + 500) / 1000);
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600)
        return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
    return QStringLiteral("%1 h %2 min").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QChar(u'0'));
}

bool WaitForDevice(const TTaskContext &AContext, const TListDevices &AListDevices, const QString &ASerial,
                   std::chrono::milliseconds AInterval, bool *AWasAway)
{
    if (AWasAway)
        *AWasAway = false;
    for (;;) {
        if (AContext.Cancelled())
            return false;
        // A cancel that arrives while the listing runs wins over a serial found in it.
        if (AListDevices().contains(ASerial))
            return !AContext.Cancelled();
        if (AWasAway)
            *AWasAway = true;
        for (auto waited = std::chrono::milliseconds(0); waited < AInterval; waited += CancelStep) {
            if (AContext.Cancelled())
                return false;
            // The last nap is cut to what remains: an interval of 120 ms sleeps 50, 50 and 20.
            std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(CancelStep, AInterval - waited));
        }
    }
}

quint64 StartWaitForDevice(TTaskRunner &ARunner, const QString &AADBPath, const QString &ASerial, TDeviceBack AOnBack,
                           std::chrono::milliseconds AInterval)
{
    // Shared ownership keeps both flags alive after this function returns, for the job that writes
    // them and the end handler that reads them.
    auto back = std::make_shared<bool>(false);
    auto away = std::make_shared<bool>(false);
    return ARunner.Start(
        [AADBPath, ASerial, AInterval, back, away](const TTaskContext &AContext) {
            // "adb devices" also starts the server again after a kill-server or a restart.
            const TListDevices list = [AADBPath] {
                QString output;
                RunProgramCaptured(AADBPath, {QStringLiteral("devices")}, output);
                return TADBDeviceLoader::ParseDevices(output);
            };
            *back = WaitForDevice(AContext, list, ASerial, AInterval, away.get());
        },
        [back, away, AOnBack = std::move(AOnBack)](const TTaskEnd &AEnd) {
            // The flag alone is not enough, since a job that found the device can still end
            // superseded.
            if (*back && !AEnd.Superseded && !AEnd.Failed && AOnBack)
                AOnBack(*away);
        });
}
