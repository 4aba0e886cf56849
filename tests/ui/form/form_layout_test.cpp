// The control tree against the window's layout, and what it looks like.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "form_test_support.h"
#include "ui/form/caption_frame.h"
#include "ui/form/form_layout.h"

namespace qevxml::testing {
namespace {

// Holds the real window to a hand-written table of its controls, then checks what a table of boxes
// can't show: stacking, clipped captions, fonts, colours, tool tips, screen-reader names and mouse
// clicks. The table gives positions in twips, which Px turns into pixels before they are compared
// with widget geometry. The fixture adds a search for the window's frames that also checks the set
// found against the table, so tests that loop over its result cover exactly the listed frames.
// Expected boxes are relative to a control's parent, as QWidget::geometry() is, so a control in
// the wrong parent fails even where it looks right.
int Px(int twips) {
    // The division is done in floating point so that the result rounds instead of being cut: the
    // 550 twips of Frame10's height are 36.67 pixels and become 37, where integer division would
    // give 36. Negative positions work too, so Frame12's y of -120 becomes -8.
    return static_cast<int>(std::lround(twips / 15.0));
}

// How a control may differ from its box in the layout: captions that need more room grow, keeping
// the anchored edge.
enum class Fit { Exact, GrowsRight, GrowsLeft, GrowsBothSides, ShiftsLeft };

// One row of the table. Only the fit decides how strictly the box is compared; name, parent,
// caption, top edge and least height are checked for every row.
struct ExpectedControl {
    // The widget's object name. Frames() takes each row whose name starts with "Frame" for a
    // frame, so no other kind of control may be listed under such a name.
    const char* name;
    const char* parent;  // "" for the window itself
    // Twips, relative to the parent's top left corner. A y below zero puts the control's top above
    // its parent's edge, as for Frame12. A width of 0 sets no lower bound, for labels whose width
    // comes from their caption alone.
    int x, y, width, height;
    // Empty for boxes, which have no caption, and also for check boxes, whose wording stands in a
    // separate label.
    const char* caption;
    Fit fit;
};

// Copied out from the layout in twips, not read back from the code's tables.
const ExpectedControl kExpectedLayout[] = {
    // Every frame.
    {"Frame12", "", 0, -120, 10335, 735, "", Fit::Exact},
    {"Frame4", "", 0, 600, 10335, 11535, "QEVXMLRequest", Fit::Exact},
    {"Frame1", "Frame4", 240, 360, 4215, 1335, "Identification", Fit::Exact},
    {"Frame3", "Frame4", 240, 1800, 4455, 8415, "QEVRecords", Fit::Exact},
    {"Frame2", "Frame3", 120, 240, 3975, 975, "DateTime", Fit::Exact},
    {"Frame13", "Frame3", 120, 1320, 3975, 675, "CurrentRegistrationStatus", Fit::Exact},
    {"Frame5", "Frame4", 4800, 240, 5295, 11055, "RequestedData", Fit::Exact},
    {"Frame6", "Frame5", 240, 240, 4815, 855, "GeneralInfo", Fit::Exact},
    {"Frame7", "Frame5", 240, 1200, 4815, 1335, "CorporateInfo", Fit::Exact},
    {"Frame8", "Frame5", 240, 2640, 4815, 1335, "GoodsAndServices", Fit::Exact},
    {"Frame9", "Frame5", 240, 4080, 4815, 855, "FinancialInfo", Fit::Exact},
    {"Frame11", "Frame5", 240, 5040, 4815, 3255, "POC", Fit::Exact},
    {"Frame10", "Frame5", 240, 8400, 4815, 550, "EDIDetails", Fit::Exact},
    {"Frame14", "Frame5", 240, 9120, 4815, 855, "DunAndBradstreetLinkage", Fit::Exact},
    {"Frame15", "", 5040, 10920, 4815, 735, "DunAndBradstreetMonitoring", Fit::Exact},
    // The top bar.
    {"Command3", "Frame12", 120, 120, 1095, 240, "Clear Values", Fit::Exact},
    {"Command4", "Frame12", 120, 420, 1095, 240, "Exit", Fit::Exact},
    {"Command1", "Frame12", 1320, 160, 2175, 240, "Display QEVXMLRequest", Fit::Exact},
    {"Command2", "Frame12", 1320, 440, 2175, 240, "HTTPS POST to QEVXML", Fit::Exact},
    {"rdoNotepad", "Frame12", 3600, 160, 1695, 255, "Output to Notepad", Fit::GrowsRight},
    {"rdoIE", "Frame12", 3600, 420, 1215, 255, "Output to IE", Fit::GrowsRight},
    // Wider than the room before the URL box: it moves left to keep clear of the box.
    {"Label42", "Frame12", 5400, 300, 1095, 255, "QEVXML URL:", Fit::ShiftsLeft},
    {"txtURL", "Frame12", 6480, 240, 3735, 315, "", Fit::Exact},
    // The left column.
    {"Label1", "Frame1", 600, 240, 735, 255, "UserID:", Fit::GrowsLeft},
    {"txtUserID", "Frame1", 1440, 240, 2055, 285, "", Fit::Exact},
    {"Label2", "Frame1", 600, 600, 735, 255, "Password:", Fit::GrowsLeft},
    {"txtPassword", "Frame1", 1440, 600, 2055, 285, "", Fit::Exact},
    {"Label3", "Frame1", 120, 960, 1215, 255, "ProductRequest:", Fit::GrowsLeft},
    {"txtProductRequest", "Frame1", 1440, 960, 2055, 285, "", Fit::Exact},
    {"Label4", "Frame2", 120, 240, 1095, 255, "StartDateTime:", Fit::GrowsLeft},
    {"txtStartDateTime", "Frame2", 1320, 240, 2535, 285, "", Fit::Exact},
    {"Label5", "Frame2", 120, 600, 1095, 255, "EndDateTime:", Fit::GrowsLeft},
    {"txtEndDateTime", "Frame2", 1320, 600, 2535, 285, "", Fit::Exact},
    {"cboCurrentRegStatus", "Frame13", 480, 240, 3015, 315, "", Fit::Exact},
    {"Label6", "Frame3", 1560, 2040, 1095, 255, "DUNS", Fit::GrowsBothSides},
    {"txtDUNS", "Frame3", 1080, 2280, 2055, 1215, "", Fit::Exact},
    {"Label7", "Frame3", 1560, 3600, 1095, 255, "CAGE", Fit::GrowsBothSides},
    {"txtCAGE", "Frame3", 1080, 3840, 2055, 1215, "", Fit::Exact},
    {"Label8", "Frame3", 1320, 5160, 1575, 195, "SocialSecurityNumber", Fit::GrowsBothSides},
    {"txtSSN", "Frame3", 1080, 5400, 2055, 1215, "", Fit::Exact},
    {"Label9", "Frame3", 1020, 6840, 2175, 195, "TaxpayerIdentificationNumber",
     Fit::GrowsBothSides},
    {"txtTIN", "Frame3", 1080, 7080, 2055, 1215, "", Fit::Exact},
    // A box in each column of each group, and the window-level box.
    {"chkBasicInfo", "Frame6", 240, 240, 255, 255, "", Fit::Exact},
    {"chkPhysicalAddress", "Frame6", 240, 480, 255, 255, "", Fit::Exact},
    {"chkMailingAddress", "Frame6", 2520, 240, 255, 255, "", Fit::Exact},
    {"chkBusinessType", "Frame7", 240, 240, 255, 255, "", Fit::Exact},
    {"chkSBACertification", "", 5280, 2520, 255, 255, "", Fit::Exact},
    {"chkPartyPerformingCertPOC", "Frame7", 240, 960, 255, 255, "", Fit::Exact},
    {"chkNAICS", "Frame8", 240, 240, 255, 255, "", Fit::Exact},
    {"chkPSC", "Frame8", 240, 960, 255, 255, "", Fit::Exact},
    {"chkEFT", "Frame9", 240, 240, 255, 255, "", Fit::Exact},
    {"chkAccountReceivePOC", "Frame9", 2520, 480, 255, 255, "", Fit::Exact},
    {"chkQEVPOC", "Frame11", 240, 240, 255, 255, "", Fit::Exact},
    {"chkMPIN", "Frame11", 240, 2880, 255, 255, "", Fit::Exact},
    {"chkEDIinfo", "Frame10", 240, 240, 255, 255, "", Fit::Exact},
    {"chkEDIPOC", "Frame10", 2520, 240, 255, 255, "", Fit::Exact},
    {"chkGlobalUltimate", "Frame14", 240, 480, 255, 255, "", Fit::Exact},
    {"chkDomesticUltimate", "Frame14", 2520, 240, 255, 255, "", Fit::Exact},
    {"chkDNBMonitoring", "Frame15", 240, 240, 255, 255, "", Fit::Exact},
    // Their labels: as wide as the caption needs.
    {"Label10", "Frame6", 480, 240, 0, 255, "BasicInfo", Fit::GrowsRight},
    {"Label12", "Frame6", 2760, 240, 0, 255, "MailingAddress", Fit::GrowsRight},
    {"Label45", "Frame7", 480, 480, 0, 255, "SmallBusinessAdministrationCertification",
     Fit::GrowsRight},
    {"Label17", "Frame8", 480, 240, 0, 255, "NorthAmericanIndustryClassificationSystem",
     Fit::GrowsRight},
    {"Label24", "Frame9", 2760, 480, 0, 255, "AccountsReceivablePOC", Fit::GrowsRight},
    {"Label38", "Frame11", 480, 2880, 0, 255, "MarketingPersonalIdentificationNumber",
     Fit::GrowsRight},
    {"Label26", "Frame10", 2760, 240, 0, 255, "EDIPOC", Fit::GrowsRight},
    {"Label39", "Frame14", 2760, 240, 0, 255, "DomesticUltimatePOC", Fit::GrowsRight},
    {"Label43", "Frame15", 480, 240, 0, 255, "DunAndBradstreetMonitoring", Fit::GrowsRight},
};

// Reads the caption through whichever base class holds it: a frame's title, a label's text, or the
// text of a push button, check box or option button. qobject_cast gives null for the wrong class,
// so the tests fall through in turn.
QString CaptionOf(const QWidget* widget) {
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
        return frame->title();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    // Line edits, text boxes and the combo box end here. A null QString compares equal to the
    // empty caption in their rows.
    return {};
}

// Adds the frame lookup to FormTest, which supplies the window, Form(), Find() and Click() used
// below.
class FormLayoutTest : public FormTest {
  protected:
    // The window's frames, each found as a CaptionFrame: exactly the frames of the layout.
    QList<CaptionFrame*> Frames() const {
        // findChildren searches the whole tree by default, so frames nested in other frames are
        // found as well as those directly in the window.
        const QList<CaptionFrame*> frames = Form().findChildren<CaptionFrame*>();
        QStringList found;
        for (const CaptionFrame* frame : frames) {
            found << frame->objectName();
        }
        QStringList expected;
        for (const ExpectedControl& control : kExpectedLayout) {
            if (qstrncmp(control.name, "Frame", 5) == 0) {
                expected << QString::fromLatin1(control.name);
            }
        }
        // One list is in tree order and the other in table order, so both are sorted before they
        // are compared. Duplicates stay in, so a frame that exists twice makes the lists differ.
        found.sort();
        expected.sort();
        // GoogleTest's ASSERT macros can't be used in a function that returns a value. After a
        // mismatch the test is marked as failed, but the caller still goes through the frames that
        // were found.
        EXPECT_EQ(found, expected);
        return frames;
    }
};

// Walks the table once and compares each control's parent, caption and geometry with its row. A
// new or moved control needs its row changed by hand, since the expected values are kept apart
// from the form's own tables.
TEST_F(FormLayoutTest, ControlTreeFollowsTheLayout) {
    EXPECT_EQ(Form().windowTitle(), "QEVXMLRequest - Example XML Tool v2.07");
    EXPECT_EQ(window_->windowTitle(), Form().windowTitle());
    EXPECT_EQ(Form().size(), QSize(690, 815));

    for (const ExpectedControl& expected : kExpectedLayout) {
        // Adds the control's name to each failure below, as the checks are the same for every row.
        SCOPED_TRACE(expected.name);
        const QWidget* widget = Find<QWidget>(expected.name);
        // An ASSERT, because the lines that follow dereference the widget; a missing control ends
        // the whole test here.
        ASSERT_NE(widget, nullptr);
        // The table writes the window as an empty parent name, while the widget tree knows it by
        // its object name.
        const QString parent = expected.parent[0] == '\0' ? "RequestCreationForm" : expected.parent;
        EXPECT_EQ(widget->parentWidget()->objectName(), parent);
        EXPECT_EQ(CaptionOf(widget), QString::fromLatin1(expected.caption));

        const QRect box(Px(expected.x), Px(expected.y), Px(expected.width), Px(expected.height));
        const QRect geometry = widget->geometry();
        // The top edge is fixed and the height may not shrink, whatever the fit. Captions that
        // need more height can therefore only grow downwards.
        EXPECT_EQ(geometry.top(), box.top());
        EXPECT_GE(geometry.height(), box.height());
        switch (expected.fit) {
            case Fit::Exact:
                // Compares all four edges, so a control that is a single pixel too wide fails.
                EXPECT_EQ(geometry, box);
                break;
            case Fit::GrowsRight:
                EXPECT_EQ(geometry.left(), box.left());
                EXPECT_GE(geometry.width(), box.width());
                break;
            case Fit::GrowsLeft:
                // The right edge is the anchor, next to the box the label belongs to. Label1
                // starts at 40 and is 49 wide, so right() must stay 88 however far the label
                // reaches to the left. QRect counts its last pixel, hence 88 and not 89.
                EXPECT_EQ(geometry.right(), box.right());
                EXPECT_GE(geometry.width(), box.width());
                break;
            case Fit::ShiftsLeft:
                // Neither edge is pinned: the label may start further left than its box but not
                // further right, and may not be narrower. Label42 can start at 360 or before.
                EXPECT_LE(geometry.left(), box.left());
                EXPECT_GE(geometry.width(), box.width());
                break;
            case Fit::GrowsBothSides:
                // Centres are whole pixels, so one pixel of play is needed. Label8 is 105 wide
                // from 88, with its centre at 140; grown to 106 it has no middle pixel, and the
                // centre can come out as 139 or 140.
                EXPECT_NEAR(geometry.center().x(), box.center().x(), 1);
                EXPECT_GE(geometry.width(), box.width());
                break;
        }
    }
}

// Frame15 and chkSBACertification lie over Frame4 but are its siblings, not its children. Which of
// them is seen and gets the mouse depends on sibling order alone.
TEST_F(FormLayoutTest, WindowLevelChildrenStandInFrontOfFrame4) {
    // Qt keeps sibling widgets in stacking order in this list, with later entries in front.
    const QObjectList& children = Form().children();
    // indexOf gives -1 for a widget that isn't a direct child of the form. That is never greater
    // than Frame4's index, so a box moved into some frame fails too.
    const auto indexOf = [&](const char* name) { return children.indexOf(Find<QWidget>(name)); };
    EXPECT_GT(indexOf("Frame15"), indexOf("Frame4"));
    EXPECT_GT(indexOf("chkSBACertification"), indexOf("Frame4"));

    // So a click where the CorporateInfo frame shows its second row reaches the box.
    const QPoint secondRow =
        Find<QWidget>("Frame7")->mapTo(&Form(), QPoint(Px(240) + 8, Px(480) + 8));
    // childAt returns the topmost widget at the point. By the table, Frame7 starts at (336, 136)
    // in the form, so the point is (360, 176), the middle of the 17-pixel box that starts at (352,
    // 168).
    QWidget* hit = Form().childAt(secondRow);
    ASSERT_EQ(hit, Find<QWidget>("chkSBACertification"));
    // The click goes to the widget that was hit, and mouseClick expects a position in that
    // widget's own coordinates, so the point is mapped back from the form's.
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&Form(), secondRow));
    // The value has to reach entry 4 of the form's requested data; a box that is only drawn as
    // ticked would not be enough.
    EXPECT_EQ(Form().ReadFormValues().varRequestedData[4], kTicked);
}

