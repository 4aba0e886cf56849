// Send from the window's menu to the local HTTPS test service, and the response window.
#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "form_test_support.h"
#include "send/trust_certificates.h"
#include "service/test_service.h"
#include "ui/form/send_command.h"
#include "ui/form/send_command_seam.h"
#include "ui/response/response_window.h"
#include "ui/widgets/text_lines_view.h"

namespace qevxml::testing {
namespace {

// The first accessible at or below root with this role and name, depth first.
QAccessibleInterface* FindAccessible(QAccessibleInterface* root, QAccessible::Role role,
                                     const QString& name) {
    // The name must match in full, which lets a search for "Body" pass over "Body as received".
    if (root->role() == role && root->text(QAccessible::Name) == name) {
        return root;
    }
    for (int index = 0; index < root->childCount(); ++index) {
        if (QAccessibleInterface* found = FindAccessible(root->child(index), role, name)) {
            return found;
        }
    }
    return nullptr;
}

// The body text of a response window as a screen reader reads it.
QAccessibleTextInterface* BodyText(ResponseWindow* window, const QString& name) {
    QAccessibleInterface* body = FindAccessible(QAccessible::queryAccessibleInterface(window),
                                                QAccessible::StaticText, name);
    // Null means that no body of that name exists, and one test relies on this to show that a name
    // has gone.
    return body != nullptr ? body->textInterface() : nullptr;
}

// A form window ready to send to a local service. The seam supplies the limits, the trusted test
// certificate and the answer to the unencrypted question, and the responseShown signal hands over
// the window that a send opens. The message recorder and response_ together tell a test how the
// send ended.
class SendWindowTest : public FormTest {
  protected:
    void SetUp() override {
        // Must come first: it opens window_, and the rest of this method works on that window's
        // Sender.
        FormTest::SetUp();
        SendCommandSeam::SetOptions(
            *window_->Sender(),
            {{std::chrono::milliseconds(5000), std::chrono::milliseconds(20000), 1 << 20},
             ReadTrustFile(TestCertificate("ca.pem").toStdString()).trusted});
        // Answers in place of the modal question, so that no box blocks the test, and notes which
        // host was asked about.
        SendCommandSeam::SetUnencryptedQuestion(*window_->Sender(), [this](const QString& host) {
            askedAbout_ << host;
            return answerYes_;
        });
        // response_ stays null until a response window is shown, which the tests read as "no
        // answer was shown".
        QObject::connect(window_->Sender(), &SendCommand::responseShown,
                         [this](ResponseWindow* shown) { response_ = shown; });
        // One product and one DUNS number give a request that the form's own rules accept, so each
        // test needs to set just the URL.
        Find<QCheckBox>("chkBasicInfo")->setChecked(true);
        Find<QPlainTextEdit>("txtDUNS")->setPlainText(QStringLiteral("123456789"));
    }

    void TearDown() override {
        // The response window goes before the form. Deleting null does nothing, so tests without
        // an answer need no special case.
        delete response_.data();
        FormTest::TearDown();
    }

    void SetUrl(const QString& url) { Find<QPlainTextEdit>("txtURL")->setPlainText(url); }

    // Ctrl+Return in the window, then waits for the send to end. In a multi-line box the keys
    // send too, and add no line break.
    void SendByKeyboard(const char* from = "txtUserID") {
        QTest::keyClick(Find<QWidget>(from), Qt::Key_Return, Qt::ControlModifier);
        // A send that is refused before it starts leaves Running() false, so the wait then ends at
        // once.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window_->Sender()->Running(); }, 20000));
    }

    // A QPointer turns null when its window is destroyed, so TearDown cannot delete a window
    // twice.
    QPointer<ResponseWindow> response_;
    QStringList askedAbout_;
    bool answerYes_ = false;
};

TEST_F(SendWindowTest, MenuBarSitsAboveTheUnchangedForm) {
    QMenuBar* bar = window_->MenuBar();
    QStringList menus;
    for (QAction* action : bar->actions()) {
        menus << action->text();
    }
    EXPECT_EQ(menus, (QStringList{"&File", "&Request", "&Help"}));
    // The scrolled area begins exactly where the menu bar ends, so the bar pushes the form down
    // instead of covering it.
    EXPECT_EQ(window_->viewport()->mapTo(window_.get(), QPoint(0, 0)).y(), bar->height());
    EXPECT_EQ(Form().size(), QSize(690, 815));
    EXPECT_EQ(Form().pos(), QPoint(0, 0));

    QString about;
    // Queued before the trigger, because the About box holds up trigger() until this callback
    // closes it.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // This is the object name that QMessageBox gives its own text label.
        about = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        box->close();
    });
    window_->findChild<QAction*>(QStringLiteral("actionAbout"))->trigger();
    EXPECT_TRUE(about.contains(QStringLiteral("version 2.07"))) << about.toStdString();
    EXPECT_TRUE(about.contains(QStringLiteral("MIT licence"))) << about.toStdString();
}

