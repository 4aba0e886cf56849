// Pasting into the window's boxes: the text arrives exactly, as one undo step where it is kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "form_test_support.h"
#include "ui/form/long_paste.h"
#include "ui/form/multi_line_box.h"
#include "ui/form/single_line_box.h"
#include "ui/widgets/text_edge.h"

namespace qevxml {
namespace {

// Puts text into single-line and multi-line boxes by keyboard, menu, middle click and drop, and
// checks that it arrives exactly, how it can be undone and which cursor shows meanwhile. Paste
// goes through the system clipboard and a Ctrl+V key event, as a user would; Insert adds the other
// ways. Two limits from long_paste.h split the cases: above kBusyCursorPasteSize the wait cursor
// is expected, and above kUndoablePasteLimit the text leaves no undo record. SingleLineBox is
// measured against a plain QLineEdit, and multi-line text is read with ReadMultiLineText. The last
// test repeats a long paste in the form's own boxes.
void Paste(QWidget* box, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

class MultiLineBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        box_.resize(137, 81);
        box_.show();
        box_.activateWindow();
        // A failure here keeps the test body from running, so no keys are sent to a window that is
        // not active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box_));
    }

    MultiLineBox box_;
};

TEST_F(MultiLineBoxTest, PastedTextArrivesExactlyWithCrLfBetweenLines) {
    // Every kind of line break comes back as CR LF, whether pasted as CR LF, LF, CR, U+2028 or
    // U+2029. Unpaired surrogates come back as their own three bytes, U+DFFF as ED BF BF, instead
    // of being replaced by another character.
    const struct {
        QString pasted;
        std::string text;
    } cases[] = {
        {"123456789\r\n987654321", "123456789\r\n987654321"},
        {"123456789\n987654321\n", "123456789\r\n987654321\r\n"},
        {"\n\n", "\r\n\r\n"},
        // A lone CR breaks the line, as in any plain-text paste of Qt's.
        {"1\r2", "1\r\n2"},
        {QStringLiteral("1\u00A02\u2028"
                        "3\u2029"
                        "4"),
         "1\xC2\xA0"
         "2\r\n3\r\n4"},
        {QString(QChar(0xDFFF)) + "\r\n" + QChar(0xD800), "\xED\xBF\xBF\r\n\xED\xA0\x80"},
        {QStringLiteral("\U0001F600,\u20AC"), "\xF0\x9F\x98\x80,\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        box_.clear();
        Paste(&box_, c.pasted);
        EXPECT_EQ(ReadMultiLineText(box_), c.text) << c.pasted.toStdString();
    }
}

TEST_F(MultiLineBoxTest, PasteGoesToTheCaretOverTheSelectionAndUndoesInOneStep) {
    QTest::keyClicks(&box_, "1234");
    QTest::keyClick(&box_, Qt::Key_Left);
    // The caret went to just before the 4, so this selects the 3. The paste replaces it and leaves
    // 12, the pasted text and 4.
    QTest::keyClick(&box_, Qt::Key_Left, Qt::ShiftModifier);
    Paste(&box_, "x\r\ny\n");
    EXPECT_EQ(ReadMultiLineText(box_), "12x\r\ny\r\n4");
    // Shows where the paste left the caret: the z lands in front of the 4.
    QTest::keyClicks(&box_, "z");
    EXPECT_EQ(ReadMultiLineText(box_), "12x\r\ny\r\nz4");

    box_.undo();
    EXPECT_EQ(ReadMultiLineText(box_), "12x\r\ny\r\n4");
    // The first undo took back the z. This one removes the whole paste and restores the 3 it
    // replaced, in a single step.
    box_.undo();
    EXPECT_EQ(ReadMultiLineText(box_), "1234");
    box_.redo();
    EXPECT_EQ(ReadMultiLineText(box_), "12x\r\ny\r\n4");
}

TEST_F(MultiLineBoxTest, AHugePasteIsExactAndNotUndoable) {
    // Leaves an undo step from before the paste. That one has to disappear too, since no undo may
    // be available afterwards.
    QTest::keyClicks(&box_, "1");
    QString pasted;
    std::string text = "1";
    // Stops at the first length above the limit, as a paste of exactly the limit does not count as
    // huge. Each pass adds ten characters to the paste but eleven to the expected text, where the
    // line break is CR LF.
    while (pasted.size() <= kUndoablePasteLimit) {
        pasted += "\n123456789";
        text += "\r\n123456789";
    }
    Paste(&box_, pasted);
    EXPECT_EQ(ReadMultiLineText(box_), text);
    EXPECT_FALSE(box_.document()->isUndoAvailable());
    box_.undo();
    EXPECT_EQ(ReadMultiLineText(box_), text);

    // Later edits are undoable again.
    QTest::keyClicks(&box_, "2");
    // Takes back the typed 2 and stops there: the huge paste remains.
    box_.undo();
    EXPECT_EQ(ReadMultiLineText(box_), text);
}

TEST_F(MultiLineBoxTest, ALongPasteShowsTheBusyCursorWhileItRuns) {
    std::vector<Qt::CursorShape> during;
    // contentsChange is emitted while the edit is under way, so it catches the cursor that shows
    // during the paste, not the one after it.
    QObject::connect(box_.document(), &QTextDocument::contentsChange, &box_, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        // No override cursor is noted as the arrow, which is what the short paste should show.
        during.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
    });
    Paste(&box_, "123456789\n");
    // One character above the threshold. The expected list has one entry per paste, so each has to
    // reach the document as a single change.
    Paste(&box_, QString(kBusyCursorPasteSize + 1, u'1'));
    EXPECT_EQ(during, (std::vector{Qt::ArrowCursor, Qt::WaitCursor}));
    // Override cursors form a stack; one left behind would keep the wait cursor over the whole
    // program.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A paste longer than the undo limit gives exactly what QLineEdit's own paste gives: the same
// text, line breaks, surrogates and all, over the same selection, and the caret after it.
TEST(SingleLineBox, AHugePasteGivesWhatQLineEditGivesButIsNotUndoable) {
    // Begins with what a single-line box might be tempted to change: CR LF, a tab, U+2029, half a
    // surrogate pair and a whole pair.
    QString huge = QStringLiteral("a\r\nb\tc\u2029") + QChar(0xD800) + QStringLiteral("\U0001F600");
    while (huge.size() <= kUndoablePasteLimit) {
        huge += "123456789,";
    }
    const struct {
        const char* typed;
        int selectionStart;  // -1: no selection, the caret at caretAt
        int selectionLength;
        int caretAt;
    } cases[] = {
        {"", -1, 0, 0},
        {"wxyz", -1, 0, 2},
        {"wxyz", 1, 2, 0},
        {"wxyz", 0, 4, 0},
    };
    for (const auto& c : cases) {
        SingleLineBox box;
        QLineEdit plain;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&box), &plain}) {
            // Comes before the paste, because the default limit of 32,767 characters would cut it
            // in both boxes.
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->setText(QString::fromLatin1(c.typed));
            if (c.selectionStart >= 0) {
                // A start of 1 and a length of 2 in wxyz select xy, so the outcome should be w,
                // the paste and z, with the caret in front of the z.
                edit->setSelection(c.selectionStart, c.selectionLength);
            } else {
                edit->setCursorPosition(c.caretAt);
            }
            Paste(edit, huge);
        }
        // Makes sure the yardstick itself took the whole paste; two boxes that both dropped it
        // would otherwise agree.
        EXPECT_TRUE(plain.text().contains(huge)) << c.typed;
        EXPECT_EQ(box.text(), plain.text()) << c.typed;
        EXPECT_EQ(box.cursorPosition(), plain.cursorPosition()) << c.typed;
        EXPECT_FALSE(box.isUndoAvailable()) << c.typed;
    }
}

