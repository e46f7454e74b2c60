#include <QApplication>

#include "TestConfigHome.h"
#include "uTaskRunner.h"

#include <gtest/gtest.h>

// One application object for every test of a program: windows, the clipboard and
// queued hand-offs need it. CTest's test listing runs the program outside the
// test environment, so default to the headless platform here as well.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const TTestConfigHome ConfigHome;
    QApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int Result = RUN_ALL_TESTS();
    // Jobs a test left running end before the globals they use do.
    TTaskRunner::WaitForRunningJobs(10000);
    return Result;
}
