#include <QApplication>

#include <gtest/gtest.h>

// Widgets need an application object. Listing the tests at build time runs this
// program outside CTest's environment, so default to the offscreen platform here too.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
