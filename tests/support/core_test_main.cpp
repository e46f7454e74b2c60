#include <QCoreApplication>

#include <gtest/gtest.h>

// Widget-free tests still need an application object for Qt's event loop and timers.
int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
