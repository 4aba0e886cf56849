// Hostile text as the window hands it on: what a user pastes into the boxes reaches the builder
// unchanged, so that it is reported or carried, never silently altered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>

#include "output/sample_file.h"
#include "output_test_support.h"
#include "request/request_builder.h"
#include "ui/form/request_creation_form.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_lines_view.h"

namespace qevxml {
namespace {

using testing::FolderEntries;
using testing::Occurrences;
using testing::ReadBytes;
using testing::RecordingEnvironment;

// Puts hostile text into the form's boxes and presses its commands, then checks that the text is
// either reported or written to the sample files unchanged. The fixture joins a form that is never
// shown to a RecordingEnvironment, which collects messages and program starts and has a folder for
// the files. A test sets the boxes through Find, acts through Press, and then looks at the
// recorded messages or reads the result with Written. The report test builds its own form instead,
// with the recorder's message callbacks removed, so that the program's box opens. Two tests use a
// million lines and print how long they took.
class HostileWindowEdge : public ::testing::Test {
  protected:
    HostileWindowEdge() : form_(QStringLiteral("WOLFGRIN"), recorder_.environment()) {
        // With one check box ticked, the "nothing requested" message stays out of the reports that
        // the tests compare.
        Find<QCheckBox>("chkBasicInfo")->setChecked(true);
    }

    template <typename Widget>
    Widget* Find(const char* name) {
        auto* widget = form_.findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // click() runs the button's action directly, so the form needs neither to be visible nor to
    // have the focus.
    void Press(const char* command) { Find<QPushButton>(command)->click(); }

    std::string Written(std::string_view fileName) const {
        return ReadBytes(recorder_.pathOf(fileName));
    }

    // Declared before form_, whose construction takes its environment; members are built in the
    // order of declaration and destroyed in reverse.
    RecordingEnvironment recorder_;
    RequestCreationForm form_;
};

// Builds the report as the recorder receives it: CR LF follows every message, the last one too.
std::string Lines(std::initializer_list<std::string> messages) {
    std::string text;
    for (const std::string& m : messages) {
        text.append(m).append("\r\n");
    }
    return text;
}

TEST_F(HostileWindowEdge, UnpairedSurrogatesAreReportedAndNothingIsWritten) {
    Find<QLineEdit>("txtUserID")->setText(QStringLiteral("TEST") + QChar(0xD800) + "USER");
    Find<QPlainTextEdit>("txtDUNS")->setPlainText(QStringLiteral("12345678") + QChar(0xDC00));
    const std::string report =
        Lines({UnsendableCharactersMessage("UserID"), UnsendableCharactersMessage("DUNS")});

    Press("Command1");
    Press("Command2");  // HTTPS POST, with the URL box's start text

    EXPECT_EQ(recorder_.messages, (std::vector<std::string>{report, report}));
    // Both commands have to refuse before they write a file, not merely before they start a
    // program.
    EXPECT_TRUE(FolderEntries(recorder_.folder()).empty());
    EXPECT_TRUE(recorder_.starts.empty());
}

TEST_F(HostileWindowEdge, SurrogatePairsAndBidirectionalMarksReachTheDocument) {
    // D83D and DE00 together are U+1F600, expected below as the four bytes F0 9F 98 80; the marks
    // U+202E and U+200F take three bytes each.
    const QString userId = QStringLiteral("\u202ETEST") + QChar(0xD83D) + QChar(0xDE00) + "\u200F";
    Find<QLineEdit>("txtUserID")->setText(userId);
    // Eight digits and the mark make nine characters, so the entry is expected to raise no message
    // about its length.
    Find<QPlainTextEdit>("txtDUNS")->setPlainText(QStringLiteral("12345678\u200F"));

    Press("Command1");

    ASSERT_TRUE(recorder_.messages.empty()) << recorder_.messages.front();
    const std::string document = Written(kRequestSampleFileName);
    EXPECT_NE(document.find("<UserID>\xe2\x80\xaeTEST\xf0\x9f\x98\x80\xe2\x80\x8f</UserID>"),
              std::string::npos);
    EXPECT_NE(document.find("<DUNSValue>12345678\xe2\x80\x8f</DUNSValue>"), std::string::npos);
}

TEST_F(HostileWindowEdge, NulAndControlsTypedInABoxAreReported) {
    // A QString carries its length, so the NUL does not end the password at WOLF.
    Find<QLineEdit>("txtPassword")->setText(QStringLiteral("WOLF") + QChar(0) + "GRIN");
    // The 2 is added separately, because it would otherwise be read as a further digit of the \x1b
    // escape.
    Find<QPlainTextEdit>("txtCAGE")->setPlainText(QStringLiteral("1AB\x1b") + "2");
    Find<QPlainTextEdit>("txtDUNS")->clear();

    Press("Command1");

    EXPECT_EQ(recorder_.messages,
              std::vector<std::string>{Lines(
                  {UnsendableCharactersMessage("Password"), UnsendableCharactersMessage("CAGE")})});
}

TEST_F(HostileWindowEdge, AMillionPastedLinesArriveWhole) {
    constexpr int kLines = 1'000'000;
    QString box;
    box.reserve(kLines * 10);
    for (int i = 0; i < kLines; ++i) {
        // Runs from 100000000 to 100999999, so each entry has nine digits and differs from the
        // others. With the line break that makes the ten characters reserved per line.
        box += QString::number(100'000'000 + i) + '\n';
    }
    Find<QPlainTextEdit>("txtDUNS")->setPlainText(box);

    const auto start = std::chrono::steady_clock::now();
    Press("Command1");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("[ figures  ] Display with a million DUNS lines in the window: %.2f s\n",
                took.count());

    ASSERT_TRUE(recorder_.messages.empty()) << recorder_.messages.front();
    const std::string document = Written(kRequestSampleFileName);
    // The text ends in a line break, so the box has one more, empty line; the count shows that it
    // yields no value.
    EXPECT_EQ(Occurrences(document, "<DUNSValue>"), static_cast<std::size_t>(kLines));
    // The first two values side by side and, below, the last one next to the closing tag show that
    // the order is kept and nothing is added at the end.
    EXPECT_NE(document.find("<DUNSValue>100000000</DUNSValue><DUNSValue>100000001</DUNSValue>"),
              std::string::npos);
    EXPECT_NE(document.find("<DUNSValue>100999999</DUNSValue></DUNS>"), std::string::npos);
}

// The program's own report box, with the origins of a million bad lines.
TEST(HostileWindowReport, AMillionBadLinesOpenTheReportAtOnce) {
    RecordingEnvironment recorder;
    OutputEnvironment environment = recorder.environment();
    // Without these two callbacks the form opens its own MessageBoxDialog, which the timer below
    // looks for.
    environment.showMessageBox = nullptr;
    environment.showReport = nullptr;
    RequestCreationForm form(QStringLiteral("WOLFGRIN"), environment);
    form.findChild<QCheckBox*>(QStringLiteral("chkBasicInfo"))->setChecked(true);
    constexpr int kLines = 1'000'000;
    QString box;
    box.reserve(kLines * 8);
    for (int i = 0; i < kLines; ++i) {
        box += QString::number(1'000'000 + i) + '\n';  // seven digits: never a DUNS number
    }
    form.findChild<QPlainTextEdit*>(QStringLiteral("txtDUNS"))->setPlainText(box);

    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> untilShown{};
    int lines = 0;
    int details = 0;
    // Has to be queued before the click, which does not return while the modal box is open. The
    // time is taken inside the callback, since the click itself also covers the closing and the
    // selection of the first entry.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        untilShown = std::chrono::steady_clock::now() - start;
        // Text 0 holds the messages and text 1 their origins; with every line bad, both must have
        // a million lines.
        lines = shown->TextView()->LineCount(0);
        details = shown->TextView()->LineCount(1);
        shown->OkButton()->click();
    });
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf(
        "[ figures  ] Display to the report box with a million bad DUNS lines: %.2f s "
        "(closed again, with the first entry selected: %.2f s)\n",
        untilShown.count(), took.count());

