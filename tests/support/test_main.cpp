#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs inside one application object, offscreen unless the caller
// chose a platform: widgets, fonts and images need it.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
