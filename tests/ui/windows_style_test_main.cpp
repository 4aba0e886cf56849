// The look tests under the Windows (Vista) style, which only a Windows build of Qt has. Fails
// when the style is missing rather than passing under another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <cstdio>

#include "look_support.h"

namespace qevxml::testing {

std::vector<NamedPalette> LookPalettes() {
    return {{"windowsvista", QApplication::style()->standardPalette()}};
}

namespace {

TEST(WindowsStyle, IsTheOneTheLookTestsRunUnder) {
    EXPECT_EQ(QApplication::style()->name(), "windowsvista");
}

}  // namespace
}  // namespace qevxml::testing

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (QApplication::setStyle(QStringLiteral("windowsvista")) == nullptr) {
        std::fprintf(stderr, "The windowsvista style is missing (the Qt styles plugin)\n");
        return 1;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    // Offscreen or the real windows platform: the log says which one was measured.
    std::printf("Platform %s, style %s\n", qPrintable(QApplication::platformName()),
                qPrintable(QApplication::style()->name()));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
