#include "uADBDevice.h"

#include "FakeAdbFixture.h"
#include "uCapturedRun.h"

#include <gtest/gtest.h>

void PrintTo(const TADBDevice &ADevice, std::ostream *AStream)
{
    *AStream << "{" << ADevice.DeviceId << ", " << ADevice.Model << ", " << ADevice.Version << "}";
}

namespace {

struct DevicesCase {
    const char *name;
    QString text;
    QStringList serials;
};

TEST(ParseDevices, KeepsReadySerialsInOrder)
{
    const DevicesCase cases[] = {
        {"header, ready, unauthorised, empty line",
         QStringLiteral("List of devices attached\r\nemulator-5554\tdevice\r\nR58M12ABCDE\tunauthorized\r\n\r\n"),
         {QStringLiteral("emulator-5554")}},
        {"state word in capitals", QStringLiteral("ABC\tDEVICE\n"), {QStringLiteral("ABC")}},
        {"state word in mixed case", QStringLiteral("ABC\tDeViCe\n"), {QStringLiteral("ABC")}},
        {"offline and no-permission states",
         QStringLiteral("A\toffline\nB\tno permissions (user in plugdev group)\nC\tdevice\n"),
         {QStringLiteral("C")}},
        {"daemon messages have no tab",
         QStringLiteral("* daemon not running; starting now at tcp:5037\n* daemon started successfully\nList of "
                        "devices attached\nX\tdevice\n"),
         {QStringLiteral("X")}},
        {"empty serial skipped", QStringLiteral("\tdevice\nY\tdevice\n"), {QStringLiteral("Y")}},
        {"line breaks CR alone, LF alone, CR LF",
         QStringLiteral("A\tdevice\rB\tdevice\nC\tdevice\r\nD\tdevice"),
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}},
        {"TCP and emulator serials",
         QStringLiteral("192.168.0.5:5555\tdevice\nemulator-5556\tdevice\n"),
         {QStringLiteral("192.168.0.5:5555"), QStringLiteral("emulator-5556")}},
        {"state with trailing text is not ready", QStringLiteral("A\tdevice \nB\tdevice\tx\n"), {}},
        {"serial with blank kept whole", QStringLiteral("my phone\tdevice\n"), {QStringLiteral("my phone")}},
        {"odd bytes in the serial", QStringLiteral("\uFFFD\u00e9\tdevice\n"), {QStringLiteral("\uFFFD\u00e9")}},
        // Cut at the NUL on every command line, it would reach the device named "ab".
        {"serial with a NUL left out",
         QStringLiteral("ab") + QChar(0) + QStringLiteral("cd\tdevice\nab\tdevice\n"),
         {QStringLiteral("ab")}},
        {"empty text", QString(), {}},
        {"no device", QStringLiteral("List of devices attached\n\n"), {}},
        {"many ready devices, in order",
         QStringLiteral("3\tdevice\n1\tdevice\n2\tdevice\n"),
         {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TADBDeviceLoader::ParseDevices(c.text), c.serials) << c.name;
}

TEST(ParseDevices, HugeLineIsHandled)
{
    const QString junk(1 << 20, u'x');
    const QString text = junk + QStringLiteral("\nA\tdevice\n") + junk + QStringLiteral("\tdevice\n");
    EXPECT_EQ(TADBDeviceLoader::ParseDevices(text), (QStringList{QStringLiteral("A"), junk}));
}

TEST(DeviceLine, IsAuthorizedOnlyForTheDeviceState)
{
    const std::pair<const char *, bool> cases[] = {
        {"device", true},   {"DEVICE", true}, {"Device", true},   {"unauthorized", false},
        {"offline", false}, {"", false},      {"devices", false}, {"recovery", false},
    };
    for (const auto &[status, ready] : cases) {
        TADBDeviceLoader::TDevice d{QStringLiteral("S"), QString::fromLatin1(status)};
        EXPECT_EQ(d.IsAuthorized(), ready) << status;
    }
}

struct PropCase {
    const char *name;
    QString text;
    TADBDevice device; // DeviceId, Model, Version
};

TEST(ParseProp, TakesTheThreeProperties)
{
    const PropCase cases[] = {
        {"all three, CR LF",
         QStringLiteral("[dalvik.vm.heapsize]: [512m]\r\n[ro.boot.serialno]: [R58M]\r\n[ro.build.version.release]: "
                        "[6.0.1]\r\n[ro.product.model]: [SC-02H]\r\n"),
         {QStringLiteral("R58M"), QStringLiteral("SC-02H"), QStringLiteral("6.0.1")}},
        {"no serial property",
         QStringLiteral("[ro.product.model]: [Pixel 7]\n[ro.build.version.release]: [14]\n"),
         {QString(), QStringLiteral("Pixel 7"), QStringLiteral("14")}},
        {"value with an inner opening bracket",
         QStringLiteral("[ro.product.model]: [Pix[el]\n"),
         {QString(), QStringLiteral("el"), QString()}},
        {"no closing bracket after the last opening one",
         QStringLiteral("[ro.product.model]: [Pixel\n"),
         {QString(), QString(), QString()}},
        {"empty value", QStringLiteral("[ro.product.model]: []\n"), {}},
        {"last occurrence wins",
         QStringLiteral("[ro.product.model]: [first]\n[ro.product.model]: [second]\n"),
         {QString(), QStringLiteral("second"), QString()}},
        {"keys compare with letter case", QStringLiteral("[RO.product.model]: [x]\n[ro.product.Model]: [y]\n"), {}},
        {"key must start the line", QStringLiteral(" [ro.product.model]: [x]\n"), {}},
        {"similar longer key is another property", QStringLiteral("[ro.product.model.name]: [x]\n"), {}},
        {"multi-line value keeps its last line's bracket pair",
         QStringLiteral("[ro.product.model]: [a\nb]\n"),
         {QString(), QString(), QString()}},
        {"empty text", QString(), {}},
        {"error text from adb", QStringLiteral("error: device offline\n"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TADBDeviceLoader::ParseProp(c.text), c.device) << c.name;
}

TEST(ADBDevice, FormatString)
{
    EXPECT_EQ(
        (TADBDevice{QStringLiteral("emulator-5554"), QStringLiteral("Pixel 7"), QStringLiteral("14")}).FormatString(),
        QStringLiteral("Pixel 7(14) - emulator-5554"));
    EXPECT_EQ((TADBDevice{QStringLiteral("X"), QString(), QString()}).FormatString(), QStringLiteral("() - X"));
    // Placeholders inside values are not filled twice.
    EXPECT_EQ((TADBDevice{QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%3")}).FormatString(),
              QStringLiteral("%2(%3) - %1"));
}

const QString kTwoDevicesScenario = QStringLiteral("@@ devices\n"
                                                   "List of devices attached\n"
                                                   "emulator-5554\tdevice\n"
                                                   "R58M12ABCDE\tunauthorized\n"
                                                   "192.168.0.5:5555\tdevice\n"
                                                   "silent\tdevice\n"
                                                   "gone\tdevice\n"
                                                   "\n"
                                                   "@@ -s emulator-5554 shell getprop\n"
                                                   "[ro.boot.serialno]: [EMULATOR31X2X10X0]\n"
                                                   "[ro.build.version.release]: [12]\n"
                                                   "[ro.product.model]: [sdk_gphone64]\n"
                                                   "@@ -s 192.168.0.5:5555 shell getprop\n"
                                                   "[ro.build.version.release]: [6.0.1]\n"
                                                   "@@ -s silent shell getprop\n"
                                                   "@@ -s gone shell getprop\n"
                                                   "!stderr error: device 'gone' not found\n"
                                                   "!exit 1\n");

TEST(DeviceLoaderStart, ListsReadyDevicesWithAdbSerials)
{
    FakeAdb adb;
    adb.SetScenario(kTwoDevicesScenario);
    const TADBDeviceArray devices = TADBDeviceLoader::Start(adb.Path());
    const TADBDeviceArray expected = {
        // The serial adb listed, not ro.boot.serialno: "-s" needs adb's own.
        {QStringLiteral("emulator-5554"), QStringLiteral("sdk_gphone64"), QStringLiteral("12")},
        // No model and no serial property: an empty model, nothing carried over.
        {QStringLiteral("192.168.0.5:5555"), QString(), QStringLiteral("6.0.1")},
    };
    EXPECT_EQ(devices, expected);
    EXPECT_EQ(adb.Calls(), (QStringList{
                               QStringLiteral("devices"),
                               QStringLiteral("-s emulator-5554 shell getprop"),
                               QStringLiteral("-s 192.168.0.5:5555 shell getprop"),
                               QStringLiteral("-s silent shell getprop"),
                               QStringLiteral("-s gone shell getprop"),
                           }));
}

TEST(DeviceLoaderStart, SerialWithBlanksStaysOneArgument)
{
    FakeAdb adb;
    adb.SetScenario(QStringLiteral("@@ devices\nmy \"odd\" phone\tdevice\n@@ -s *\n[ro.product.model]: [M]\n"));
    const TADBDeviceArray devices = TADBDeviceLoader::Start(adb.Path());
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].DeviceId, QStringLiteral("my \"odd\" phone"));
    EXPECT_EQ(adb.Calls().value(1), QStringLiteral("-s \"my \\\"odd\\\" phone\" shell getprop"));
}

TEST(DeviceLoaderStart, NothingWithoutDevicesOrAdb)
{
    FakeAdb adb;
    adb.SetScenario(QStringLiteral("@@ devices\nList of devices attached\n\n"));
    EXPECT_TRUE(TADBDeviceLoader::Start(adb.Path()).isEmpty());
    EXPECT_EQ(adb.Calls(), QStringList{QStringLiteral("devices")});
    EXPECT_TRUE(TADBDeviceLoader::Start(adb.FilePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(TADBDeviceLoader::Start(QString()).isEmpty());
}

TEST(DeviceLoaderExist, ComparesSerialsExactly)
{
    FakeAdb adb;
    adb.SetScenario(kTwoDevicesScenario);
    EXPECT_TRUE(TADBDeviceLoader::Exist(adb.Path(), QStringLiteral("emulator-5554")));
    EXPECT_TRUE(TADBDeviceLoader::Exist(adb.Path(), QStringLiteral("192.168.0.5:5555")));
    EXPECT_FALSE(TADBDeviceLoader::Exist(adb.Path(), QStringLiteral("EMULATOR-5554")));
    EXPECT_FALSE(TADBDeviceLoader::Exist(adb.Path(), QStringLiteral("emulator")));
    EXPECT_FALSE(TADBDeviceLoader::Exist(adb.Path(), QStringLiteral("R58M12ABCDE"))); // not authorised
    EXPECT_FALSE(TADBDeviceLoader::Exist(adb.Path(), QString()));
    // Exist lists only; it asks no device for its properties.
    for (const QString &call : adb.Calls())
        EXPECT_EQ(call, QStringLiteral("devices"));
    EXPECT_FALSE(TADBDeviceLoader::Exist(adb.FilePath(QStringLiteral("missing")), QStringLiteral("emulator-5554")));
}

} // namespace

namespace {

// Debian's adb with a server on a port of its own: no device is attached there.
TEST(DeviceLoaderRealAdb, NoDevicesOnAPrivateServer)
{
    const TPrivateAdbServer server;
    if (!server.Usable())
        GTEST_SKIP() << "no adb installed or no free port";
    EXPECT_TRUE(TADBDeviceLoader::Start(server.Path()).isEmpty());
    EXPECT_FALSE(TADBDeviceLoader::Exist(server.Path(), QStringLiteral("emulator-5554")));
}

} // namespace