// Alt+R opens the Request menu, S sends.
TEST_F(SendWindowTest, MenusWorkFromTheKeyboard) {
    TestService service;
    SetUrl(service.Url(QStringLiteral("/records")));
    QTest::keyClick(window_.get(), Qt::Key_R, Qt::AltModifier);
    QMenu* request = window_->MenuBar()->findChild<QMenu*>(QStringLiteral("menuRequest"));
    // S is a mnemonic of the open menu, so the key may be sent only once the menu is visible, and
    // to the menu rather than to the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return request->isVisible(); }, 2000));
    QTest::keyClick(request, Qt::Key_S);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !response_.isNull(); }, 20000));
    EXPECT_EQ(service.posts().size(), 1);
}

TEST_F(SendWindowTest, SendShowsTheAnswerFindsInItAndSavesItsBytes) {
    TestService service;
    // The URL box takes several lines; a line break after the URL must not spoil it.
    SetUrl(service.Url(QStringLiteral("/records")) + QStringLiteral("\r\n"));
    SendByKeyboard("txtDUNS");
    EXPECT_EQ(Find<QPlainTextEdit>("txtDUNS")->toPlainText(), QStringLiteral("123456789"));
    // Checked before the response so that a refused send prints its message, not just a null
    // pointer.
    ASSERT_EQ(recorder_.messages, std::vector<std::string>{});
    ASSERT_FALSE(response_.isNull());
    // The answer is read apart from the window's opening, so the tree, text and table are looked
    // at only after Parsed().
    ASSERT_TRUE(QTest::qWaitFor([this] { return response_->Parsed(); }, 10000));
    ASSERT_EQ(service.posts().size(), 1);
    EXPECT_TRUE(service.posts()[0].body.contains("123456789"));

    auto* status = response_->findChild<QLabel*>(QStringLiteral("responseStatus"));
    EXPECT_TRUE(status->text().startsWith(QStringLiteral("HTTP 200 OK")))
        << status->text().toStdString();
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("text/xml; charset=utf-8")));

    auto* headers = response_->findChild<QPlainTextEdit*>(QStringLiteral("responseHeaders"));
    EXPECT_FALSE(headers->isVisible());
    QTest::mouseClick(response_->findChild<QWidget*>(QStringLiteral("responseHeadersButton")),
                      Qt::LeftButton);
    EXPECT_TRUE(headers->isVisible());
    // HTTP header names have no fixed case, so the comparison ignores it.
    EXPECT_TRUE(headers->toPlainText().contains(
        QStringLiteral("Content-Length: ") + QString::number(TestService::kRecords.size()),
        Qt::CaseInsensitive));

    // The tree: the root, its records and their fields.
    const QAbstractItemModel* tree =
        response_->findChild<QTreeView*>(QStringLiteral("responseTree"))->model();
    const QModelIndex root = tree->index(0, 0, {});
    EXPECT_EQ(root.data().toString(), QStringLiteral("QEVXMLResponse"));
    const QModelIndex records = tree->index(0, 0, root);
    ASSERT_EQ(tree->rowCount(records), 3);
    // From the inside out: the second record, then its second field, whose column 1 holds the
    // text.
    const QModelIndex name = tree->index(1, 1, tree->index(1, 0, records));
    EXPECT_EQ(name.data().toString(), QStringLiteral("Zo\u00eb Ltd"));
    // Going down to a record and back up must give the very index it came from, as Qt's views
    // expect of a tree model.
    EXPECT_EQ(tree->parent(tree->index(1, 0, records)), records);

    TextLinesView* text = response_->TextView();
    ASSERT_EQ(text->TextCount(), 1);
    EXPECT_EQ(text->Line(0, 3), QStringLiteral("    <Record>"));
    // The text view shows XML source, so &amp; stays escaped here, while the CSV below has the
    // plain character.
    EXPECT_EQ(text->Line(0, 5), QStringLiteral("      <Name>Acme, \"Tools\" &amp; Dies</Name>"));

    // Ctrl+F, a word, Enter and F3 go from one place to the next.
    response_->activateWindow();
    // Ctrl+F is a window shortcut, and Qt delivers those only to the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(response_));
    QTest::keyClick(response_, Qt::Key_F, Qt::ControlModifier);
    auto* find = response_->findChild<QLineEdit*>(QStringLiteral("responseFind"));
    ASSERT_TRUE(find->isVisible());
    // Typed in small letters to show that the search ignores case: the selection below is "DUNS".
    QTest::keyClicks(find, QStringLiteral("duns"));
    QTest::keyClick(find, Qt::Key_Return);
    EXPECT_EQ(text->SelectedText(), QStringLiteral("DUNS"));
    QTest::keyClick(find, Qt::Key_F3);
    QTest::keyClick(find, Qt::Key_F3);
    QTest::keyClick(find, Qt::Key_F3);
    EXPECT_EQ(text->SelectedText(), QStringLiteral("DUNS"));
    EXPECT_TRUE(response_->FindAgain(true));
    find->setText(QStringLiteral("nowhere"));
    EXPECT_FALSE(response_->FindAgain(false));
    EXPECT_EQ(response_->findChild<QLabel*>(QStringLiteral("responseFindStatus"))->text(),
              QStringLiteral("Not found"));

    QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("answer.xml"));
    // An empty string means success; a failure would return its message.
    EXPECT_EQ(response_->SaveBodyTo(saved), QString());
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file equals the bytes the service sent, not the indented text on screen.
    EXPECT_EQ(file.readAll(), TestService::kRecords);

    EXPECT_TRUE(response_->findChild<QTabWidget*>(QStringLiteral("responseTabs"))->isTabEnabled(2));
    const QString csv = folder.filePath(QStringLiteral("records.csv"));
    EXPECT_EQ(response_->SaveTableTo(csv), QString());
    QFile table(csv);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // Fields with a comma, quote or line feed are quoted and inner quotes doubled, while rows end
    // in CRLF. A field that a record lacks stays empty, so the third row has two commas between
    // Plain and VA.
    EXPECT_EQ(table.readAll(),
              "DUNS,Name,City,State\r\n123456789,\"Acme, \"\"Tools\"\" & Dies\",Springfield,\r\n"
              "987654321,Zo\xc3\xab Ltd,\"Line one\nline two\",\r\n555555555,Plain,,VA\r\n");
}

