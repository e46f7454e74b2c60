#include "TargetDeviceComboBoxHelper.h"

#include "FakeAdbFixture.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString DevicesScenario(const QStringList &ASerials, int ASleepMs = 0)
{
    QString s = QStringLiteral("@@ devices\n");
    if (ASleepMs > 0)
        s += QStringLiteral("!sleep %1\n").arg(ASleepMs);
    s += QStringLiteral("List of devices attached\n");
    for (const QString &serial : ASerials)
        s += serial + QStringLiteral("\tdevice\n");
    s += QStringLiteral("\n");
    for (const QString &serial : ASerials)
        s += QStringLiteral("@@ -s %1 shell getprop\n[ro.product.model]: [Model %1]\n[ro.build.version.release]: [9]\n")
                 .arg(serial);
    return s;
}

QStringList Items(const QComboBox &ACombo)
{
    QStringList items;
    for (int i = 0; i < ACombo.count(); ++i)
        items << ACombo.itemText(i);
    return items;
}

// The main window's part: a selector, a reload button, an indicator, and the devices array
// filled by the after-procedure.
class DeviceSelector : public ::testing::Test {
protected:
    void SetUp() override
    {
        Window.resize(400, 100);
        Combo = new QComboBox(&Window);
        Reload = new QPushButton(QStringLiteral("reload"), &Window);
        Indicator = new QProgressBar(&Window);
        Indicator->setRange(0, 0);
        Indicator->hide();
        Indicator->setEnabled(false);
        Window.show();
    }

    // Starts a reload and waits until its after-procedure ran.
    void ReloadAndWait(const QString &ASelected)
    {
        bool done = false;
        TTargetDeviceComboBoxHelper::ReloadDeviceList(
            Combo, Adb.Path(), {Combo, Reload}, Indicator, ASelected, [this] { ++BeforeCount; },
            [this, &done](const TADBDeviceArray &d) {
                Devices = d;
                done = true;
            });
        ASSERT_TRUE(WaitFor([&] { return done; }));
    }

    QString SelectedId() const
    {
        const int i = Combo->currentIndex();
        return i >= 0 && i < Devices.size() ? Devices[i].DeviceId : QString();
    }

    FakeAdb Adb;
    QWidget Window;
    QComboBox *Combo = nullptr;
    QPushButton *Reload = nullptr;
    QProgressBar *Indicator = nullptr;
    TADBDeviceArray Devices;
    int BeforeCount = 0;
};

TEST_F(DeviceSelector, FillsItemsInOrderAndSelectsTheFirst)
{
    Adb.SetScenario(DevicesScenario({QStringLiteral("A1"), QStringLiteral("B2")}));
    ReloadAndWait(QString());
    EXPECT_EQ(Items(*Combo), (QStringList{QStringLiteral("Model A1(9) - A1"), QStringLiteral("Model B2(9) - B2")}));
    EXPECT_EQ(Combo->currentIndex(), 0);
    EXPECT_EQ(Devices.size(), 2);
    EXPECT_EQ(BeforeCount, 1);
}

