// The window at start, what it reads back, and the keyboard's way through it.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "form_test_support.h"

namespace qevxml::testing {
namespace {

// Checks a newly opened form: its start values, the status list, how typed text is read back, the
// Tab order and the window's place on the screen. Each test gets its window from FormTest, acts on
// it by key events or setters, and compares ReadFormValues, the focus or the geometry with what is
// expected. For the Tab order, WalkWithTab records the stops as one string and Joined builds the
// expected string from kTabOrder in the same format. The text here ends in a line break, which the
// form is expected to give back as CR LF.
constexpr char kStartUrlText[] = "https://example.com/QEVXML/xml.asmx/QEVXML\r\n";

using FormStartTest = FormTest;

TEST_F(FormStartTest, StartValues) {
    // Compared as a whole, so the fields not set here are expected at their default values.
    RequestFormValues expected;
    expected.varUserID = "TESTUSER";
    expected.varPassword = "WOLFGRIN";
    expected.varProductRequest = "MASTERXML";
    EXPECT_EQ(Form().ReadFormValues(), expected);

    EXPECT_EQ(Form().UrlText(), kStartUrlText);
    // The line break at the end opens a second, empty block.
    EXPECT_EQ(Find<QPlainTextEdit>("txtURL")->document()->blockCount(), 2);
    EXPECT_TRUE(QUrl(QString::fromLatin1(kStartUrlText).trimmed()).host().endsWith("example.com"));

    EXPECT_TRUE(Find<QRadioButton>("rdoIE")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("rdoNotepad")->isChecked());
    EXPECT_EQ(Form().SelectedViewer(), OutputViewer::IE);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("txtUserID"));
}

TEST_F(FormStartTest, StatusListHoldsOnlyItsEntriesAndStartsWithNoneSelected) {
    auto* list = Find<QComboBox>("cboCurrentRegStatus");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), "");
    EXPECT_EQ(list->itemText(1), "ACTIVE");
    EXPECT_EQ(list->itemText(2), "EXPIRED");
    EXPECT_EQ(list->itemText(3), "DELETED");
    // No selection and the empty entry at index 0 both read as an empty text; just the index tells
    // them apart.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), "");
    EXPECT_FALSE(list->isEditable());

    list->setFocus();
    // No entry begins with X, Y or Z, so the keys must neither select an entry nor add one.
    QTest::keyClicks(list, "XYZ");
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(Form().ReadFormValues().varCurrentRegStatus, "");

    const struct {
        int index;
        // The empty entry comes after EXPIRED, to show that a chosen status can be taken back.
        const char* status;
    } choices[] = {{2, "EXPIRED"}, {0, ""}, {3, "DELETED"}};
    for (const auto& choice : choices) {
        list->setCurrentIndex(choice.index);
        EXPECT_EQ(Form().ReadFormValues().varCurrentRegStatus, choice.status);
    }
}

TEST_F(FormStartTest, TextIsReadAsTyped) {
    // The keys go in after the start text MASTERXML, and the blanks on both sides have to survive.
    QTest::keyClicks(Find<QWidget>("txtProductRequest"), " masterxml ");
    auto* duns = Find<QPlainTextEdit>("txtDUNS");
    duns->setFocus();
    QTest::keyClicks(duns, QStringLiteral("123456789 "));
    QTest::keyClick(duns, Qt::Key_Return);
    TypeText(duns, QStringLiteral("98765\u00A04321"));
    QTest::keyClick(duns, Qt::Key_Return);
    QTest::keyClicks(duns, QStringLiteral("1234"));
    // Tab must leave the box; if it were typed into it, the DUNS text below would end in a tab.
    QTest::keyClick(duns, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("txtCAGE"));

    const RequestFormValues values = Form().ReadFormValues();
    EXPECT_EQ(values.varProductRequest, "MASTERXML masterxml ");
    // Lines are joined by CR LF, and U+00A0 stays C2 A0, although Qt's toPlainText would make it a
    // plain blank. The literal is split after \xA0 because the digits that follow would be read as
    // part of the escape.
    EXPECT_EQ(values.varDUNS,
              "123456789 \r\n98765\xC2\xA0"
              "4321\r\n1234");
    EXPECT_EQ(values.varCAGE, "");

    // The password as typed, not its mask.
    auto* password = Find<QLineEdit>("txtPassword");
    password->clear();
    TypeText(password, QStringLiteral("p\u00E4ss w"));
    EXPECT_EQ(Form().ReadFormValues().varPassword, "p\xC3\xA4ss w");
    // Six characters give six mask signs, though the text takes seven bytes in UTF-8.
    EXPECT_EQ(password->displayText(), "******");
}

TEST_F(FormStartTest, DefaultPasswordIsThePasswordBoxStartText) {
    // The fixture has already opened a window with its own password, so that one goes first.
    window_.reset();
    Open(QStringLiteral("S3cr*t"));
    EXPECT_EQ(Form().ReadFormValues().varPassword, "S3cr*t");
    EXPECT_EQ(Find<QLineEdit>("txtPassword")->displayText(), "******");
    EXPECT_EQ(Find<QLineEdit>("txtPassword")->toolTip(), "(Example: MASTERXML)");
}

