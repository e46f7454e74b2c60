/*
 * Checks which window a TLimitSize object picks from its owner chain, what it forwards to the
 * platform side and what it gives back when it goes. The fixture tests register a fake factory
 * whose shared log turns each SetLimit call into text, so forwarding is checked without real size
 * effects. The plain tests run with the Qt factory and read the widget's minimum and maximum sizes
 * instead. The registered factory is shared state, so a test that replaces it has to put
 * QtLimitSizeFactory() back before the next one runs.
 */
#include "LimitSize.h"

#include <QMainWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records what TLimitSize forwards.
class TFakeLimitSize : public ILimitSize {
public:
    explicit TFakeLimitSize(std::vector<QString> *ALog) : FLog(ALog) {}
    bool SetLimit(QWidget *AHandle, int AMinWidth, int AMinHeight, int AMaxWidth, int AMaxHeight) override
    {
        // Each arg() fills the lowest marker still open, so the call order gives the field order:
        // name, minimum width, minimum height, maximum width, maximum height.
        FLog->push_back(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(AHandle ? AHandle->objectName() : QStringLiteral("null"))
                            .arg(AMinWidth)
                            .arg(AMinHeight)
                            .arg(AMaxWidth)
                            .arg(AMaxHeight));
        // Returning true makes a forwarded call visible in the setter's own result, next to the
        // log entry.
        return true;
    }

private:
    std::vector<QString> *FLog;
};

class TFakeFactory : public ILimitSizeFactory {
public:
    std::unique_ptr<ILimitSize> CreateLimitSize() override { return std::make_unique<TFakeLimitSize>(&Log); }
    std::vector<QString> Log;
};

class LimitSizeFake : public ::testing::Test {
protected:
    void SetUp() override { RegisterLimitSizeFactory(&FFactory); }
    // Runs before FFactory is destroyed, so the registration does not keep pointing at a dead
    // fake.
    void TearDown() override { RegisterLimitSizeFactory(QtLimitSizeFactory()); }
    TFakeFactory FFactory;
};

TEST_F(LimitSizeFake, EachSetterForwardsItsValueWithTheOtherThreeAndEqualValuesDoNothing)
{
    QWidget form;
    form.setObjectName(QStringLiteral("form"));
    auto *inner = new QWidget(&form);
    TLimitSize limit(inner); // the owner chain ends in the form
    EXPECT_EQ(limit.RootForm(), &form);
    EXPECT_TRUE(limit.SetMinHeight(300));
    EXPECT_TRUE(limit.SetMinWidth(760));
    // An equal value returns false and adds no log entry, which is why six setter calls leave four
    // lines.
    EXPECT_FALSE(limit.SetMinWidth(760));
    EXPECT_TRUE(limit.SetMaxWidth(1000));
    EXPECT_TRUE(limit.SetMaxHeight(900));
    EXPECT_FALSE(limit.SetMaxHeight(900));
    EXPECT_EQ(FFactory.Log,
              (std::vector<QString>{QStringLiteral("form 0 300 0 0"), QStringLiteral("form 760 300 0 0"),
                                    QStringLiteral("form 760 300 1000 0"), QStringLiteral("form 760 300 1000 900")}));
}

TEST_F(LimitSizeFake, ASecondaryWindowOwnedByTheMainWindowLimitsItself)
{
    QMainWindow main;
    main.setObjectName(QStringLiteral("main"));
    // Qt::Window makes this a top-level window although it has a parent, so the search from inner
    // has to stop here and not go on to main.
    auto *secondary = new QMainWindow(&main, Qt::Window);
    secondary->setObjectName(QStringLiteral("secondary"));
    auto *inner = new QWidget(secondary);
    TLimitSize limit(inner);
    EXPECT_EQ(limit.RootForm(), secondary);
    EXPECT_TRUE(limit.SetMinWidth(400));
    EXPECT_EQ(FFactory.Log, (std::vector<QString>{QStringLiteral("secondary 400 0 0 0")}));
}