// Measures each caption with the font its widget really has, so it also holds where a substitute
// font is wider than the one the layout was drawn for. Each kind of control has its own way of
// telling how much room the text gets.
TEST_F(FormLayoutTest, NoCaptionIsClipped) {
    for (const QLabel* label : Form().findChildren<QLabel*>()) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
        EXPECT_LE(metrics.height(), label->height());
        // A child widget is cut off at its parent's edges, so a label wide enough for its text
        // could still lose part of it if it grew past its frame.
        EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
    }
    for (const CaptionFrame* frame : Frames()) {
        SCOPED_TRACE(frame->objectName().toStdString());
        EXPECT_LE(frame->CaptionExtent(), frame->width());
    }
    for (const QPushButton* button : Form().findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        QStyleOptionButton option;
        // Fills the option with the button's present size, state and font, which the style needs
        // to work out the area left inside the border and margins. The button's full width would
        // be too generous a limit.
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), contents.width());
    }
    for (const QRadioButton* option : Form().findChildren<QRadioButton*>()) {
        SCOPED_TRACE(option->objectName().toStdString());
        // The size hint covers the circle and the gap as well as the caption, so the text's width
        // alone would not do here.
        EXPECT_LE(option->sizeHint().width(), option->width());
        // These options grow to the right while Label42 shifts to the left, so the two can meet.
        // In the layout rdoNotepad ends at 352 and Label42 starts at 360, which leaves only seven
        // pixels between them.
        EXPECT_LT(option->geometry().right(), Find<QWidget>("Label42")->x());
    }
}

