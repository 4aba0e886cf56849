// The message box: plain text, OK only, open at once and readable however long the report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "form_test_support.h"
#include "output/post_page.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_lines_view.h"

namespace qevxml::testing {
namespace {

// Asks for every line by its number, on screen or not, unlike VisibleLines.
QStringList AllLines(const TextLinesView& view, int text) {
    QStringList lines;
    for (int line = 0; line < view.LineCount(text); ++line) {
        lines << view.Line(text, line);
    }
    return lines;
}

TEST(MessageBox, ShowsTheTextAsPlainTextWithOnlyAnOkButton) {
    // The tags and the entity must appear letter for letter, which fails if the text is ever taken
    // for rich text.
    const std::string message = "**First <b>line</b> &amp;\r\n**Zo\xC3\xAB\r\n";
    MessageBoxDialog box(message);
    const TextLinesView& view = *box.TextView();
    ASSERT_EQ(view.TextCount(), 1);
    // Text gives back the exact bytes, CR LF included, while the lines come decoded and without
    // their ends. The closing CR LF does not add an empty third line.
    EXPECT_EQ(view.Text(0), message);
    EXPECT_EQ(AllLines(view, 0),
              (QStringList{"**First <b>line</b> &amp;", QStringLiteral("**Zo\u00EB")}));
    EXPECT_EQ(box.windowTitle(), "QEVXMLRequest");
    EXPECT_TRUE(box.isModal());

    const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    // Some desktop styles give standard OK buttons an icon, so its absence is checked.
    EXPECT_TRUE(buttons[0]->icon().isNull());
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        EXPECT_TRUE(label->pixmap().isNull()) << "no icon";
    }
}

TEST(MessageBox, DetailsStandBelowTheMessageAsTheirOwnSelectableText) {
    MessageBoxDialog box("**One\r\n**Two\r\n", "DUNS box, line 1\r\nCAGE box, line 2\r\n");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    TextLinesView& view = *box.TextView();
    ASSERT_EQ(view.TextCount(), 2);
    EXPECT_EQ(view.Text(0), "**One\r\n**Two\r\n");
    // The empty line is the gap between the two texts and belongs to neither. It puts the details
    // at rows 3 and 4, counted from 0, which the mouse positions below rely on.
    EXPECT_EQ(view.VisibleLines(),
              (QStringList{"**One", "**Two", "", "DUNS box, line 1", "CAGE box, line 2"}));

    // A drag from the message into the details selects only to the message's end.
    const int row = view.fontMetrics().lineSpacing();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(1, row / 2));
    // Row 4 is the last line of the details, so the drag crosses the whole gap before it ends.
    QTest::mouseMove(view.viewport(), QPoint(200, 4 * row + row / 2));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(200, 4 * row + row / 2));
    EXPECT_EQ(view.SelectedText(), "**One\n**Two");

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // Copied lines are joined by a single line feed, not by the CR LF of the message.
    EXPECT_EQ(QApplication::clipboard()->text(), "**One\n**Two");

    // The click makes the details the current text, so Ctrl+A takes both of their lines and
    // nothing of the message.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(6, 3 * row + row / 2));
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(view.SelectedText(), "DUNS box, line 1\nCAGE box, line 2");
}

TEST(MessageBox, AMillionLineReportOpensAtOnceScrollsAndKeepsOkOnScreen) {
    constexpr int kLines = 1'000'000;
    std::string report;
    std::string details;
    report.reserve(kLines * 110);
    details.reserve(kLines * 40);
    for (int line = 1; line <= kLines; ++line) {
        report += "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). ";
        report += std::to_string(line) + "\r\n";
        details += "DUNS box, line " + std::to_string(line) + ": \"12345\" (5 characters)\r\n";
    }

    // The clock starts after the two texts are built, so only making and showing the box is
    // measured.
    const auto start = std::chrono::steady_clock::now();
    auto box = std::make_unique<MessageBoxDialog>(report, details);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    // Handles the events still waiting, so that work put off until after the window appears counts
    // too.
    QApplication::processEvents();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("[ figures  ] a report of %d lines with its details open in %.3f s\n", kLines,
                took.count());
    // Laying out or measuring two million lines one by one up front would be likely to break this
    // limit.
    EXPECT_LT(took.count(), 1.0);

    // The available area leaves out task bars and the like, and the frame geometry includes the
    // title bar, so the whole window has to fit.
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box->frameGeometry()));
    // The button's position is relative to its parent, so it is mapped to screen coordinates
    // before the comparison.
    const QRect ok(box->OkButton()->mapToGlobal(QPoint(0, 0)), box->OkButton()->size());
    EXPECT_TRUE(screen.contains(ok));
    EXPECT_TRUE(box->OkButton()->isVisible());

    // The exact text, and every line reachable by scrolling.
    TextLinesView& view = *box->TextView();
    EXPECT_EQ(view.Text(0), report);
    EXPECT_EQ(view.Text(1), details);
    EXPECT_EQ(view.VisibleLines().value(0).toStdString(),
              "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). 1");
    view.verticalScrollBar()->setValue(kLines - 1);
    EXPECT_EQ(view.VisibleLines().value(0).toStdString(),
              "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). 1000000");
    // At the far end the last line of the details must be in view, not cut off below.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.VisibleLines().back().toStdString(),
              "DUNS box, line 1000000: \"12345\" (5 characters)");

    // The key goes to the dialog itself, not to the button, so OK must be the default button.
    QTest::keyClick(box.get(), Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
}

TEST(MessageBox, AShortMessageShowsWholeWithoutScrolling) {
    MessageBoxDialog box(std::string(kNoSearchCriteriaMessage) + "\r\n");
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // A maximum of 0 means that the scroll bar has no room to move.
    EXPECT_EQ(box.TextView()->verticalScrollBar()->maximum(), 0);
    // Any further line with text in it would make the joined string differ from the message.
    EXPECT_EQ(box.TextView()->VisibleLines().join(QString()).toStdString(),
              kNoSearchCriteriaMessage);
}

TEST(MessageBox, ReturnsWhenClosedByOk) {
    std::string shown;
    // ShowMessageBox returns only after the box is closed, so the click on OK has to be queued
    // beforehand and runs in the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Takes a copy of the text while the box still exists; the check comes after it has
        // closed.
        shown = box->TextView()->Text(0);
        QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    });
    ShowMessageBox(nullptr, "**Zo\xC3\xAB\r\n");
    EXPECT_EQ(shown, "**Zo\xC3\xAB\r\n");
}

// Without a box of its own, the window shows its messages in the modal box over itself.
class FormMessageBoxTest : public FormTest {
  protected:
    void SetUp() override { OpenWithItsOwnMessageBox(); }
};

TEST_F(FormMessageBoxTest, TheUrlMessageAppearsInTheModalBox) {
    Find<QPlainTextEdit>("txtURL")->setPlainText(QStringLiteral("ftp://example.com/"));
    std::string shown;
    int texts = 0;
    const QWidget* over = nullptr;
    // Queued before the click for the same reason: the box holds up Click until the Return key
    // closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->TextView()->Text(0);
        texts = box->TextView()->TextCount();
        // Goes up to the top-level window, so the check holds whether the box's parent is that
        // window or a widget inside it.
        over = box->parentWidget()->window();
        QTest::keyClick(box, Qt::Key_Return);
    });
    Click("Command2");
    // The form passes the message on as it is, with no line end added.
    EXPECT_EQ(shown, kUrlMessage);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(over, window_.get());
    // Once Click is back, no modal box may be left to block the window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace qevxml::testing