    EXPECT_EQ(lines, kLines);
    EXPECT_EQ(details, kLines);
    EXPECT_TRUE(recorder.starts.empty());
    // A hang guard (the box used to take minutes), not a speed test; room for the sanitizers.
    EXPECT_LT(took.count(), 60.0);
}

TEST_F(HostileWindowEdge, AHundredThousandCharacterUrlReachesThePage) {
    QString url = QStringLiteral("https://");
    while (url.size() < 100'000) {
        url += QStringLiteral("qevxml.example.com/");
    }
    // Each pass adds 19 characters after the first 8, so the loop stops at 8 + 5263 * 19 = 100005;
    // the cut makes it exactly 100000.
    url.truncate(100'000);
    Find<QPlainTextEdit>("txtURL")->setPlainText(url);
    Find<QPlainTextEdit>("txtDUNS")->setPlainText(QStringLiteral("123456789"));

    Press("Command2");

    ASSERT_TRUE(recorder_.messages.empty()) << recorder_.messages.front();
    // Counts the whole URL, so a shortened or altered copy would not be found. It has no
    // characters that HTML would need to escape.
    EXPECT_EQ(Occurrences(Written(kPostPageSampleFileName), url.toStdString()), 2U);
}

}  // namespace
}  // namespace qevxml

// Qt needs the application object before the first widget, and the tests create their forms inside
// RUN_ALL_TESTS, so it is made here and lives until they are done.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