TEST_F(SendWindowTest, WrappedAnswerShowsTheInnerDocumentAndTheOuterOnDemand) {
    TestService service;
    SetUrl(service.Url(QStringLiteral("/wrapped")));
    SendByKeyboard();
    ASSERT_FALSE(response_.isNull());
    ASSERT_TRUE(QTest::qWaitFor([this] { return response_->Parsed(); }, 10000));
    // Lines count from 0, so this is the second line of the inner document.
    EXPECT_EQ(response_->TextView()->Line(0, 1),
              QStringLiteral("<QEVXMLResponse version=\"2.07\">"));
    ASSERT_NE(BodyText(response_, QStringLiteral("Body")), nullptr);
    response_->ShowOuter(true);
    // The wrapper's own root element now stands where the inner document's root stood.
    EXPECT_TRUE(response_->TextView()->Line(0, 1).startsWith(QStringLiteral("<string")));
    // A screen reader is told which of the two it reads.
    QAccessibleTextInterface* outer = BodyText(response_, QStringLiteral("Body as received"));
    ASSERT_NE(outer, nullptr);
    int start = 0;
    int end = 0;
    // A line from the middle of the outer text shows the inner document carried as escaped
    // characters.
    EXPECT_TRUE(
        outer->textAtOffset(outer->characterCount() / 2, QAccessible::LineBoundary, &start, &end)
            .contains(QStringLiteral("&lt;")));
    // The body is renamed, not doubled: once the outer text is shown, nothing answers to the inner
    // one's name.
    EXPECT_EQ(BodyText(response_, QStringLiteral("Body")), nullptr);
}

