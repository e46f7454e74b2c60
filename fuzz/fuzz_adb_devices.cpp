// What "adb devices" and "getprop" print, parsed: every serial is the text before the
// first tab of a line whose state reads "device", in the order of the lines, none missed
// (but one holding a NUL, which no command line can pass whole);
// every property field is the text between the last brackets of its own line.

#include "FuzzCheck.h"

#include "uADBDevice.h"

namespace {

QStringList Lines(const QString &AText)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] != u'\r' && AText[i] != u'\n')
            continue;
        lines.append(AText.mid(start, i - start));
        if (AText[i] == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < AText.size())
        lines.append(AText.mid(start));
    return lines;
}

void CheckDevices(const QString &AText)
{
    QStringList expected;
    for (const QString &line : Lines(AText)) {
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0 || line.left(tab).contains(QChar(0)))
            continue;
        if (line.mid(tab + 1).toUpper() == QStringLiteral("DEVICE"))
            expected.append(line.left(tab));
    }
    FUZZ_CHECK(TADBDeviceLoader::ParseDevices(AText) == expected);
}

QString PropOf(const QString &AText, const QString &AName)
{
    QString value;
    for (const QString &line : Lines(AText)) {
        if (!line.startsWith(AName))
            continue;
        const qsizetype open = line.lastIndexOf(u'[');
        const qsizetype close = line.lastIndexOf(u']');
        value = open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QString();
    }
    return value;
}

void CheckProp(const QString &AText)
{
    const TADBDevice device = TADBDeviceLoader::ParseProp(AText);
    FUZZ_CHECK(device.Model == PropOf(AText, QStringLiteral("[ro.product.model]:")));
    FUZZ_CHECK(device.Version == PropOf(AText, QStringLiteral("[ro.build.version.release]:")));
    FUZZ_CHECK(device.DeviceId == PropOf(AText, QStringLiteral("[ro.boot.serialno]:")));
    // The selector's text holds all three fields whole.
    const QString shown = device.FormatString();
    FUZZ_CHECK(shown.startsWith(device.Model + u'(' + device.Version + u')'));
    FUZZ_CHECK(shown.endsWith(QStringLiteral(") - ") + device.DeviceId));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize));
    CheckDevices(text);
    CheckProp(text);
    const QString units = fuzz::Utf16Units(AData, ASize);
    CheckDevices(units);
    CheckProp(units);
    return 0;
}
