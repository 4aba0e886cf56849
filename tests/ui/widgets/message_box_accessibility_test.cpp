// The message box as a screen reader meets it: an alert whose report and details it reads
// through the accessible text interface, by range, line, word and character.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <string>

#include "form_test_support.h"
#include "output/post_page.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_lines_accessible.h"
#include "ui/widgets/text_lines_view.h"

namespace qevxml::testing {
namespace {

// Text 0 is the report and text 1 the details, in the order of the children of the view's
// interface. The result is null if the view has no accessible interface.
QAccessibleInterface* Part(const MessageBoxDialog& box, int text) {
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(box.TextView());
    return view != nullptr ? view->child(text) : nullptr;
}

// Needs a part with a text interface; the range from 0 to the character count takes in every
// character.
QString WholeText(QAccessibleInterface* part) {
    QAccessibleTextInterface* text = part->textInterface();
    return text->text(0, text->characterCount());
}

// The toolkit's own boundary rules over the whole text, to hold the view's answers against.
class WholeTextReference : public QAccessibleTextInterface {
  public:
    // Only text and characterCount give real answers, because the toolkit's default before, at and
    // after functions are built on those two. The other overrides are stubs that the abstract
    // interface requires.
    explicit WholeTextReference(QString text) : text_(std::move(text)) {}
    // The end offset is not part of the range, so the length is the difference of the two.
    QString text(int startOffset, int endOffset) const override {
        return text_.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(text_.size()); }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int*, int*) const override { return {}; }

