#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One attached, ready device. DeviceId is the serial adb lists it under, the value
// every later command passes after "-s".
struct TADBDevice {
    QString DeviceId;
    QString Model;
    QString Version;

    // The selector's text: "Model(Version) - DeviceId".
    QString FormatString() const;

    friend bool operator==(const TADBDevice &, const TADBDevice &) = default;
};

// Devices in adb's listing order; a selector's item n shows element n.
using TADBDeviceArray = QList<TADBDevice>;

// Asks adb which devices are attached. Stateless; every call blocks while adb runs,
// so callers use it off the main thread (Exist is the one quick exception).
class TADBDeviceLoader {
public:
    TADBDeviceLoader() = delete;

    // One line of "adb devices".
    struct TDevice {
        QString SerialNo;
        QString Status;

        // True when the state word is "device" in any letter case.
        bool IsAuthorized() const;
    };

    // The ready devices, in adb's order. A device whose getprop gives no output
    // is left out. Empty when adb cannot be run.
    static TADBDeviceArray Start(const QString &ADBPath);

    // Serials of the ready devices in the text of "adb devices"; one that cannot reach adb
    // whole (a NUL in it) is left out.
    static QStringList ParseDevices(const QString &AText);

    // The record built from "getprop" output: DeviceId from ro.boot.serialno,
    // Model from ro.product.model, Version from ro.build.version.release.
    static TADBDevice ParseProp(const QString &S);

    // Whether adb lists a ready device whose serial is exactly ASerialNo.
    static bool Exist(const QString &ADBPath, const QString &ASerialNo);
};