TEST(SingleLineBox, AShortPasteStaysOneUndoStep) {
    SingleLineBox box;
    // setText clears the undo history, so the paste below is the one step there is to undo.
    box.setText("12");
    box.setCursorPosition(1);
    Paste(&box, "x\ty");
    EXPECT_EQ(box.text(), "1x\ty2");
    box.undo();
    EXPECT_EQ(box.text(), "12");
}

// The ways of putting text into a box besides Ctrl+V.
enum class Insertion { Keyboard, Menu, MiddleClick, Drop };

// Inserts text into box (its viewport for a multi-line box) by way; false where the platform has
// no such way (a selection for the middle click).
bool Insert(QWidget* box, QWidget* target, Insertion way, const QString& text) {
    switch (way) {
        case Insertion::Keyboard:
            Paste(box, text);
            return true;
        case Insertion::Menu: {
            QGuiApplication::clipboard()->setText(text);
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    target->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(target, &event);
            // The event is handled before sendEvent returns, and the menu is then open as the
            // active popup.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            EXPECT_NE(menu, nullptr);
            if (menu == nullptr) {
                // The missing menu has already failed the test; false would make the caller report
                // a platform without this way of inserting.
                return true;
            }
            for (QAction* action : menu->actions()) {
                // Qt may add a tab and the shortcut to the action's text, so just the beginning is
                // compared.
                if (action->text().startsWith("&Paste")) {
                    action->trigger();
                }
            }
            // Triggering an action from code does not close the menu, which would remain the
            // active popup for the next run.
            menu->close();
            return true;
        }
        case Insertion::MiddleClick:
            // X11 has such a selection, which a middle click pastes; Windows, for one, has none.
            if (!QGuiApplication::clipboard()->supportsSelection()) {
                return false;
            }
            QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
            QTest::mouseClick(target, Qt::MiddleButton, {}, QPoint(5, 5));
            return true;
        case Insertion::Drop: {
            // As a drag from another program arrives: it enters, moves, and drops.
            QMimeData data;
            // The events keep a pointer to the data, so it has to outlive all three of them.
            data.setText(text);
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &move);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
            QApplication::sendEvent(target, &drop);
            EXPECT_TRUE(enter.isAccepted() && drop.isAccepted());
            return true;
        }
    }
    return false;
}