// Tests the fitting function on a lone label, without the window, for each of the three anchors.
TEST(FitLabelToCaption, GrowsAwayFromItsAnchoredEdge) {
    const struct {
        Anchor anchor;
        bool keepsLeft;
        bool keepsRight;
    } cases[] = {
        {Anchor::Left, true, false},
        {Anchor::Right, false, true},
        {Anchor::Centre, false, false},
    };
    for (const auto& c : cases) {
        // A new label for each case, so that growth from one anchor doesn't carry over to the
        // next.
        QLabel label(QStringLiteral("TaxpayerIdentificationNumber"));
        // Too small for the caption both ways, so the label must grow in width and in height. Its
        // right edge is 119, the value the Right case has to keep.
        const QRect narrow(100, 50, 20, 5);
        label.setGeometry(narrow);
        FitLabelToCaption(label, c.anchor);
        const QRect grown = label.geometry();
        EXPECT_GE(grown.width(), label.fontMetrics().horizontalAdvance(label.text()));
        EXPECT_GE(grown.height(), label.fontMetrics().height());
        EXPECT_EQ(grown.top(), narrow.top());
        // Compares two truth values, so the edge that isn't anchored must move; merely allowing it
        // to move would let a wrong anchor pass. For Centre both edges have to move.
        EXPECT_EQ(grown.left() == narrow.left(), c.keepsLeft);
        EXPECT_EQ(grown.right() == narrow.right(), c.keepsRight);
        if (c.anchor == Anchor::Centre) {
            EXPECT_NEAR(grown.center().x(), narrow.center().x(), 1);
        }
    }
}

