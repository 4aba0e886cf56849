// The colours of a common dark desktop theme (Breeze Dark), for showing and testing the window
// under a dark palette without that desktop.
#pragma once

#include <QColor>
#include <QPalette>

namespace qevxml {

inline QPalette DarkDesktopPalette() {
    QPalette dark;
    const QColor window(49, 54, 59);
    const QColor text(239, 240, 241);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, QColor(35, 38, 41));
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
    return dark;
}

}  // namespace qevxml
