/*
 * Converts a layout measured in twips to pixels and corrects it for the fonts really in use. Some
 * functions widen or move a widget whose text needs more room; the two TextBaseline functions give
 * AlignCaptionBaseline the height at which a caption lines up with a box's text; others supply
 * fonts, top bar colours and grid positions. The fitting functions read the widget's current font,
 * text and geometry, so those must be set first, and a later change needs another call.
 */
#include "ui/form/form_layout.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qevxml {

namespace {

// A twip is 1/1440 inch, so this is the scale at 96 pixels to the inch.
constexpr int kTwipsPerPixel = 15;
constexpr double kPointSize = 8.25;
constexpr int kRowPitch = 240;
constexpr int kLeftColumnX = 240;
constexpr int kRightColumnX = 2520;
// 17 pixels on a row pitch of 16, so boxes in neighbouring rows share one pixel row.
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

int TwipsToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwipsPerPixel));
}

// Position and size are rounded separately, so a right edge can differ from the rounded sum: x 8
// and width 8 give 1 + 1 = 2 pixels, while 16 twips give 1.
QRect ToPixels(const TwipRect& rect) {
    return {TwipsToPixels(rect.x), TwipsToPixels(rect.y), TwipsToPixels(rect.width),
            TwipsToPixels(rect.height)};
}

// Only ever enlarges the label; anchor names the part that stays in place when the width grows.
void FitLabelToCaption(QLabel& label, Anchor anchor) {
    const QFontMetrics metrics(label.font());
    const QString& caption = label.text();
    const QMargins margins = label.contentsMargins();
    // Glyphs can reach past their advance width, so the wider of the two measures is taken.
    const QSize needed(
        std::max(metrics.horizontalAdvance(caption), metrics.boundingRect(caption).width()) +
            margins.left() + margins.right(),
        metrics.height() + margins.top() + margins.bottom());
    QRect geometry = label.geometry();
    const int extraWidth = needed.width() - geometry.width();
    if (extraWidth > 0) {
        switch (anchor) {
            case Anchor::Left:
                geometry.setWidth(needed.width());
                break;
            case Anchor::Right:
                // QRect::setLeft keeps the right edge, so this widens the rectangle as well as
                // moving it.
                geometry.setLeft(geometry.left() - extraWidth);
                break;
            case Anchor::Centre:
                // setLeft already widens by half the extra, and setWidth then brings the width to
                // the full need. With 5 extra pixels the left edge moves 2 and the right edge 3.
                // In the reverse order the label would end up too wide.
                geometry.setLeft(geometry.left() - extraWidth / 2);
                geometry.setWidth(needed.width());
                break;
        }
    }
    geometry.setHeight(std::max(geometry.height(), needed.height()));
    label.setGeometry(geometry);
}

void KeepLabelLeftOf(QLabel& label, int x) {
    // QRect::right() is the last pixel inside, hence the + 1: a label at x 10 with width 50 has
    // right() 59 and ends at 60.
    const int overlap = label.geometry().right() + 1 + kCaptionGap - x;
    if (overlap > 0) {
        label.move(label.x() - overlap, label.y());
    }
}

void FitButtonToCaption(QAbstractButton& button) {
    const int needed = button.sizeHint().width();
    if (needed > button.width()) {
        button.resize(needed, button.height());
    }
}

// As QLineEdit places its text: centred in the style's contents rectangle, rounding down.
int TextBaseline(const QLineEdit& box) {
    // QLineEdit::initStyleOption is protected, so the fields the style needs are filled in here.
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = box.contentsRect();
    option.lineWidth =
        box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents = box.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &box)
                               .marginsRemoved(box.textMargins());
    const QFontMetrics metrics = box.fontMetrics();
    // An odd leftover puts its extra pixel above the text: 14 pixels of text in 17 start (3 + 1) /
    // 2 = 2 down.
    const int lineTop = contents.y() + (contents.height() - metrics.height() + 1) / 2;
    // Counted from the parent's top, as AlignCaptionBaseline expects; label and box must therefore
    // share a parent.
    return box.y() + lineTop + metrics.ascent();
}

