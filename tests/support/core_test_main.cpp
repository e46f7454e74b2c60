#include <QCoreApplication>

#include "TestConfigHome.h"
#include "uTaskRunner.h"

#include <gtest/gtest.h>

// Widget-free tests still need an application object for Qt's event loop and timers.
int main(int argc, char *argv[])
{
    const TTestConfigHome ConfigHome;
    QCoreApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int Result = RUN_ALL_TESTS();
    // Jobs a test left running end before the globals they use do.
    TTaskRunner::WaitForRunningJobs(10000);
    return Result;
}