// Object names in the order Tab reaches them. The radio buttons are one stop, at the checked
// button, so rdoNotepad is absent. txtUserID stands at both ends, which proves that the walk
// closes into a ring.
const std::vector<std::string> kTabOrder = {
    "txtUserID", "txtPassword", "txtProductRequest", "txtStartDateTime", "txtEndDateTime",
    "cboCurrentRegStatus", "txtDUNS", "txtCAGE", "txtSSN", "txtTIN",
    // Frame6, Frame7, Frame8, Frame9, Frame11, Frame10, Frame14: left column, then right.
    "chkBasicInfo", "chkPhysicalAddress", "chkMailingAddress", "chkBusinessType",
    "chkSoleProprietorshipPOC", "chkPartyPerformingCertPOC", "chkNAICS", "chkSIC", "chkFSC",
    "chkPSC", "chkEFT", "chkACH", "chkRemittanceInfo", "chkAccountReceivePOC", "chkQEVPOC",
    "chkQEVAltPOC", "chkGovtBusPOC", "chkGovtBusAltPOC", "chkPastPerformPOC",
    "chkPastPerformAltPOC", "chkElecBusPOC", "chkElecBusAltPOC", "chkPrevBusName", "chkGovtParent",
    "chkCorporatePOC", "chkMPIN", "chkEDIinfo", "chkEDIPOC", "chkHeadquartersParent",
    "chkGlobalUltimate", "chkDomesticUltimate", "Command3", "Command4", "Command1", "Command2",
    "rdoIE", "txtURL", "chkDNBMonitoring", "chkSBACertification",
    // and round again.
    "txtUserID"};

// The stops, joined with blanks so that a failure shows them all.
std::string WalkWithTab(const QWidget& scrollArea, std::size_t stops) {
    std::vector<std::string> visited;
    for (std::size_t i = 0; i < stops; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr) {
            // Lost focus ends the walk early; the shorter string then fails the caller's
            // comparison.
            break;
        }
        visited.push_back(focus->objectName().toStdString());
        // On a screen shorter than the window, the stop is scrolled into view.
        const QRect shown(focus->mapTo(&scrollArea, QPoint(0, 0)), focus->size());
        // The whole control has to lie inside the viewport, so one cut off at an edge fails. The
        // walk goes on after a failure.
        EXPECT_TRUE(scrollArea.rect().contains(shown)) << visited.back();
        // No Tab follows the last stop, so the focus stays there for the caller: n stops take n -
        // 1 key presses.
        if (i + 1 < stops) {
            QTest::keyClick(focus, Qt::Key_Tab);
        }
    }
    std::string joined;
    for (const std::string& name : visited) {
        joined += name + " ";
    }
    return joined;
}

// Leaves a blank after the last name too, as WalkWithTab does; the two strings could not match
// otherwise.
std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += name + " ";
    }
    return joined;
}

TEST_F(FormStartTest, TabVisitsEveryControlInOrder) {
    EXPECT_EQ(WalkWithTab(*window_->viewport(), kTabOrder.size()), Joined(kTabOrder));

    Click("rdoNotepad");
    // The walk starts wherever the focus is, so it has to return to the first stop after the
    // click.
    Find<QWidget>("txtUserID")->setFocus();
    std::vector<std::string> withNotepad = kTabOrder;
    // Checking the other button moves the group's single stop to it; its place in the order stays
    // the same.
    std::replace(withNotepad.begin(), withNotepad.end(), std::string("rdoIE"),
                 std::string("rdoNotepad"));
    EXPECT_EQ(WalkWithTab(*window_->viewport(), kTabOrder.size()), Joined(withNotepad));

    // The walk ended on txtUserID, so one step back must wrap to the last control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("chkSBACertification"));
}

TEST_F(FormStartTest, WindowIsCentredAndFitsItsScreen) {
    const QRect available = window_->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window_->geometry()));
    // One pixel of tolerance: halving an odd difference between the widths cannot be exact in
    // whole pixels.
    EXPECT_NEAR(window_->geometry().center().x(), available.center().x(), 1);
    EXPECT_NEAR(window_->geometry().center().y(), available.center().y(), 1);

    // The form shows whole, or scrolls down to its foot where the screen is too short.
    const QScrollBar* bar = window_->verticalScrollBar();
    if (bar->maximum() == 0) {
        EXPECT_EQ(window_->viewport()->size(), Form().size());
    } else {
        // A bar's maximum is the form's height less the visible height: a form of 900 in a
        // viewport of 700 gives 200, and 200 + 700 is 900 again.
        EXPECT_EQ(bar->maximum() + window_->viewport()->height(), Form().height());
    }
    // The form must fit in width even where the vertical bar takes some of it.
    EXPECT_EQ(window_->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
}  // namespace qevxml::testing
