// The four commands and the two options, through the window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <memory>
#include <vector>

#include "form_test_support.h"
#include "output/post_page.h"
#include "output/sample_file.h"
#include "platform_facts.h"
#include "request/request_builder.h"

namespace qevxml::testing {
namespace {

// These tests drive the window through its widgets, by clicks, keys and menu actions, and judge
// each command by what it leaves behind. Files land in the recorder's temporary folder, while
// messages and viewer starts are appended to its lists, so a later click in the same test adds to
// the earlier entries. State() takes a snapshot of the form, and comparing snapshots from before
// and after a command shows whether it disturbed what the user entered.
class FormCommandsTest : public FormTest {
  protected:
    // One DUNS number, BasicInfo and PhysicalAddress.
    void TypeOneDunsRequest() {
        auto* duns = Find<QPlainTextEdit>("txtDUNS");
        duns->setFocus();
        QTest::keyClicks(duns, "123456789");
        Click("chkBasicInfo");
        Click("chkPhysicalAddress");
    }

    // The defaulted comparison covers all four members, so a single EXPECT_EQ checks the whole
    // form.
    struct WindowState {
        RequestFormValues values;
        std::string url;
        OutputViewer viewer;
        int statusIndex;
        bool operator==(const WindowState&) const = default;
    };

