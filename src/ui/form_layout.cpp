/*
 * Turns positions and sizes in twips into pixel geometry, widens controls whose captions need more
 * room, and supplies the form's fonts and a grey background. Fitting measures with the font and
 * caption the control has at that moment, so both, and the label's geometry, must be set first.
 * Box placements are computed in twips and need converting before a widget takes them.
 */
#include "form_layout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qevxml {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr double kPointSize = 8.25;
// In twips, as are the lengths below: 240 is 16 pixels, 255 is 17 and 2520 is 168.
constexpr int kRowPitch = 240;
constexpr int kLeftColumnX = 240;
constexpr int kRightColumnX = 2520;
constexpr int kBoxSize = 255;
constexpr int kLabelGap = 240;  // from the box's left edge to its label's

QFont SansFont(const QStringList& families) {
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(kPointSize);
    // Set explicitly so that controls inside a bold-captioned frame stay regular.
    font.setWeight(QFont::Normal);
    return font;
}

// After the bitmap font the layout was measured for: faces metric-compatible with Arial, then
// a condensed sans narrow enough that no caption crowds its neighbour.
QStringList FallbackFamilies() {
    return {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Arimo"),
            QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans Condensed")};
}

}  // namespace

// Rounds to the nearest pixel, halves away from zero: 255 gives 17, 100 gives 7 (6.67).
int TwipsToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

// Position and size are rounded separately, so a right edge can differ by a pixel from its own
// rounding: x 7 and width 7 both give 0, though 14 twips round to 1.
QRect ToPixels(const TwipRect& rect) {
    return {TwipsToPixels(rect.x), TwipsToPixels(rect.y), TwipsToPixels(rect.width),
            TwipsToPixels(rect.height)};
}

void FitLabelToCaption(QLabel& label, Anchor anchor) {
    const QFontMetrics metrics(label.font());
    const QString& caption = label.text();
    // Ink can reach past the advance width, as with slanted letters, so the wider of the two
    // measures counts.
    const QSize needed(
        std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).width()),
        metrics.height());
    QRect geometry = label.geometry();
    const int extraWidth = needed.width() - geometry.width();
    if (extraWidth > 0) {
        switch (anchor) {
            case Anchor::Left:
                geometry.setWidth(needed.width());
                break;
            case Anchor::Right:
                // setLeft keeps the right edge where it is, so this alone widens the label.
                geometry.setLeft(geometry.left() - extraWidth);
                break;
            case Anchor::Centre:
                // 50 pixels wide with 55 needed: the left edge moves out by 2 and the right by 3.
                geometry.setLeft(geometry.left() - extraWidth / 2);
                geometry.setWidth(needed.width());
                break;
        }
    }
    geometry.setHeight(std::max(geometry.height(), needed.height()));
    label.setGeometry(geometry);
}

void FitButtonToCaption(QAbstractButton& button) {
    const int needed = button.sizeHint().width();
    if (needed > button.width()) {
        button.resize(needed, button.height());
    }
}

QFont FormFont() {
    return SansFont(QStringList{QStringLiteral("MS Sans Serif")} + FallbackFamilies());
}

QFont FrameCaptionFont() {
    QFont font = FormFont();
    font.setBold(true);
    return font;
}

QFont UrlFont() {
    return SansFont(QStringList{QStringLiteral("Arial")} + FallbackFamilies());
}

void PaintTopBarGrey(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    widget.setPalette(palette);
    // A child widget doesn't paint its palette's Window colour unless it fills its own background.
    widget.setAutoFillBackground(true);
}

// indexInGroup counts from 0 down the left column, then down the right; row 0 is left free in
// both. With 4 left rows, index 5 lands in the right column at row 2: x 2520, y 480, label at
// 2760.
BoxPlacement PlaceRequestedDataBox(const GroupFramePlacement& frame, int indexInGroup) {
    const bool leftColumn = indexInGroup < frame.leftColumnRows;
    const int row = leftColumn ? indexInGroup + 1 : indexInGroup - frame.leftColumnRows + 1;
    const int x = leftColumn ? kLeftColumnX : kRightColumnX;
    const int y = kRowPitch * row;
    return {{x, y, kBoxSize, kBoxSize}, x + kLabelGap, y};
}

}  // namespace qevxml