// The first line starts one document margin below the top of the box's viewport.
int TextBaseline(const QPlainTextEdit& box) {
    const int documentMargin = static_cast<int>(std::lround(box.document()->documentMargin()));
    return box.y() + box.frameWidth() + documentMargin + box.fontMetrics().ascent();
}

void AlignCaptionBaseline(QLabel& label, int baseline) {
    QMargins margins = label.contentsMargins();
    // Holds for text aligned to the label's top. With y 100, no top margin and ascent 11 the
    // baseline is 111, so a wanted 114 gives a shift of 3.
    const int shift = baseline - (label.y() + margins.top() + label.fontMetrics().ascent());
    if (shift >= 0) {
        // Downwards the top margin grows and the label stays where it is; upwards the whole label
        // moves, so the margin is not made smaller.
        margins.setTop(margins.top() + shift);
        label.setContentsMargins(margins);
    } else {
        label.move(label.x(), label.y() + shift);
    }
    // Counts the margin just enlarged, or the lowered text could be cut off at the bottom.
    const int needed = margins.top() + label.fontMetrics().height() + margins.bottom();
    label.resize(label.width(), std::max(label.height(), needed));
}

// Only the installed ones of the wanted families: Qt asks fontconfig to match every family of a
// font that the font database does not hold, for every font made from it, and the form makes
// dozens. Found once; the database does not change while the window is built.
const QStringList& InstalledFormFamilies() {
    // The first call needs a running QGuiApplication, since it asks the font database.
    static const QStringList families = [] {
        const QStringList installed = QFontDatabase::families();
        QStringList wanted = QStringList{QStringLiteral("MS Sans Serif")} + FallbackFamilies();
        // Removing in place keeps the order of preference.
        wanted.removeIf([&](const QString& family) { return !installed.contains(family); });
        // With none installed the fallback names stay, so the font still has families for Qt to
        // find a substitute for.
        return wanted.isEmpty() ? FallbackFamilies() : wanted;
    }();
    return families;
}

QFont FormFont() {
    return SansFont(InstalledFormFamilies());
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
    palette.setColor(QPalette::Window, QColor::fromRgb(kTopBarGrey));
    palette.setColor(QPalette::WindowText, QColor::fromRgb(kTopBarText));
    widget.setPalette(palette);
    widget.setBackgroundRole(QPalette::Window);
    // Without this a plain child widget does not paint its background, and the grey would not
    // show.
    widget.setAutoFillBackground(true);
}

void PaintOptionOnTopBar(QAbstractButton& option) {
    // Must come before the palette is read below; a copy taken earlier would put the old window
    // colours back.
    PaintTopBarGrey(option);
    QPalette palette = option.palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor::fromRgb(kTopBarText));
    option.setPalette(palette);
}

bool IsWindowLevel(std::string_view name) {
    return std::any_of(kWindowLevelControls.begin(), kWindowLevelControls.end(),
                       [name](const WindowLevelControl& control) { return control.name == name; });
}

// Fills the left column from the top, then the right, with indexInGroup counted from 0 and results
// in twips. Rows start at 1, which leaves one pitch free at the top of the frame. With
// leftColumnRows 5, index 7 goes right into row 7 - 5 + 1 = 3: x 2520, y 720, label at 2760.
BoxPlacement PlaceRequestedDataBox(const GroupFramePlacement& frame, int indexInGroup) {
    const bool leftColumn = indexInGroup < frame.leftColumnRows;
    const int row = leftColumn ? indexInGroup + 1 : indexInGroup - frame.leftColumnRows + 1;
    const int x = leftColumn ? kLeftColumnX : kRightColumnX;
    const int y = kRowPitch * row;
    return {{x, y, kBoxSize, kBoxSize}, x + kLabelGap, y};
}

}  // namespace qevxml