    WindowState State() const {
        return {Form().ReadFormValues(), Form().UrlText(), Form().SelectedViewer(),
                Find<QComboBox>("cboCurrentRegStatus")->currentIndex()};
    }
};

TEST_F(FormCommandsTest, DisplayWritesTheRequestAndStartsTheChosenViewer) {
    TypeOneDunsRequest();
    const WindowState before = State();
    const std::string path = SampleFilePath(recorder_.folder(), kRequestSampleFileName);

    Click("Command1");
    // The file holds the request followed by one CR LF that is not part of the request itself.
    EXPECT_EQ(ReadBytes(path), std::string(kOneDunsRequest) + "\r\n");
    ASSERT_EQ(recorder_.starts.size(), 1u);
    EXPECT_EQ(recorder_.starts[0],
              (RecordedStart{ViewerStartedFor(recorder_.environment(), OutputViewer::IE), {path}}));

    Click("rdoNotepad");
    Click("Command1");
    ASSERT_EQ(recorder_.starts.size(), 2u);
    EXPECT_EQ(
        recorder_.starts[1],
        (RecordedStart{ViewerStartedFor(recorder_.environment(), OutputViewer::Notepad), {path}}));
    // A successful Display is silent: a message here would mean that a problem was reported.
    EXPECT_TRUE(recorder_.messages.empty());

    WindowState after = State();
    EXPECT_EQ(after.viewer, OutputViewer::Notepad);
    // The click on rdoNotepad changed the viewer, not the command, so that one field is put back
    // before the rest is compared.
    after.viewer = before.viewer;
    EXPECT_EQ(after, before);
}

TEST_F(FormCommandsTest, PostWritesThePageForTheUrlAsTyped) {
    TypeOneDunsRequest();
    const std::string path = SampleFilePath(recorder_.folder(), kPostPageSampleFileName);

    Click("Command2");
    const std::string page = ReadBytes(path);
    // The URL box starts with a line break after the address, and the page has to carry it along
    // untrimmed.
    EXPECT_EQ(
        page,
        BuildPostPage("https://example.com/QEVXML/xml.asmx/QEVXML\r\n", kOneDunsRequest) + "\r\n");
    // Spelled out apart from BuildPostPage, which supplies the expected page above and so could
    // not reveal its own trimming of the URL.
    EXPECT_NE(page.find("action=\"https://example.com/QEVXML/xml.asmx/QEVXML\r\n\""),
              std::string::npos);
    ASSERT_EQ(recorder_.starts.size(), 1u);
    EXPECT_EQ(recorder_.starts[0],
              (RecordedStart{ViewerStartedFor(recorder_.environment(), OutputViewer::IE), {path}}));
    EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(FormCommandsTest, ProblemsAreShownThroughTheMessageBoxAndNothingIsWritten) {
    // Right after Clear Values: no criteria and nothing requested.
    Click("Command3");
    // Taken after Clear Values, so that only changes made by Display count as differences.
    const WindowState beforeDisplay = State();
    Click("Command1");
    ASSERT_EQ(recorder_.messages.size(), 1u);
    // Both problems arrive in one message, each on its own line with a closing CR LF.
    EXPECT_EQ(recorder_.messages[0], std::string(kNoSearchCriteriaMessage) + "\r\n" +
                                         std::string(kNothingRequestedMessage) + "\r\n");
    EXPECT_EQ(State(), beforeDisplay);

    // A URL that does not start with http: only the URL message.
    TypeOneDunsRequest();
    // The leading space alone makes this URL unacceptable, since the text is checked as typed. The
    // request was made valid first, so no other problem can join the message.
    Find<QPlainTextEdit>("txtURL")->setPlainText(QStringLiteral(" https://example.com/"));
    const WindowState beforePost = State();
    Click("Command2");
    ASSERT_EQ(recorder_.messages.size(), 2u);
    // Unlike the request problems, the URL message has no line end after it.
    EXPECT_EQ(recorder_.messages[1], kUrlMessage);
    EXPECT_EQ(State(), beforePost);

    EXPECT_TRUE(recorder_.starts.empty());
    // Checked once for both commands: neither refusal may leave a sample file, not even an empty
    // one.
    EXPECT_TRUE(FolderEntries(recorder_.folder()).empty());
}

TEST_F(FormCommandsTest, AnUnpairedSurrogateIsReportedNotChanged) {
    TypeOneDunsRequest();
    // D800 is the first half of a surrogate pair, and no second half follows it.
    Find<QLineEdit>("txtUserID")->setText(QStringLiteral("TEST") + QChar(0xD800));
    // ED A0 80 is D800 put into the three-byte UTF-8 pattern. The value has to keep it in this
    // form, because a replacement character would be sendable and would hide the problem from the
    // check that Display makes.
    EXPECT_EQ(Form().ReadFormValues().varUserID, "TEST\xED\xA0\x80");
    Click("Command1");
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_EQ(recorder_.messages[0], UnsendableCharactersMessage("UserID") + "\r\n");
    EXPECT_TRUE(recorder_.starts.empty());
}

TEST_F(FormCommandsTest, ClearValuesEmptiesTheCriteriaAndKeepsTheRest) {
    // Every field is moved away from its cleared value first, so a field that Clear Values misses
    // shows up in the comparison.
    Find<QLineEdit>("txtUserID")->setText(QStringLiteral("SOMEONE"));
    Find<QLineEdit>("txtPassword")->setText(QStringLiteral("pw"));
    Find<QLineEdit>("txtProductRequest")->setText(QStringLiteral("masterxml"));
    Find<QLineEdit>("txtStartDateTime")->setText(QStringLiteral("1999-03-23-12:20:46"));
    Find<QLineEdit>("txtEndDateTime")->setText(QStringLiteral("2000-03-23-12:20:46"));
    for (const char* box : {"txtDUNS", "txtCAGE", "txtSSN", "txtTIN"}) {
        Find<QPlainTextEdit>(box)->setPlainText(QStringLiteral("1\n2"));
    }
    Find<QPlainTextEdit>("txtURL")->setPlainText(QStringLiteral("https://example.org/x"));
    for (QCheckBox* box : Form().findChildren<QCheckBox*>()) {
        box->setChecked(true);
    }
    Find<QComboBox>("cboCurrentRegStatus")->setCurrentIndex(2);
    Click("rdoNotepad");

    // A default RequestFormValues has nothing filled in or ticked, so naming the three kept fields
    // also states that all the others must be empty.
    RequestFormValues expected;
    expected.varUserID = "SOMEONE";
    expected.varPassword = "pw";
    expected.varProductRequest = "masterxml";

    Click("Command3");
    const WindowState once = State();
    EXPECT_EQ(once.values, expected);
    EXPECT_EQ(once.url, "https://example.org/x");
    EXPECT_EQ(once.viewer, OutputViewer::Notepad);
    // Index 0 is an entry with blank text, which differs from having no entry selected (-1).
    EXPECT_EQ(once.statusIndex, 0);
    EXPECT_EQ(Find<QComboBox>("cboCurrentRegStatus")->currentText(), "");

    Click("Command3");
    // Clearing a cleared form changes nothing.
    EXPECT_EQ(State(), once);
}

TEST_F(FormCommandsTest, ExactlyOneOptionIsSelected) {
    auto* ie = Find<QRadioButton>("rdoIE");
    auto* notepad = Find<QRadioButton>("rdoNotepad");
    // The third step clicks the option that is already selected, which must not switch it off.
    const struct {
        QRadioButton* click;
        OutputViewer viewer;
    } clicks[] = {{ie, OutputViewer::IE},
                  {notepad, OutputViewer::Notepad},
                  {notepad, OutputViewer::Notepad},
                  {ie, OutputViewer::IE}};
    for (const auto& step : clicks) {
        QTest::mouseClick(step.click, Qt::LeftButton);
        EXPECT_EQ(Form().SelectedViewer(), step.viewer);
        // Two unequal booleans mean that one button is checked and the other is not.
        EXPECT_NE(ie->isChecked(), notepad->isChecked());
    }
    // The arrow keys move the choice within the group.
    ie->setFocus();
    QTest::keyClick(ie, Qt::Key_Up);
    EXPECT_EQ(Form().SelectedViewer(), OutputViewer::Notepad);
    EXPECT_EQ(QApplication::focusWidget(), notepad);
}

TEST_F(FormCommandsTest, EnterReturnAndSpacePressAFocusedCommandButton) {
    auto* duns = Find<QPlainTextEdit>("txtDUNS");
    auto* clear = Find<QWidget>("Command3");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        // Filled again on each pass, since the previous key press emptied it and an empty box
        // would prove nothing.
        duns->setPlainText(QStringLiteral("123456789"));
        clear->setFocus(Qt::TabFocusReason);
        // Key_Enter is the key on the numeric keypad, and a real press of it carries the keypad
        // modifier.
        QTest::keyClick(clear, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(duns->toPlainText().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), clear);
    }

    // Held down, Return runs the command once.
    TypeOneDunsRequest();
    auto* display = Find<QWidget>("Command1");
    display->setFocus(Qt::TabFocusReason);
    QTest::keyPress(display, Qt::Key_Return);
    // The last argument marks the event as an auto-repeat, as the system sends while a key is held
    // down.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(display, &repeat);
    QTest::keyRelease(display, Qt::Key_Return);
    // Every run of Display adds a start, so a count of one shows that the repeat was ignored.
    EXPECT_EQ(recorder_.starts.size(), 1u);
}

TEST_F(FormCommandsTest, CtrlQDoesWhatExitDoes) {
    // Sent to a text box, so the shortcut has to work while the user is typing in a field.
    QTest::keyClick(Find<QWidget>("txtDUNS"), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(FormCommandsTest, ExitAndTheCloseCommandCloseTheWindow) {
    Click("Command4");
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(recorder_.messages.empty());

    // The first window is already closed, so closing through close() needs a new one, and the old
    // one is destroyed before it opens.
    window_.reset();
    Open(QStringLiteral("WOLFGRIN"));
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(window_->isVisible());
}

// Each menu command presses its own button, and only that one.
TEST_F(FormCommandsTest, MenuCommandsPressTheirButtons) {
    const RequestCreationForm::CommandButtons commands = Form().Commands();
    const struct {
        const char* action;
        QPushButton* button;
        const char* buttonName;
    } cases[] = {
        {"actionDisplay", commands.display, "Command1"},
        {"actionPostPage", commands.post, "Command2"},
        {"actionClearValues", commands.clearValues, "Command3"},
        {"actionQuit", commands.exit, "Command4"},
    };
    // QSignalSpy cannot be copied or moved, so the vector holds pointers. All spies listen before
    // the first action is triggered.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto& entry : cases) {
        ASSERT_NE(entry.button, nullptr) << entry.buttonName;
        EXPECT_EQ(entry.button->objectName(), QLatin1String(entry.buttonName));
        spies.push_back(std::make_unique<QSignalSpy>(entry.button, &QPushButton::clicked));
    }
    // The order of the cases matters: actionQuit closes the window and therefore comes last.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto* action = window_->findChild<QAction*>(QLatin1String(cases[i].action));
        ASSERT_NE(action, nullptr) << cases[i].action;
        action->trigger();
        for (std::size_t j = 0; j < std::size(cases); ++j) {
            // Clicks add up over the loop. After the second action (i = 1) the counts must be 1,
            // 1, 0, 0, so a command that presses a wrong button or presses twice fails at once.
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << cases[i].action << " " << j;
        }
    }
    EXPECT_FALSE(window_->isVisible());
}

}  // namespace
}  // namespace qevxml::testing
