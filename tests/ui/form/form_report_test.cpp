// A report through the window: its text as the builder gives it, where each line comes from,
// and, after OK, the focus in the control of the first line with its bad entry selected.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "form_test_support.h"
#include "request/date_time.h"
#include "request/identifier_list.h"
#include "request/request_builder.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_lines_view.h"

namespace qevxml::testing {
namespace {

// Drives the form with one bad entry after another and checks three results: the report text, the
// origin of each line, and the control that has the focus after OK. For each case the test opens a
// fresh window, makes the entry, and lets DisplayAndPressOk click Display while a queued callback
// reads the modal box and closes it. LinesOf copies one of the box's texts into strings, and
// SelectedText then shows what the closed box left selected in the form. The cases share the
// fixture's window_ and recorder_, so the window is replaced before each entry.
std::vector<std::string> LinesOf(const TextLinesView& view, int text) {
    std::vector<std::string> lines;
    for (int line = 0; line < view.LineCount(text); ++line) {
        lines.push_back(view.Line(text, line).toStdString());
    }
    return lines;
}

// The window with its own message box, as the program runs it.
class FormReportTest : public FormTest {
  protected:
    void SetUp() override { OpenWithItsOwnMessageBox(); }

    // Presses Display and OK in the box that opens; the box's texts.
    std::pair<std::vector<std::string>, std::vector<std::string>> DisplayAndPressOk() {
        std::pair<std::vector<std::string>, std::vector<std::string>> shown;
        // Queued before the click, because the box is modal and the click returns only after it
        // has closed; the callback runs in the box's own event loop. It writes to a local by
        // reference, so it has to run before this method returns.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
            // A failed assertion leaves just the lambda; shown then stays empty and the
            // comparisons in the test fail as well.
            ASSERT_NE(box, nullptr);
            shown.first = LinesOf(*box->TextView(), 0);
            // Text 0 is the report and text 1 the origins. Without a second text the details stay
            // empty.
            if (box->TextView()->TextCount() > 1) {
                shown.second = LinesOf(*box->TextView(), 1);
            }
            QTest::mouseClick(box->OkButton(), Qt::LeftButton);
        });
        Click("Command1");
        return shown;
    }

    QString SelectedText(const QWidget* control) const {
        if (const auto* line = qobject_cast<const QLineEdit*>(control)) {
            return line->selectedText();
        }
        // QTextCursor puts U+2029 where a selection crosses a line break, so the expected
        // selections lie within one line.
        if (const auto* box = qobject_cast<const QPlainTextEdit*>(control)) {
            return box->textCursor().selectedText();
        }
        // A check box has no text to select; the null string equals the QString() that such cases
        // expect.
        return {};
    }
};

std::string DunsMessage() {
    return std::string(kDunsLengthMessage);
}

struct ReportCase {
    const char* name;
    // Runs once the case's window is open, so its lookups find the controls of that window.
    std::function<void()> enter;
    std::vector<std::string> report;
    std::vector<std::string> details;
    // Object name of the control behind the first report line. With both the DUNS box and the
    // check boxes at fault, this is txtDUNS.
    const char* focus;
    QString selected;
};

TEST_F(FormReportTest, TheBoxSaysWhereAndOkLeadsToTheFirstBadEntry) {
    // Serves both kinds of box: a name that is not a QLineEdit is looked up as a multi-line box.
    // The text is replaced, not added to.
    const auto text = [this](const char* name, const QString& value) {
        if (auto* line = Form().findChild<QLineEdit*>(QString::fromLatin1(name))) {
            line->setText(value);
        } else {
            Find<QPlainTextEdit>(name)->setPlainText(value);
        }
    };
    const auto tick = [this] { Find<QCheckBox>("chkBasicInfo")->setChecked(true); };
    const ReportCase cases[] = {
        {"a bad DUNS number alone on its line",
         [&] {
             tick();
             text("txtDUNS", QStringLiteral("123456789\n12345\n123456789,12,12"));
         },
         {DunsMessage(), DunsMessage()},
         {"DUNS box, line 2: \"12345\" (5 characters)",
          "DUNS box, line 3, entry 2: \"12\" (2 characters)"},
         "txtDUNS",
         QStringLiteral("12345")},
        {"after a line break typed with Shift+Enter and a character beyond 16 bits",
         [&] {
             tick();
             text("txtDUNS", QStringLiteral("123456789\u2028\U0001F60023456789,12"));
         },
         {DunsMessage()},
         {"DUNS box, line 2, entry 2: \"12\" (2 characters)"},
         "txtDUNS",
         QStringLiteral("12")},
        {"a control character in the password",
         [&] {
             tick();
             text("txtDUNS", QStringLiteral("123456789"));
             // Characters are counted from one: W, O, L, F, then the control character as number
             // 5.
             text("txtPassword", QStringLiteral("WOLF\aGRIN"));
         },
         {UnsendableCharactersMessage("Password")},
         {"Password: character 5 is U+0007"},
         "txtPassword",
         QStringLiteral("\a")},
        {"a date-time of the wrong shape",
         [&] {
             tick();
             text("txtDUNS", QStringLiteral("123456789"));
             text("txtStartDateTime", QStringLiteral("1999-03-23 12:20:46"));
         },
         {std::string(kStartShapeMessage)},
         {"StartDateTime: \"1999-03-23 12:20:46\""},
         "txtStartDateTime",
         QStringLiteral("1999-03-23 12:20:46")},
        {"nothing to search for and nothing requested",
         [&] { Click("Command3"); },
         {std::string(kNoSearchCriteriaMessage), std::string(kNothingRequestedMessage)},
         {"DUNS box", "RequestedData check boxes"},
         "txtDUNS",
         QString()},
        {"nothing requested",
         [&] { text("txtDUNS", QStringLiteral("123456789")); },
         {std::string(kNothingRequestedMessage)},
         {"RequestedData check boxes"},
         "chkBasicInfo",
         QString()},
        {"no UserID",
         [&] {
             tick();
             text("txtDUNS", QStringLiteral("123456789"));
             text("txtUserID", QString());
         },
         {std::string(kMissingCredentialsMessage)},
         {"UserID box"},
         "txtUserID",
         QString()},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the window of the case before, or on the first pass the one the fixture opened, so
        // no entry carries over.
        window_.reset();
        SetUp();
        c.enter();
        // Moves the focus away from the boxes first. It starts in txtUserID, so the last case
        // could otherwise pass without the report moving it.
        Find<QWidget>("Command1")->setFocus();

        const auto [report, details] = DisplayAndPressOk();
        EXPECT_EQ(report, c.report);
        EXPECT_EQ(details, c.details);
        // The window's focus, which it has again once it is active.
        EXPECT_EQ(window_->focusWidget(), Find<QWidget>(c.focus));
        EXPECT_EQ(SelectedText(Find<QWidget>(c.focus)), c.selected);
        EXPECT_TRUE(recorder_.starts.empty());
    }
}

}  // namespace
}  // namespace qevxml::testing
