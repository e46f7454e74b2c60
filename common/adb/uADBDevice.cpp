#include "uADBDevice.h"

#include "uCapturedRun.h"
#include "uCommandLine.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <memory>

namespace {

const QString kProductModel = QStringLiteral("[ro.product.model]:");
const QString kVersionRelease = QStringLiteral("[ro.build.version.release]:");
const QString kBootSerialNo = QStringLiteral("[ro.boot.serialno]:");
const QString kReadyState = QStringLiteral("DEVICE");

// "Everything before the first tab, a tab, the rest" of one line of "adb devices".
constexpr char16_t kDeviceLinePattern[] = u"^([^\\t]*)\\t(.*)$";

PCRE2_SPTR16 Sptr(const char16_t *p)
{
    return reinterpret_cast<PCRE2_SPTR16>(p);
}

// Compiled once; pcre2 code is read-only and may be shared between threads.
const pcre2_code_16 *DeviceLineRegex()
{
    static const std::unique_ptr<pcre2_code_16, decltype(&pcre2_code_free_16)> code = [] {
        int err = 0;
        PCRE2_SIZE offset = 0;
        return std::unique_ptr<pcre2_code_16, decltype(&pcre2_code_free_16)>(
            pcre2_compile_16(Sptr(kDeviceLinePattern), PCRE2_ZERO_TERMINATED, 0, &err, &offset, nullptr),
            &pcre2_code_free_16);
    }();
    return code.get();
}

// Lines at CR, LF or CR LF.
QStringList SplitLines(const QString &AText)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(AText.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && AText.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(AText.mid(start));
    return lines;
}

bool MatchDeviceLine(const QString &ALine, TADBDeviceLoader::TDevice &ADevice)
{
    const pcre2_code_16 *re = DeviceLineRegex();
    if (!re)
        return false;
    std::unique_ptr<pcre2_match_data_16, decltype(&pcre2_match_data_free_16)> md(
        pcre2_match_data_create_from_pattern_16(re, nullptr), &pcre2_match_data_free_16);
    if (!md)
        return false;
    const int rc = pcre2_match_16(re, reinterpret_cast<PCRE2_SPTR16>(ALine.utf16()),
                                  static_cast<PCRE2_SIZE>(ALine.size()), 0, 0, md.get(), nullptr);
    if (rc < 3)
        return false;
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer_16(md.get());
    auto group = [&](int g) {
        return ALine.mid(static_cast<qsizetype>(ov[2 * g]), static_cast<qsizetype>(ov[2 * g + 1] - ov[2 * g]));
    };
    ADevice.SerialNo = group(1);
    ADevice.Status = group(2);
    return true;
}

// The text between the line's last '[' and its last ']'; empty when no ']' follows that '['.
QString PropValue(const QString &ALine)
{
    const qsizetype open = ALine.lastIndexOf(u'[');
    const qsizetype close = ALine.lastIndexOf(u']');
    if (open < 0 || close <= open)
        return {};
    return ALine.mid(open + 1, close - open - 1);
}

// adb prints an error text instead of properties for a device that went away between the
// listing and the query; such output has no property line and counts as no answer.
bool HasPropertyLine(const QString &AText)
{
    for (const QString &line : SplitLines(AText))
        if (line.startsWith(u'['))
            return true;
    return false;
}

QStringList ListSerials(const QString &ADBPath)
{
    QString output;
    RunProgramCaptured(ADBPath, {QStringLiteral("devices")}, output);
    return TADBDeviceLoader::ParseDevices(output);
}

} // namespace

QString TADBDevice::FormatString() const
{
    return QStringLiteral("%1(%2) - %3").arg(Model, Version, DeviceId);
}

bool TADBDeviceLoader::TDevice::IsAuthorized() const
{
    return Status.toUpper() == kReadyState;
}

QStringList TADBDeviceLoader::ParseDevices(const QString &AText)
{
    QStringList serials;
    for (const QString &line : SplitLines(AText)) {
        TDevice device;
        // A NUL ends an argument on every command line, so such a serial would reach
        // another device (the one named by its first part): it cannot be used at all.
        if (!MatchDeviceLine(line, device) || device.SerialNo.isEmpty() || device.SerialNo.contains(QChar(0)))
            continue;
        if (device.IsAuthorized())
            serials.append(device.SerialNo);
    }
    return serials;
}

TADBDevice TADBDeviceLoader::ParseProp(const QString &S)
{
    TADBDevice device;
    for (const QString &line : SplitLines(S)) {
        if (line.startsWith(kVersionRelease))
            device.Version = PropValue(line);
        else if (line.startsWith(kProductModel))
            device.Model = PropValue(line);
        else if (line.startsWith(kBootSerialNo))
            device.DeviceId = PropValue(line);
    }
    return device;
}

TADBDeviceArray TADBDeviceLoader::Start(const QString &ADBPath)
{
    TADBDeviceArray devices;
    for (const QString &serial : ListSerials(ADBPath)) {
        QString output;
        RunProgramCaptured(
            ADBPath, {QStringLiteral("-s"), ArgumentText(serial), QStringLiteral("shell"), QStringLiteral("getprop")},
            output);
        if (!HasPropertyLine(output))
            continue;
        TADBDevice device = ParseProp(output);
        // "-s" needs adb's own serial; ro.boot.serialno differs for emulators and TCP devices.
        device.DeviceId = serial;
        devices.append(device);
    }
    return devices;
}

bool TADBDeviceLoader::Exist(const QString &ADBPath, const QString &ASerialNo)
{
    return ListSerials(ADBPath).contains(ASerialNo, Qt::CaseSensitive);
}