// Checks first the fonts and colours that widgets are set to, then the pixels that come out of
// them.
TEST_F(FormLayoutTest, FontsAndGrey) {
    for (const CaptionFrame* frame : Frames()) {
        EXPECT_TRUE(frame->font().bold()) << frame->objectName().toStdString();
    }
    // Qt hands a parent's font down to its children, so controls inside the bold frames would turn
    // bold as well unless they were given a font of their own. One control of each kind is tried.
    for (const char* name : {"Label10", "Label1", "txtUserID", "chkBasicInfo", "Command1"}) {
        const QFont font = Find<QWidget>(name)->font();
        EXPECT_FALSE(font.bold()) << name;
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25) << name;
    }
    // QFontInfo tells which font is really used, where QFont only tells which was asked for.
    // Either family is accepted, as the answer depends on the fonts installed.
    const QString formFamily = QFontInfo(Find<QWidget>("Label1")->font()).family();
    EXPECT_TRUE(formFamily == "MS Sans Serif" || formFamily == "Liberation Sans")
        << formFamily.toStdString();
    const QFont urlFont = Find<QWidget>("txtURL")->font();
    // This is the family asked for, so it holds on machines without Arial too. value(0) gives an
    // empty string for an empty list, which fails the check without reading past the end.
    EXPECT_EQ(urlFont.families().value(0), "Arial");
    EXPECT_FALSE(urlFont.bold());
    EXPECT_DOUBLE_EQ(urlFont.pointSizeF(), 8.25);

    const QColor grey(192, 192, 192);
    for (const char* name : {"Frame12", "rdoIE", "rdoNotepad", "Label42"}) {
        const QWidget* widget = Find<QWidget>(name);
        // A palette colour alone paints nothing for a plain child widget; the background is filled
        // only when this flag is set, so both are checked.
        EXPECT_TRUE(widget->autoFillBackground()) << name;
        EXPECT_EQ(widget->palette().color(QPalette::Window), grey) << name;
    }
    // Palettes are inherited like fonts, so this makes sure that the bar's grey stays out of the
    // frame below it.
    EXPECT_NE(Find<QWidget>("Frame4")->palette().color(QPalette::Window), grey);
    // The band that shows of the top bar, as drawn.
    const QImage picture = Form().grab().toImage();
    // The point is (683, 4). The URL box ends at x 680, so this is bare bar at the right-hand end.
    // The next point, (683, 67), lies below the bar and to the right of Frame5, on Frame4's own
    // background.
    EXPECT_EQ(picture.pixelColor(Px(10250), Px(60)), grey);
    EXPECT_NE(picture.pixelColor(Px(10250), Px(1000)), grey);
}