  private:
    QString text_;
};

// Searches through the parts of a box as a screen reader walks its tree.
QAccessibleInterface* FindByName(QAccessibleInterface* from, const QString& name) {
    // The name alone is not enough: an element with the same name but no readable text is passed
    // over and its children are searched instead.
    if (from->text(QAccessible::Name) == name && from->textInterface() != nullptr) {
        return from;
    }
    // Goes depth first, so of several matches the first in tree order wins.
    for (int child = 0; child < from->childCount(); ++child) {
        if (QAccessibleInterface* found = FindByName(from->child(child), name)) {
            return found;
        }
    }
    return nullptr;
}

TEST(MessageBoxAccessibility, IsAnAlertWithTheReportAndWhereAsTexts) {
    MessageBoxDialog box("**One\r\n**Zo\xC3\xAB two\r\n",
                         "DUNS box, line 1\r\nCAGE box, line 2\r\n");
    box.show();
    // The character positions checked at the end are screen coordinates, which need a window that
    // is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), "QEVXMLRequest");

    QAccessibleInterface* report = FindByName(alert, QStringLiteral("Report"));
    QAccessibleInterface* where = FindByName(alert, QStringLiteral("Where"));
    ASSERT_NE(report, nullptr);
    ASSERT_NE(where, nullptr);
    // Compares pointers: the walk through the tree and the direct question to the view must reach
    // the same interface object, not two alike.
    EXPECT_EQ(report, Part(box, 0));
    EXPECT_EQ(report->parent()->indexOfChild(report), 0);
    EXPECT_EQ(report->role(), QAccessible::StaticText);
    EXPECT_TRUE(report->state().readOnly);
    EXPECT_TRUE(report->state().multiLine);
    // The CR LF between lines is read as one line feed, and the CR LF at the very end is not read
    // at all.
    EXPECT_EQ(WholeText(report), QStringLiteral("**One\n**Zo\u00EB two"));
    // Five characters in the first line, one line feed and nine in the second make 15; the letter
    // with the diaeresis counts once although it takes two bytes in UTF-8.
    EXPECT_EQ(report->textInterface()->characterCount(), 15);
    EXPECT_EQ(WholeText(where), "DUNS box, line 1\nCAGE box, line 2");
    // Offsets 3 and 4 are the end of "One", 5 is the line feed, and 6 and 7 are the asterisks of
    // the next line.
    EXPECT_EQ(report->textInterface()->text(3, 8), "ne\n**");

    int start = 0;
    int end = 0;
    EXPECT_EQ(where->textInterface()->textAtOffset(20, QAccessible::LineBoundary, &start, &end),
              "CAGE box, line 2");
    EXPECT_EQ(start, 17);
    EXPECT_EQ(end, 33);
    // A line that another follows comes with its line feed; the last line, read above, has none.
    EXPECT_EQ(where->textInterface()->textBeforeOffset(20, QAccessible::LineBoundary, &start, &end),
              "DUNS box, line 1\n");
    // Offset 9 is the second letter of the word: the second line starts at 6, two asterisks
    // follow, and the word begins at 8.
    EXPECT_EQ(report->textInterface()->textAtOffset(9, QAccessible::WordBoundary, &start, &end),
              QStringLiteral("Zo\u00EB"));

    // On screen, a character's place leads back to it.
    const QRect character = report->textInterface()->characterRect(9);
    EXPECT_FALSE(character.isEmpty());
    EXPECT_TRUE(report->rect().contains(character));
    // Goes from offset to rectangle and back through the rectangle's centre, which keeps clear of
    // the edges shared with neighbouring characters.
    EXPECT_EQ(report->textInterface()->offsetAtPoint(character.center()), 9);
    // The view must find the same child by screen point, which is how a screen reader finds the
    // text under the mouse.
    EXPECT_EQ(report->parent()->childAt(character.center().x(), character.center().y()), report);
}

TEST(MessageBoxAccessibility, AMessageWithoutDetailsHoldsTheReportAlone) {
    MessageBoxDialog box(std::string(kNoSearchCriteriaMessage) + "\r\n");
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(box.TextView());
    // Without details there is no empty second child for a screen reader to stop at.
    ASSERT_EQ(view->childCount(), 1);
    EXPECT_EQ(view->child(0)->text(QAccessible::Name), "Report");
    EXPECT_EQ(WholeText(view->child(0)).toStdString(), kNoSearchCriteriaMessage);
    // Asking for a child past the last gives null rather than some other part.
    EXPECT_EQ(view->child(1), nullptr);
}

// Lines empty or without a word make the search for a word run past the lines next to it.
TEST(MessageBoxAccessibility, FindsLinesWordsAndCharactersAsInTheWholeText) {
    // Puts hard cases side by side: empty and blank lines, runs of punctuation, a character of two
    // UTF-16 code units, a carriage return inside a line, a byte that is not valid UTF-8, CR CR
    // LF, and a last line without an end.
    std::string report =
        "**UserID must not be blank. Please correct!  And try again.\r\n"
        "\r\n"
        "--\r\n--\r\n...\r\n   \r\n\r\n"
        "**DUNS box, line 3: \"12\xC3\xA9\" (5 characters)\r\n"
        "\xF0\x9F\x98\x80 smile\xE2\x80\x94"
        "dash\r\n"
        "a\rb\xFF"
        "c\r\r\n"
        "??\r\n"
        "last";
    MessageBoxDialog box(report);
    QAccessibleTextInterface* text = Part(box, 0)->textInterface();
    const QString whole = text->text(0, text->characterCount());
    // Only the pair CR LF ends a line, so the lone CR between a and b stays and CR CR LF leaves
    // one CR before the line feed. The byte FF is read as U+FFFD. Every offset below counts in
    // this text.
    EXPECT_EQ(whole, QStringLiteral("**UserID must not be blank. Please correct!  And try again.\n"
                                    "\n--\n--\n...\n   \n\n"
                                    "**DUNS box, line 3: \"12\u00E9\" (5 characters)\n"
                                    "\U0001F600 smile\u2014dash\n"
                                    "a\rb\uFFFDc\r\n??\nlast"));
    const WholeTextReference reference(whole);

    using Finder =
        QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
    // Ties each side, as FindTextItem takes it, to the interface function that answers for it, so
    // that one loop body can ask the view and the reference alike.
    const struct {
        TextSide side;
        Finder find;
    } sides[] = {{TextSide::Before, &QAccessibleTextInterface::textBeforeOffset},
                 {TextSide::At, &QAccessibleTextInterface::textAtOffset},
                 {TextSide::After, &QAccessibleTextInterface::textAfterOffset}};
    const QAccessible::TextBoundaryType types[] = {
        QAccessible::CharBoundary,      QAccessible::WordBoundary, QAccessible::SentenceBoundary,
        QAccessible::ParagraphBoundary, QAccessible::LineBoundary, QAccessible::NoBoundary};
    for (const auto& side : sides) {
        for (const QAccessible::TextBoundaryType type : types) {
            // Runs past both ends on purpose. The offset equal to the size is the end of the text,
            // while -2 and size + 1 lie outside it, and the answers must agree there too.
            for (int offset = -2; offset <= whole.size() + 1; ++offset) {
                const std::string where = "side " + std::to_string(static_cast<int>(side.side)) +
                                          " type " + std::to_string(type) + " at " +
                                          std::to_string(offset);
                // -5 is no offset in the text, so a range that one finder sets and the other
                // leaves alone shows up as a difference.
                int start = -5;
                int end = -5;
                int wholeStart = -5;
                int wholeEnd = -5;
                const QString found = (text->*side.find)(offset, type, &start, &end);
                // Here the text is one plain string, without the view's lines. The view must give
                // the same item and the same range for it.
                const QString expected =
                    FindTextItem(whole, side.side, offset, type, &wholeStart, &wholeEnd);
                EXPECT_EQ(found, expected) << where;
                EXPECT_EQ(start, wholeStart) << where;
                EXPECT_EQ(end, wholeEnd) << where;

                // The toolkit's own rules agree, where they end at all: after an offset, or at
                // one, they loop for ever in the text's last word or sentence.
                if (type <= QAccessible::SentenceBoundary && side.side != TextSide::Before) {
                    // In the order of the enum this covers characters, words and sentences. The
                    // toolkit is thus asked about all six types before an offset, but only about
                    // paragraphs, lines and no boundary at or after one.
                    continue;
                }
                int qtStart = -5;
                int qtEnd = -5;
                const QString qt = (reference.*side.find)(offset, type, &qtStart, &qtEnd);
                EXPECT_EQ(qt, expected) << where;
                // The toolkit gives the range -1 to 0 here and FindTextItem gives -1 to -1, so
                // only the end is adjusted before the two are compared.
                if (qtStart == -1 && qtEnd == 0) {
                    // Its range for "nothing before the first item".
                    qtEnd = -1;
                }
                EXPECT_EQ(qtStart, wholeStart) << where;
                EXPECT_EQ(qtEnd, wholeEnd) << where;
            }
        }
    }

    // Where the toolkit's own rules never return.
    int start = 0;
    int end = 0;
    // Two before the end is the "s" of "last", inside the final word.
    EXPECT_EQ(FindTextItem(whole, TextSide::At, whole.size() - 2, QAccessible::WordBoundary, &start,
                           &end),
              "last");
    EXPECT_EQ(FindTextItem(whole, TextSide::After, whole.size() - 2, QAccessible::WordBoundary,
                           &start, &end),
              "");
    // With no word left, the answer is an empty text whose range starts at the end of the whole
    // text.
    EXPECT_EQ(start, whole.size());
    // Offset 1 is the second asterisk, so the next word is the one that starts at offset 2.
    EXPECT_EQ(FindTextItem(whole, TextSide::After, 1, QAccessible::WordBoundary, &start, &end),
              "UserID");
}

TEST(MessageBoxAccessibility, SelectionAndCursorAreSharedWithTheView) {
    MessageBoxDialog box("**One\r\n**Two\r\n", "DUNS box, line 1\r\n");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    TextLinesView& view = *box.TextView();
    QAccessibleTextInterface* report = Part(box, 0)->textInterface();
    QAccessibleTextInterface* where = Part(box, 1)->textInterface();
    EXPECT_EQ(report->selectionCount(), 0);

    // The first argument is the number of the selection, the other two its range. Offsets 2 to 8
    // take "One", the line feed and the two asterisks that open the second line.
    report->setSelection(0, 2, 8);
    EXPECT_EQ(view.SelectedText(), "One\n**");
    int start = 0;
    int end = 0;
    ASSERT_EQ(report->selectionCount(), 1);
    report->selection(0, &start, &end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 8);
    // The cursor stands at the end of the selected range.
    EXPECT_EQ(report->cursorPosition(), 8);
    // The view's selection lies in one text at a time, so the details must not report the one made
    // in the report.
    EXPECT_EQ(where->selectionCount(), 0);

    report->removeSelection(0);
    EXPECT_EQ(report->selectionCount(), 0);
    EXPECT_TRUE(view.SelectedText().isEmpty());
    report->setCursorPosition(4);
    EXPECT_EQ(report->cursorPosition(), 4);

    // A selection made with the mouse and the keyboard is what a screen reader reads.
    const int row = view.fontMetrics().lineSpacing();
    // The middle of the fourth row, counted from the top: two report lines, an empty one, then the
    // first line of the details.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(6, 3 * row + row / 2));
    // Ctrl+A selects the text that was clicked last and takes the selection away from the report.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(report->selectionCount(), 0);
    ASSERT_EQ(where->selectionCount(), 1);
    where->selection(0, &start, &end);
    EXPECT_EQ(where->text(start, end), "DUNS box, line 1");
}

TEST(MessageBoxAccessibility, AMillionLineReportIsReadByRange) {
    constexpr int kLines = 1'000'000;
    std::string report;
    // A line takes at most 74 + 7 + 2 = 83 bytes, so the string does not have to grow while it is
    // filled.
    report.reserve(kLines * 90);
    for (int line = 1; line <= kLines; ++line) {
        report += "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). ";
        report += std::to_string(line) + "\r\n";
    }
    MessageBoxDialog box(report);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QAccessibleTextInterface* text = Part(box, 0)->textInterface();
    // Each line is 74 characters and its number, and a line feed but the last.
    qsizetype count = 0;
    for (int line = 1; line <= kLines; ++line) {
        // 74 characters and the line feed make 75, to which the digits of the number are added.
        // Over all lines that comes to 80,888,896, or 80,888,895 without the last line feed.
        count += 75 + static_cast<qsizetype>(std::to_string(line).size());
    }
    EXPECT_EQ(text->characterCount(), count - 1);

    const int middle = text->characterCount() / 2;
    int start = 0;
    int end = 0;
    const QString line = text->textAtOffset(middle, QAccessible::LineBoundary, &start, &end);
    EXPECT_TRUE(line.startsWith(QStringLiteral("**DUNS codes are invalid"))) << line.toStdString();
    // Reading the returned range must give the very text that was returned with it; the line after
    // it is held to the same rule below.
    EXPECT_EQ(text->text(start, end), line);
    const QString next = text->textAfterOffset(middle, QAccessible::LineBoundary, &start, &end);
    EXPECT_EQ(next, text->text(start, end));
    EXPECT_EQ(start, end - next.size());
    // Offset -1 stands for the end of the text, so this finds the last line. Its range stays in
    // start and end for the scrolling below.
    EXPECT_EQ(text->textAtOffset(-1, QAccessible::LineBoundary, &start, &end),
              "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). 1000000");
    EXPECT_EQ(end, text->characterCount());

    // Scrolling to a range shows its line.
    text->scrollToSubstring(start, end);
    // The view still stood at the top, so the last line can be visible only because of the
    // scrolling.
    EXPECT_TRUE(box.TextView()->VisibleLines().contains(
        "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). 1000000"));
}

// Without a box of its own, the window's messages appear in the modal box over it.
class FormMessageAccessibilityTest : public FormTest {
  protected:
    void SetUp() override { OpenWithItsOwnMessageBox(); }
};

TEST_F(FormMessageAccessibilityTest, TheUrlMessageIsAnAlertWithItsText) {
    Find<QPlainTextEdit>("txtURL")->setPlainText(QStringLiteral("ftp://example.com/"));
    QAccessible::Role role = QAccessible::NoRole;
    QString read;
    // Must be set before the click: the modal box runs its own event loop inside Click, and the
    // timer fires there. The Return key closes the box and lets Click come back.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test; role and read then keep their
        // starting values.
        ASSERT_NE(box, nullptr);
        role = QAccessible::queryAccessibleInterface(box)->role();
        // Read while the box is open, since the box is gone once Click has returned.
        read = WholeText(Part(*box, 0));
        QTest::keyClick(box, Qt::Key_Return);
    });
    Click("Command2");
    EXPECT_EQ(role, QAccessible::AlertMessage);
    EXPECT_EQ(read.toStdString(), kUrlMessage);
}

}  // namespace
}  // namespace qevxml::testing
