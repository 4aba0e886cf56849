// The message box: plain text, OK only, readable however long the report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "form_test_support.h"
#include "output/post_page.h"
#include "ui/message_box.h"

namespace qevxml::testing {
namespace {

// Checks MessageBoxDialog built directly, then opened modally by ShowMessageBox and by the form
// window. A modal call does not return until its box closes, so those tests first queue a
// zero-delay timer, whose callback runs in the box's own event loop, reads the text and presses OK
// by mouse or key. What it read is kept in locals and compared after the call returns.
TEST(MessageBox, ShowsTheTextAsPlainTextWithOnlyAnOkButton) {
    MessageBoxDialog box(QStringLiteral("**First <b>line</b> &amp;\r\n**Second\r\n"));
    EXPECT_EQ(box.messageLabel()->textFormat(), Qt::PlainText);
    // The CRLF breaks reach the label as single line feeds, while tags and the entity stay as
    // typed.
    EXPECT_EQ(box.messageLabel()->text(), "**First <b>line</b> &amp;\n**Second\n");
    EXPECT_EQ(box.windowTitle(), "QEVXMLRequest");
    EXPECT_TRUE(box.isModal());

    const QList<QPushButton*> buttons = box.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), "OK");
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        EXPECT_TRUE(label->pixmap().isNull()) << "no icon";
    }
}

TEST(MessageBox, AReportTallerThanTheScreenScrollsAndKeepsOkOnScreen) {
    QString report;
    for (int line = 1; line <= 400; ++line) {
        report += QStringLiteral("**DUNS number %1 is invalid.\r\n").arg(line);
    }
    MessageBoxDialog box(report);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));

    const QRect screen = box.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box.frameGeometry()));
    // The button's position is relative to its parent, so it is mapped to global coordinates
    // before comparison with the screen.
    const QRect ok(box.okButton()->mapToGlobal(QPoint(0, 0)), box.okButton()->size());
    EXPECT_TRUE(screen.contains(ok));
    EXPECT_TRUE(box.okButton()->isVisible());

    // Every line can be scrolled into view.
    const QScrollBar* bar = box.messageArea()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    // At the end of the scroll range the viewport must reach the label's last row: a label of 6000
    // in a viewport of 500 needs a maximum of at least 5500.
    EXPECT_GE(bar->maximum() + box.messageArea()->viewport()->height(),
              box.messageLabel()->height());
    EXPECT_GE(box.messageLabel()->height(), 400 * box.messageLabel()->fontMetrics().height());
}

TEST(MessageBox, ReturnsWhenClosedByOk) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->messageLabel()->text();
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
    ShowMessageBox(nullptr, "**Zo\xC3\xAB\r\n");
    EXPECT_EQ(shown, QStringLiteral("**Zo\u00EB\n"));
}

// Without a box of its own, the window shows its messages in the modal box over itself.
class FormMessageBoxTest : public FormTest {
  protected:
    // Opens the form itself rather than through FormTest::SetUp, because the message hook must be
    // cleared before Open takes the environment.
    void SetUp() override {
        OutputEnvironment environment = recorder_.environment();
        environment.showMessageBox = nullptr;
        Open(QStringLiteral("WOLFGRIN"), environment);
    }
};

TEST_F(FormMessageBoxTest, TheUrlMessageAppearsInTheModalBox) {
    Find<QPlainTextEdit>("txtURL")->setPlainText(QStringLiteral("ftp://example.com/"));
    QString shown;
    const QWidget* over = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->messageLabel()->text();
        // Climbs from the box's parent to its top-level window, which must be the form.
        over = box->parentWidget()->window();
        QTest::keyClick(box, Qt::Key_Return);
    });
    Click("Command2");
    EXPECT_EQ(shown.toStdString(), kUrlMessage);
    EXPECT_EQ(over, window_.get());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace qevxml::testing