TEST_F(DeviceSelector, KeepsTheChoiceOrFallsBackToTheFirst)
{
    Adb.SetScenario(DevicesScenario({QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")}));
    ReloadAndWait(QString());
    Combo->setCurrentIndex(2);
    ReloadAndWait(SelectedId());
    EXPECT_EQ(SelectedId(), QStringLiteral("C3")) << "still attached: selected again";

    // C3 moves to the front: the choice follows the device, not the index.
    Adb.SetScenario(DevicesScenario({QStringLiteral("C3"), QStringLiteral("A1")}));
    ReloadAndWait(SelectedId());
    EXPECT_EQ(Combo->currentIndex(), 0);
    EXPECT_EQ(SelectedId(), QStringLiteral("C3"));

    Combo->setCurrentIndex(1);
    Adb.SetScenario(DevicesScenario({QStringLiteral("C3"), QStringLiteral("D4")}));
    ReloadAndWait(SelectedId());
    EXPECT_EQ(SelectedId(), QStringLiteral("C3")) << "A1 gone: the first device";

    Adb.SetScenario(DevicesScenario({}));
    ReloadAndWait(SelectedId());
    EXPECT_EQ(Combo->count(), 0);
    EXPECT_EQ(Combo->currentIndex(), -1);
    EXPECT_TRUE(Devices.isEmpty());
}

TEST_F(DeviceSelector, ControlsAreDisabledWhileReloadingAndEnabledAfter)
{
    Adb.SetScenario(DevicesScenario({QStringLiteral("A1")}, 200));
    Reload->setEnabled(false); // enabled at the end whatever it was before
    bool beforeSawDisabled = false;
    bool done = false;
    TTargetDeviceComboBoxHelper::ReloadDeviceList(
        Combo, Adb.Path(), {Combo, Reload}, Indicator, QString(),
        [&] { beforeSawDisabled = !Combo->isEnabled() && !Reload->isEnabled() && Indicator->isVisible(); },
        [&](const TADBDeviceArray &) {
            EXPECT_TRUE(Combo->isEnabled());
            EXPECT_FALSE(Indicator->isVisible());
            done = true;
        });
    EXPECT_TRUE(beforeSawDisabled);
    EXPECT_FALSE(Combo->isEnabled());
    EXPECT_FALSE(Reload->isEnabled());
    EXPECT_TRUE(Indicator->isVisible());
    EXPECT_TRUE(Indicator->isEnabled());
    EXPECT_FALSE(done) << "returns at once";
    ASSERT_TRUE(WaitFor([&] { return done; }));
    EXPECT_TRUE(Combo->isEnabled());
    EXPECT_TRUE(Reload->isEnabled());
    EXPECT_FALSE(Indicator->isVisible());
    EXPECT_FALSE(Indicator->isEnabled());
    EXPECT_TRUE(Combo->hasFocus() || !Window.isActiveWindow());
}

TEST_F(DeviceSelector, MissingAdbLeavesEverythingAsItWas)
{
    Combo->addItems({QStringLiteral("old 1"), QStringLiteral("old 2")});
    Combo->setCurrentIndex(1);
    Reload->setEnabled(false);
    int calls = 0;
    for (const QString &path : {Adb.FilePath(QStringLiteral("missing")), QString(), Adb.Folder()}) {
        TTargetDeviceComboBoxHelper::ReloadDeviceList(
            Combo, path, {Combo, Reload}, Indicator, QStringLiteral("x"), [&] { ++calls; },
            [&](const TADBDeviceArray &) { ++calls; });
        QCoreApplication::processEvents();
        EXPECT_EQ(Items(*Combo), (QStringList{QStringLiteral("old 1"), QStringLiteral("old 2")})) << path;
        EXPECT_EQ(Combo->currentIndex(), 1);
        EXPECT_TRUE(Combo->isEnabled());
        EXPECT_FALSE(Reload->isEnabled());
        EXPECT_FALSE(Indicator->isVisible());
        EXPECT_FALSE(Indicator->isEnabled());
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Adb.Calls().isEmpty());
}

TEST_F(DeviceSelector, TwoReloadsAtOnceBothFinish)
{
    Adb.SetScenario(DevicesScenario({QStringLiteral("A1"), QStringLiteral("B2")}, 50));
    int done = 0;
    for (int i = 0; i < 2; ++i)
        TTargetDeviceComboBoxHelper::ReloadDeviceList(Combo, Adb.Path(), {Combo, Reload}, Indicator, QString(), {},
                                                      [&](const TADBDeviceArray &) { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 2; }));
    EXPECT_EQ(Combo->count(), 2);
    EXPECT_TRUE(Combo->isEnabled());
}

TEST_F(DeviceSelector, DestroyedComboBoxReceivesNothing)
{
    // Slow enough that the combo box is gone before the devices are known.
    Adb.SetScenario(DevicesScenario({QStringLiteral("A1")}, 300));
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    bool afterRan = false;
    TTargetDeviceComboBoxHelper::ReloadDeviceList(Combo, Adb.Path(), {Combo, Reload}, Indicator, QString(), {},
                                                  [&afterRan, alive](const TADBDeviceArray &) { afterRan = true; });
    alive.reset();
    delete Combo;
    Combo = nullptr;
    // The worker lets go of the after-procedure once it learnt the combo box is gone.
    ASSERT_TRUE(WaitFor([&] { return watch.expired(); }));
    EXPECT_FALSE(afterRan);
    EXPECT_FALSE(Reload->isEnabled()) << "controls of a reload whose selector went are left alone";
}

TEST(SelectDevice, SelectsTheFirstExactMatchOrLeavesTheSelection)
{
    const TADBDeviceArray devices = {{QStringLiteral("A"), {}, {}},
                                     {QStringLiteral("b"), {}, {}},
                                     {QStringLiteral("B"), {}, {}},
                                     {QStringLiteral("B"), {}, {}}};
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("A"), 0}, {QStringLiteral("B"), 2}, {QStringLiteral("b"), 1},
        {QStringLiteral("a"), 3}, {QString(), 3},           {QStringLiteral("C"), 3},
    };
    QComboBox combo;
    for (int i = 0; i < devices.size(); ++i)
        combo.addItem(QString::number(i));
    for (const auto &[id, index] : cases) {
        combo.setCurrentIndex(3);
        TTargetDeviceComboBoxHelper::SelectDevice(&combo, id, devices);
        EXPECT_EQ(combo.currentIndex(), index) << id.toStdString();
    }
}

} // namespace
