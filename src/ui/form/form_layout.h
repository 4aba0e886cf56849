// Geometry, fonts and colours of the window: twips in, logical pixels out.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <array>
#include <string_view>

#include "request/request_values.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qevxml {

// A control's place in its container, in twips (15 twips make one logical pixel).
struct TwipRect {
    int x;
    int y;
    int width;
    int height;
};

int TwipsToPixels(int twips);
QRect ToPixels(const TwipRect& rect);

// The edge a caption keeps when it needs more room than its box was given.
enum class Anchor { Left, Centre, Right };

// Fixed widths were measured for a narrow bitmap font: grows the label (keeping the anchored
// edge, and its top) until its caption and its margins fit.
void FitLabelToCaption(QLabel& label, Anchor anchor);

// Moves a label left, if need be, so that it ends at least kCaptionGap pixels before x.
void KeepLabelLeftOf(QLabel& label, int x);

// Pixels kept clear between a caption and the next control.
inline constexpr int kCaptionGap = 2;

// Grows an option button or check box rightwards until its caption fits.
void FitButtonToCaption(QAbstractButton& button);

// Where the first line of text of a box stands, in its parent's coordinates.
int TextBaseline(const QLineEdit& box);
int TextBaseline(const QPlainTextEdit& box);

// Puts a top-aligned label's text on the given baseline (in its parent's coordinates), by a top
// margin or, where the text already stands lower, by moving the label up.
void AlignCaptionBaseline(QLabel& label, int baseline);

// 8.25 pt sans serif; frame captions bold; the URL box in Arial or its metric twin.
QFont FormFont();
QFont FrameCaptionFont();
QFont UrlFont();

// The light grey of the top bar and of what stands on it, with black text on it whatever the
// user's palette (a contrast of 11.6:1). The option buttons' circles keep the light look too,
// so that they never show as dark patches on the grey.
inline constexpr QRgb kTopBarGrey = 0xFFC0C0C0;
inline constexpr QRgb kTopBarText = 0xFF000000;
void PaintTopBarGrey(QWidget& widget);
void PaintOptionOnTopBar(QAbstractButton& option);

// Where a group's frame stands and how many of its boxes go down the left column.
struct GroupFramePlacement {
    RequestedDataGroup group;
    const char* frameName;
    TwipRect rect;       // in Frame5, where it shows
    int leftColumnRows;  // the rest go down the right column
};

inline constexpr std::array<GroupFramePlacement, 8> kGroupFramePlacements = {{
    {RequestedDataGroup::GeneralInfo, "Frame6", {240, 240, 4815, 855}, 2},
    {RequestedDataGroup::CorporateInfo, "Frame7", {240, 1200, 4815, 1335}, 4},
    {RequestedDataGroup::GoodsAndServices, "Frame8", {240, 2640, 4815, 1335}, 4},
    {RequestedDataGroup::FinancialInfo, "Frame9", {240, 4080, 4815, 855}, 2},
    {RequestedDataGroup::POC, "Frame11", {240, 5040, 4815, 3255}, 12},
    {RequestedDataGroup::EDIDetails, "Frame10", {240, 8400, 4815, 550}, 1},
    {RequestedDataGroup::DunAndBradstreetLinkage, "Frame14", {240, 9120, 4815, 855}, 2},
    {RequestedDataGroup::Ungrouped, "Frame15", {240, 10080, 4815, 735}, 1},
}};

// What stands on the window itself, in front of Frame4, although it shows inside Frame5: a
// group frame with its boxes, or a single check box in its group's frame.
//
// Their check boxes are the last stops of the Tab order. The run through the requested data
// goes frame by frame inside Frame5, and these stand in none of its frames, so it passes them
// by; they are reached after the URL box instead, as the window has always had them, in the
// order of `lastInTabOrder`. A control's row here is its only mention: a box moved back into
// its frame loses its row and joins the run, never both.
struct WindowLevelControl {
    std::string_view name;
    int lastInTabOrder;  // 1 is the first stop after the URL box
};

inline constexpr std::array<WindowLevelControl, 2> kWindowLevelControls = {{
    {"chkSBACertification", 2},
    {"Frame15", 1},
}};

bool IsWindowLevel(std::string_view name);

// The place of the box of the index-th item (0-based) of a group in its frame, and the
// top-left corner of its label (whose width follows its caption).
struct BoxPlacement {
    TwipRect box;
    int labelX;
    int labelY;
};
BoxPlacement PlaceRequestedDataBox(const GroupFramePlacement& frame, int indexInGroup);

inline constexpr int kBoxLabelHeight = 255;

}  // namespace qevxml
