// GoogleTest runner with the QApplication that the widgets need, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>

#include "look_support.h"

namespace qevxml::testing {

// The toolkit's own light palette, and a dark one with the colours of a common dark desktop
// theme.
std::vector<NamedPalette> LookPalettes() {
    QPalette dark;
    const QColor window(49, 54, 59);
    const QColor view(35, 38, 41);
    const QColor text(239, 240, 241);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, view);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::ToolTipBase, window);
    dark.setColor(QPalette::ToolTipText, text);
    dark.setColor(QPalette::Light, QColor(64, 70, 76));
    dark.setColor(QPalette::Midlight, QColor(56, 62, 67));
    dark.setColor(QPalette::Mid, QColor(40, 44, 48));
    dark.setColor(QPalette::Dark, QColor(25, 27, 29));
    dark.setColor(QPalette::Shadow, QColor(18, 20, 21));
    return {{"light", QApplication::style()->standardPalette()}, {"dark", dark}};
}

}  // namespace qevxml::testing

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // A test's closed window must not end the application that the next test needs.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
