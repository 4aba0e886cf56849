// GoogleTest runner with the QApplication that the widgets need, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "dark_palette.h"
#include "look_support.h"

namespace qevxml::testing {

// The toolkit's own light palette, and a dark one with the colours of a common dark desktop
// theme.
std::vector<NamedPalette> LookPalettes() {
    return {{"light", QApplication::style()->standardPalette()}, {"dark", DarkDesktopPalette()}};
}

}  // namespace qevxml::testing

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // A test's closed window must not end the application that the next test needs.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