TEST_F(SendWindowTest, FailuresAreToldAndHttpIsAskedFirstDefaultNo) {
    TestService service;
    SetUrl(service.Url(QStringLiteral("/redirect-away")));
    SendByKeyboard();
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_NE(recorder_.messages[0].find("was not followed"), std::string::npos);
    EXPECT_TRUE(response_.isNull());

    // A bad URL gives the HTTPS POST command's message, and nothing is sent.
    recorder_.messages.clear();
    // The leading blank makes this URL invalid, unlike the trailing line break that another test
    // sends with.
    SetUrl(QStringLiteral(" https://127.0.0.1/"));
    SendByKeyboard();
    EXPECT_EQ(recorder_.messages.size(), 1u);
    // rfind from position 0 can match only at the start, so a result of 0 means that the message
    // begins with these words.
    EXPECT_EQ(recorder_.messages[0].rfind("QEVXML URL must have a valid URL", 0), 0u);

    // A service without a certificate is reached over plain HTTP, which brings up the question.
    TestService plain(TestService::Certificate::None);
    recorder_.messages.clear();
    SetUrl(plain.Url(QStringLiteral("/records")));
    SendByKeyboard();
    // Asked once, and by host alone without the port. The answer was No, so the service received
    // nothing.
    EXPECT_EQ(askedAbout_, QStringList{QStringLiteral("127.0.0.1")});
    EXPECT_TRUE(plain.posts().isEmpty());
    // The same form is sent again, and the changed answer alone lets it through.
    answerYes_ = true;
    SendByKeyboard();
    EXPECT_EQ(plain.posts().size(), 1);
    EXPECT_FALSE(response_.isNull());

    // A TrustFile setting that was not read exactly stops every send with its own message.
    const QString trustProblem = QStringLiteral("Nothing was sent: the settings file F writes ...");
    // An empty path with a problem text stands for a setting that could not be read; Send then
    // reports that text word for word.
    window_->Sender()->SetTrustFile({QString(), trustProblem});
    recorder_.messages.clear();
    window_->Sender()->Send();
    EXPECT_FALSE(window_->Sender()->Running());
    EXPECT_EQ(recorder_.messages, std::vector<std::string>{trustProblem.toStdString()});
    // Still the one post from before, so the stopped send never reached the service.
    EXPECT_EQ(plain.posts().size(), 1);
}

TEST_F(SendWindowTest, ProgressLineAndCancelWhileItRuns) {
    TestService service;
    SetUrl(service.Url(QStringLiteral("/slow")));
    // Sent by key directly, since SendByKeyboard would wait for the end and this test needs the
    // send still running.
    QTest::keyClick(Find<QWidget>("txtUserID"), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(window_->Sender()->Running());
    auto* line = window_->findChild<QLabel*>(QStringLiteral("sendProgressLine"));
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("Sending: "))) << line->text().toStdString();
    // A second Send is refused while the first runs.
    window_->Sender()->Send();
    ASSERT_EQ(recorder_.messages.size(), 1u);
    EXPECT_EQ(recorder_.messages[0].rfind("A request is being sent already", 0), 0u);
    // The line stands at the right of the menu bar's row, clear of the menus.
    QWidget* progress = window_->findChild<QWidget*>(QStringLiteral("sendProgress"));
    QMenuBar* bar = window_->MenuBar();
    // Mapped into the window's coordinates, since the progress widget's own position is relative
    // to its parent.
    const QRect place(progress->mapTo(window_.get(), QPoint(0, 0)), progress->size());
    // QRect::right() is left + width - 1, so a widget that touches the edge of a window 690 wide
    // ends at 689.
    EXPECT_EQ(place.right(), window_->width() - 1);
    EXPECT_EQ(place.top(), 0);
    EXPECT_LE(place.bottom(), bar->geometry().bottom());
    EXPECT_GT(place.left(), bar->actionGeometry(bar->actions().last()).right());
    QTest::mouseClick(window_->findChild<QWidget*>(QStringLiteral("sendCancel")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window_->Sender()->Running(); }, 5000));
    EXPECT_FALSE(line->isVisible());
    // No response window shows that the cancel, not an answer, ended the send.
    EXPECT_TRUE(response_.isNull());
    // The one message is still the refusal of the second Send; cancelling adds none.
    EXPECT_EQ(recorder_.messages.size(), 1u);

    // Esc cancels too, as the button's tip says.
    QTest::keyClick(Find<QWidget>("txtUserID"), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(window_->Sender()->Running());
    // The key goes to a text box of the form, so Esc must work without the focus on the Cancel
    // button.
    QTest::keyClick(Find<QWidget>("txtUserID"), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window_->Sender()->Running(); }, 5000));
    EXPECT_TRUE(response_.isNull());
}

}  // namespace
}  // namespace qevxml::testing