// Every way of inserting a long text takes the long-paste path in every kind of box: the busy
// cursor while it goes in, the text exact, and no undo record of it.
TEST(BoxInsertion, EveryWayTakesTheLongPastePath) {
    QString huge;
    while (huge.size() <= kUndoablePasteLimit) {
        huge += "123456789,";
    }
    const struct {
        const char* name;
        Insertion way;
    } ways[] = {
        {"Ctrl+V", Insertion::Keyboard},
        {"the menu's Paste", Insertion::Menu},
        {"a middle click", Insertion::MiddleClick},
        {"a drop", Insertion::Drop},
    };
    for (const auto& way : ways) {
        // Four ways into two kinds of box make eight runs, each with new boxes, so no text or undo
        // step carries over.
        for (const bool multiLine : {false, true}) {
            SCOPED_TRACE(std::string(way.name) + (multiLine ? " into a multi-line box" : ""));
            SingleLineBox line;
            // Lifts QLineEdit's default limit, so that a long text is not cut short.
            line.setMaxLength(std::numeric_limits<int>::max());
            MultiLineBox lines;
            QWidget* box = multiLine ? static_cast<QWidget*>(&lines) : &line;
            // A multi-line box takes mouse, menu and drop events at its viewport, a single-line
            // box at the widget itself. Key events go to the box in both cases.
            QWidget* target = multiLine ? lines.viewport() : box;
            box->resize(200, 80);
            box->show();
            box->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            std::vector<Qt::CursorShape> during;
            const auto noteCursor = [&] {
                const QCursor* cursor = QGuiApplication::overrideCursor();
                during.push_back(cursor != nullptr ? cursor->shape() : Qt::ArrowCursor);
            };
            // Both boxes are watched, but just one gets text in a run, so the list holds the
            // cursors of that one.
            QObject::connect(&line, &QLineEdit::textChanged, &line, noteCursor);
            QObject::connect(lines.document(), &QTextDocument::contentsChange, &lines, noteCursor);

            if (!Insert(box, target, way.way, huge)) {
                std::printf("skipped %s: this platform has no selection to paste\n", way.name);
                continue;
            }
            if (multiLine) {
                // Comparing inside EXPECT_TRUE keeps a failure from printing both huge texts.
                EXPECT_TRUE(ReadMultiLineText(lines) == huge.toStdString());
                EXPECT_FALSE(lines.document()->isUndoAvailable());
            } else {
                EXPECT_TRUE(line.text() == huge);
                EXPECT_FALSE(line.isUndoAvailable());
            }
            // Exactly one entry: the text has to go in as a single change, with the wait cursor
            // already set.
            EXPECT_EQ(during, std::vector{Qt::WaitCursor});
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
    }
}

using BoxPasteTest = testing::FormTest;

// One line of a million characters: far beyond QLineEdit's default limit of 32,767, and a
// paragraph that the default word wrap lays out in quadratic time (minutes).
TEST_F(BoxPasteTest, OneLongLineArrivesWholeInEveryBox) {
    QString line;
    line.reserve(1'000'000);
    // Ten characters a pass reach exactly 1,000,000 after 100,000 passes.
    while (line.size() < 1'000'000) {
        line += "123456789,";
    }
    const std::string expected = line.toStdString();
    for (const char* name : {"txtDUNS", "txtCAGE", "txtSSN", "txtTIN"}) {
        auto* box = Find<QPlainTextEdit>(name);
        box->setFocus();
        Paste(box, line);
        // Laid out and painted too, as a user would wait for it.
        box->repaint();
        EXPECT_EQ(ReadMultiLineText(*box), expected) << name;
        box->clear();
    }
    for (const char* name :
         {"txtUserID", "txtPassword", "txtProductRequest", "txtStartDateTime", "txtEndDateTime"}) {
        auto* box = Find<QLineEdit>(name);
        // Some of these boxes open with a start text, which would otherwise stay in front of the
        // pasted line.
        box->clear();
        box->setFocus();
        Paste(box, line);
        box->repaint();
        // The length is compared on its own as well, since a cut-off text is easier to see from
        // two numbers than from two texts of a million characters.
        EXPECT_EQ(box->text().size(), line.size()) << name;
        EXPECT_EQ(box->text(), line) << name;
    }
    // Read once all five single-line boxes hold the line together; the password has to come back
    // as text, not as its mask.
    const RequestFormValues values = Form().ReadFormValues();
    EXPECT_EQ(values.varUserID, expected);
    EXPECT_EQ(values.varPassword, expected);
    EXPECT_EQ(values.varEndDateTime, expected);
}

}  // namespace
}  // namespace qevxml