// Covers how the text boxes behave: masking, tool tips, scroll bars and text length.
TEST_F(FormLayoutTest, BoxesAndToolTips) {
    auto* password = Find<QLineEdit>("txtPassword");
    // displayText() is what the box shows and not what it stores. In password mode it has one mask
    // character for each character of the text, so the length is visible here.
    EXPECT_EQ(password->displayText(), "********");
    EXPECT_EQ(password->toolTip(), "(Example: MASTERXML)");
    EXPECT_EQ(Find<QWidget>("txtStartDateTime")->toolTip(), "(Example: 1999-03-23-12:20:46)");
    EXPECT_EQ(Find<QWidget>("txtEndDateTime")->toolTip(), "(Example: 1999-03-23-12:20:46)");
    // Tool tips belong to certain boxes only, so a few of the others are checked for having none.
    for (const char* name : {"txtUserID", "txtProductRequest", "txtDUNS", "txtURL"}) {
        EXPECT_TRUE(Find<QWidget>(name)->toolTip().isEmpty()) << name;
    }
    for (const char* name : {"txtDUNS", "txtCAGE", "txtSSN", "txtTIN", "txtURL"}) {
        const auto* box = Find<QPlainTextEdit>(name);
        EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << name;
        EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << name;
        EXPECT_FALSE(box->isReadOnly()) << name;
    }
    // No box limits its text; Qt's line edits would cut at 32767 characters.
    const QString longText(40000, u'1');
    Find<QLineEdit>("txtUserID")->setText(longText);
    // Read back through the form's values, so a limit in the widget or on the way to them would
    // show up.
    EXPECT_EQ(Form().ReadFormValues().varUserID.size(), 40000u);
}