namespace qevxml::testing {
namespace {

// A large answer reads as a screen reader reads the report box: by line and range, with offsets
// that hold to the end, in a window met as a window named by its title.
TEST(ResponseWindowTest, ScreenReaderReadsALargeBody) {
    SendResult result;
    result.outcome = SendResult::Ending::Answered;
    result.status = 200;
    result.address = "https://127.0.0.1/records";
    constexpr int kRecords = 100'000;
    result.body = "<Records>";
    for (int record = 0; record < kRecords; ++record) {
        // Numbers run from 100,000,000 to 100,099,999, nine digits each, so every record has the
        // same length and offsets can be computed.
        result.body += "<Record><DUNS>" + std::to_string(100'000'000 + record) + "</DUNS></Record>";
    }
    result.body += "</Records>";
    ResponseWindow window(result);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Parsed(); }, 60000));

    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(&window);
    EXPECT_EQ(frame->role(), QAccessible::Window);
    EXPECT_EQ(frame->text(QAccessible::Name), window.windowTitle());
    QAccessibleTextInterface* body = BodyText(&window, QStringLiteral("Body"));
    ASSERT_NE(body, nullptr);
    // "<Records>\n", then per record "  <Record>\n    <DUNS>1000nnnnn</DUNS>\n  </Record>\n".
    const QString first = QStringLiteral("<Records>\n");
    // One record is 11 + 27 + 12 = 50 characters, line feeds included.
    const QString record = QStringLiteral("  <Record>\n    <DUNS>100000000</DUNS>\n  </Record>\n");
    const int middle = kRecords / 2;
    // 10 + 100,000 * 50 + 10 = 5,000,020; the last 10 are "</Records>", which has no line feed
    // after it.
    const int count = static_cast<int>(first.size() + kRecords * record.size() + 10);
    EXPECT_EQ(body->characterCount(), count);
    // 10 + 50,000 * 50 + 11 = 2,500,021: the 11 steps over the middle record's opening line to the
    // start of its DUNS line.
    const int duns = static_cast<int>(first.size() + middle * record.size() + 11);
    int start = 0;
    int end = 0;
    // An offset inside the line must return the whole line with its line feed, and set start to
    // the line's first character.
    EXPECT_EQ(body->textAtOffset(duns + 5, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("    <DUNS>%1</DUNS>\n").arg(100'000'000 + middle));
    EXPECT_EQ(start, duns);
    // Ten characters pass the four blanks and "<DUNS>"; the next nine are the number.
    EXPECT_EQ(body->text(duns + 10, duns + 19), QString::number(100'000'000 + middle));
    // Offset -1 stands for the end of the text, so this asks for the last line.
    EXPECT_EQ(body->textAtOffset(-1, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("</Records>"));
    EXPECT_EQ(std::pair(start, end), std::pair(count - 10, count));
}

// A body without line breaks is shown in pieces, so that no single line of megabytes is laid
// out; the pieces join to the body, and Save still writes the body itself.
TEST(ResponseWindowTest, ShowsOneHugeLineInPieces) {
    SendResult result;
    result.outcome = SendResult::Ending::Answered;
    result.status = 200;
    // Words of 5 and 6 bytes alternate, the second with two-byte letters, so a cut made by bytes
    // could split a letter. The finished body has about 818,000 characters.
    for (int i = 0; result.body.size() < 1'000'000; ++i) {
        result.body += i % 2 == 0 ? "word " : "\xc3\xa9t\xc3\xa9 ";
    }
    ResponseWindow window(result);
    window.show();
    // Parsed() must come true for this body as well, although it is not XML.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Parsed(); }, 10000));
    const TextLinesView& view = *window.TextView();
    ASSERT_GT(view.LineCount(0), 200);
    QString joined;
    for (int line = 0; line < view.LineCount(0); ++line) {
        // The limit counts QString units, not bytes of the body.
        EXPECT_LE(view.Line(0, line).size(), 4096);
        joined += view.Line(0, line);
    }
    // Equality shows that no character was lost, split or added where the pieces meet.
    EXPECT_EQ(joined, QString::fromStdString(result.body));
}

}  // namespace
}  // namespace qevxml::testing

namespace qevxml::testing {
namespace {

// The real question: Enter takes its default, No, and nothing is sent.
TEST_F(SendWindowTest, UnencryptedQuestionDefaultsToNo) {
    // An empty function takes away the fixture's ready answer, so Send opens its real box.
    SendCommandSeam::SetUnencryptedQuestion(*window_->Sender(), {});
    TestService plain(TestService::Certificate::None);
    SetUrl(plain.Url(QStringLiteral("/records")));
    QString question;
    // Queued before Send(), which does not return while the question is open.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        question = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        QTest::keyClick(box, Qt::Key_Return);
    });
    window_->Sender()->Send();
    EXPECT_TRUE(question.contains(QStringLiteral("unencrypted"))) << question.toStdString();
    EXPECT_FALSE(window_->Sender()->Running());
    // Gives the event loop time in which a request sent by mistake could still reach the service.
    QTest::qWait(100);
    EXPECT_TRUE(plain.posts().isEmpty());
    // The fixture's own answer was not used, so the No came from the real box.
    EXPECT_TRUE(askedAbout_.isEmpty());
}

}  // namespace
}  // namespace qevxml::testing
