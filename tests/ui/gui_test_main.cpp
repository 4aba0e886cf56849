// GoogleTest runner with the QApplication that the widgets need.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // A test's closed window must not end the application that the next test needs.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