TEST_F(LimitSizeFake, AnOwnerChainWithoutAFormOnlyStoresTheValues)
{
    QObject owner;
    QObject child(&owner);
    TLimitSize limit(&child);
    EXPECT_EQ(limit.RootForm(), nullptr);
    EXPECT_FALSE(limit.SetLimit(1, 2, 3, 4));
    EXPECT_FALSE(limit.SetMinWidth(10));
    // SetLimit stored 1, 2, 3, 4 although it returned false; SetMinWidth then changed just the
    // first of them.
    EXPECT_EQ(limit.MinWidth(), 10);
    EXPECT_EQ(limit.MinHeight(), 2);
    EXPECT_EQ(limit.MaxWidth(), 3);
    EXPECT_EQ(limit.MaxHeight(), 4);
    EXPECT_TRUE(FFactory.Log.empty());

    TLimitSize orphan(nullptr);
    EXPECT_FALSE(orphan.SetMinWidth(5));
    EXPECT_TRUE(FFactory.Log.empty());
}

TEST(LimitSize, WithoutARegisteredFactoryOnlyStoresTheValues)
{
    RegisterLimitSizeFactory(nullptr);
    QWidget form;
    TLimitSize limit(&form);
    EXPECT_FALSE(limit.SetMinWidth(760));
    EXPECT_EQ(limit.MinWidth(), 760);
    EXPECT_EQ(form.minimumWidth(), 0);
    // Put back by hand, as this test has no fixture. A failed EXPECT does not leave the test, so
    // this line is still reached.
    RegisterLimitSizeFactory(QtLimitSizeFactory());
}

TEST(LimitSize, MainWindowMinimumThroughQtSizes)
{
    QMainWindow form;
    form.resize(900, 700);
    auto *limit = new TLimitSize(&form);
    // The first call takes the window over, the second returns false but still applies.
    EXPECT_TRUE(limit->SetMinHeight(300));
    EXPECT_FALSE(limit->SetMinWidth(760));
    EXPECT_EQ(form.minimumSize(), QSize(760, 300));
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Qt raises a size below the minimum, so 100 x 100 ends as 760 x 300.
    form.resize(100, 100);
    EXPECT_EQ(form.size(), QSize(760, 300));

    // Each value on its own; 0 takes our limit away again.
    limit->SetMaxWidth(1200);
    EXPECT_EQ(form.maximumSize(), QSize(1200, QWIDGETSIZE_MAX));
    limit->SetMaxWidth(0);
    limit->SetMinWidth(0);
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // Only the width limit was taken away; the height of 300 set earlier stays.
    EXPECT_EQ(form.minimumSize(), QSize(0, 300));
    // The window goes first, its limit object with it.
}

TEST(LimitSize, ASecondObjectOnTheSameWindowOnlyStoresAndFreeingRestoresTheWindowsLimits)
{
    QWidget form;
    // Gives the window limits of its own, so the end of the test can tell restored values from
    // plain zeros.
    form.setMinimumSize(50, 40);
    {
        TLimitSize first(&form);
        EXPECT_TRUE(first.SetMinWidth(400));
        EXPECT_EQ(form.minimumSize(), QSize(400, 40)); // the untouched height keeps the window's own
        {
            TLimitSize second(&form);
            EXPECT_FALSE(second.SetMinWidth(600));
            EXPECT_EQ(second.MinWidth(), 600);
            EXPECT_EQ(form.minimumSize(), QSize(400, 40));
        }
        // The second object never held the window, so its end must not restore anything while the
        // first is still in charge.
        EXPECT_EQ(form.minimumSize(), QSize(400, 40));
    }
    EXPECT_EQ(form.minimumSize(), QSize(50, 40));
    // Free again: a new object can take it over.
    TLimitSize third(&form);
    EXPECT_TRUE(third.SetMaxHeight(500));
    EXPECT_EQ(form.maximumHeight(), 500);
}

} // namespace