// The names come from the accessibility interface, as a screen reader gets them. Boxes have no
// caption of their own, so each must take its name from the label or frame that describes it; the
// combo box goes by its frame's title.
TEST_F(FormLayoutTest, ScreenReadersCanNameEveryControl) {
    const auto nameOf = [&](const char* control) {
        return QAccessible::queryAccessibleInterface(Find<QWidget>(control))
            ->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf("chkBasicInfo"), "BasicInfo");
    EXPECT_EQ(nameOf("chkMPIN"), "MarketingPersonalIdentificationNumber");
    EXPECT_EQ(nameOf("chkSBACertification"), "SmallBusinessAdministrationCertification");
    EXPECT_EQ(nameOf("chkDNBMonitoring"), "DunAndBradstreetMonitoring");
    EXPECT_EQ(nameOf("txtUserID"), "UserID:");
    EXPECT_EQ(nameOf("txtPassword"), "Password:");
    EXPECT_EQ(nameOf("txtEndDateTime"), "EndDateTime:");
    EXPECT_EQ(nameOf("cboCurrentRegStatus"), "CurrentRegistrationStatus");
    EXPECT_EQ(nameOf("txtTIN"), "TaxpayerIdentificationNumber");
    EXPECT_EQ(nameOf("txtURL"), "QEVXML URL:");
    // Every box is named by the label that stands beside it.
    for (const RequestedDataItem& item : RequestedDataCatalogue) {
        // The length is passed along with the pointer, so the conversion doesn't depend on a
        // terminating zero.
        const QString box = QString::fromLatin1(item.box.data(), item.box.size());
        const QString label = QString::fromLatin1(item.labelName.data(), item.labelName.size());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(Form().findChild<QWidget*>(box))
                      ->text(QAccessible::Name),
                  Form().findChild<QLabel*>(label)->text())
            << box.toStdString();
        // The check box must have no text itself. This shows that its name comes from the label,
        // and that the wording isn't drawn twice.
        EXPECT_TRUE(Form().findChild<QCheckBox*>(box)->text().isEmpty());
    }
}

// Nested frames would otherwise take the caption of the frame around them.
TEST_F(FormLayoutTest, ScreenReadersNameEveryFrameByItsOwnCaption) {
    // Qt's query takes a non-const object, hence the cast; nothing is changed through it.
    const auto nameOf = [](const QWidget* frame) {
        return QAccessible::queryAccessibleInterface(const_cast<QWidget*>(frame))
            ->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(Find<QWidget>("Frame1")), "Identification");
    EXPECT_EQ(nameOf(Find<QWidget>("Frame2")), "DateTime");
    EXPECT_EQ(nameOf(Find<QWidget>("Frame13")), "CurrentRegistrationStatus");
    // The eight requested-data groups among them.
    for (const CaptionFrame* frame : Form().findChildren<CaptionFrame*>()) {
        // This holds for a frame without a title as well: Frame12 must have an empty name, not one
        // borrowed from elsewhere.
        EXPECT_EQ(nameOf(frame), frame->title()) << frame->objectName().toStdString();
        EXPECT_EQ(QAccessible::queryAccessibleInterface(const_cast<CaptionFrame*>(frame))->role(),
                  QAccessible::Grouping);
    }
}

// A label names its box but must neither tick it nor send the focus to it. The clicks on the box
// at the end are the counter-check.
TEST_F(FormLayoutTest, ClickingALabelDoesNothing) {
    auto* label = Find<QLabel>("Label10");
    // Puts the focus on a box that has nothing to do with either label, so any move of the focus
    // to a labelled control is noticed afterwards.
    Find<QWidget>("txtCAGE")->setFocus();
    QTest::mouseClick(label, Qt::LeftButton);
    // Label1 stands beside a text box, where a reaction would show as moved focus and not as a
    // tick.
    QTest::mouseClick(Find<QLabel>("Label1"), Qt::LeftButton);
    EXPECT_EQ(Form().ReadFormValues().varRequestedData[0], kUnticked);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("txtCAGE"));

    // Clicking the box itself does change entry 0, so the unticked value above was read from the
    // right place. The second click shows that it also goes back.
    Click("chkBasicInfo");
    EXPECT_EQ(Form().ReadFormValues().varRequestedData[0], kTicked);
    Click("chkBasicInfo");
    EXPECT_EQ(Form().ReadFormValues().varRequestedData[0], kUnticked);
}

}  // namespace
}  // namespace qevxml::testing
