// Send and the response window, each against its yardstick; prints medians of N runs.
//   qevxml-send-bench [RUNS]   (default 5)
// 1. Send to the first byte of the answer, against curl posting the same body to the same
//    local HTTPS service (curl's time_starttransfer, which leaves out its own start).
// 2. A 100 MB answer: the response window shown (responsive) and showing its pretty text,
//    against a bare QPlainTextEdit given the same pretty text, shown; and the longest time the
//    window's event loop went without turning meanwhile.
// 3. That answer's body read by a screen reader: the first question (which indexes the lines),
//    then a line, a word and 200 characters at offsets all over it, against the whole text
//    built as one string, which no call that asks for less builds.
//   qevxml-send-bench RUNS send [ITEMS]   measures Send alone, for ITEMS DUNS numbers
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "output/form_post.h"
#include "send/request_sender.h"
#include "send/trust_certificates.h"
#include "service/test_service.h"
#include "ui/response/response_window.h"
#include "ui/widgets/text_lines_view.h"

namespace {

using qevxml::testing::TestCertificate;
using qevxml::testing::TestService;

// Works on its own copy, so the caller's figures keep the order they were taken in; main relies on
// that when it prints send.front() as the first send. An even count gives the upper of the two
// middle values: of 1, 2, 3, 4 it returns 3. An empty list gives 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Runs this thread's events between tests of done, so done must test something that those events
// bring about. There is no time limit, and a condition that already holds returns without running
// an event.
void WaitFor(const std::function<bool()>& done) {
    while (!done()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

// Repeats one 22-byte DUNS element, so the size grows evenly: 1000 items make 22,000 bytes inside
// the fixed outer tags. Zero items still give a closed, empty request.
std::string Request(int items) {
    std::string request =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QEVXMLRequest version=\"2.07\">";
    for (int i = 0; i < items; ++i) {
        request += "<DUNS>123456789</DUNS>";
    }
    return request + "</QEVXMLRequest>";
}

// Builds a fresh sender for each call and returns the time that the sender itself took to the
// first byte. A send that ends in another way than Answered stops the program, since its time
// would distort the median.
double SendFirstByteMs(TestService& service, const std::string& body) {
    // The test CA has to be among the trusted certificates for the local HTTPS service to be
    // accepted; curl gets the same file through --cacert.
    qevxml::RequestSender sender(
        {{}, qevxml::ReadTrustFile(TestCertificate("ca.pem").toStdString()).trusted});
    std::optional<qevxml::SendResult> result;
    sender.Start(service.Url(QStringLiteral("/records")).toStdString(), body, {},
                 [&](qevxml::SendResult outcome) { result = std::move(outcome); });
    // The callback writes into a local variable by reference, so this function must not return
    // before it has run.
    WaitFor([&] { return result.has_value(); });
    if (result->outcome != qevxml::SendResult::Ending::Answered) {
        std::fprintf(stderr, "send failed: %s\n", result->error.c_str());
        std::exit(1);
    }
    return static_cast<double>(result->firstByteMs);
}

// Has curl send the file's bytes unchanged (--data-binary with @). The answer goes to /dev/null,
// which leaves the -w figure alone on standard output to be read as a number.
double CurlFirstByteMs(TestService& service, const QString& bodyFile) {
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                QStringLiteral("--cacert"), TestCertificate("ca.pem"), QStringLiteral("-H"),
                QStringLiteral("Content-Type: application/x-www-form-urlencoded"),
                QStringLiteral("--data-binary"), QLatin1Char('@') + bodyFile, QStringLiteral("-w"),
                QStringLiteral("%{time_starttransfer}"), service.Url(QStringLiteral("/records"))});
    WaitFor([&] { return curl.state() == QProcess::NotRunning; });
    if (curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed (%d)\n", curl.exitCode());
        std::exit(1);
    }
    // curl reports seconds: 0.0123 becomes 12.3 ms.
    return curl.readAllStandardOutput().toDouble() * 1000.0;
}

std::string HugeAnswer(std::size_t bytes) {
    std::string body = "<?xml version=\"1.0\"?><QEVXMLResponse><Records>";
    const std::string record =
        "<Record><DUNS>123456789</DUNS><LegalName>Acme Tools</LegalName><City>Springfield"
        "</City></Record>";
    // Stops while the body is still below the limit; the closing tags come on top. For 100,000,000
    // bytes, the 46-byte head and 1,041,666 records of 96 bytes make 99,999,982, and the 27
    // closing bytes bring it to 100,000,009.
    while (body.size() + record.size() < bytes) {
        body += record;
    }
    return body + "</Records></QEVXMLResponse>";
}

void ScreenReaderReadsTheBody(const qevxml::SendResult& answer) {
    qevxml::ResponseWindow window(answer);
    window.show();
    // Parsing must be over before the clock starts, or the first question would be timed on
    // unfinished text.
    WaitFor([&] { return window.Parsed(); });
    QAccessibleTextInterface* body =
        QAccessible::queryAccessibleInterface(window.TextView())->child(0)->textInterface();
    QElapsedTimer clock;
    clock.start();
    const int count = body->characterCount();
    const double first = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    constexpr int kReads = 10'000;
    clock.restart();
    int offset = 0;
    // Adds up the length of everything read and is printed at the end, so the results of the timed
    // calls are used.
    std::size_t read = 0;
    for (int i = 0; i < kReads; ++i) {
        int start = 0;
        int end = 0;
        // The long stride, wrapped at the end of the text, sends successive reads to distant
        // places. With 100,000,000 characters the twelfth offset is 95,039,916 and the thirteenth
        // wraps to 2,959,909. The count must not be zero.
        offset = (offset + 7'919'993) % count;
        read += static_cast<std::size_t>(
            body->textAtOffset(offset, QAccessible::LineBoundary, &start, &end).size());
        read += static_cast<std::size_t>(
            body->textAtOffset(offset, QAccessible::WordBoundary, &start, &end).size());
        // The range is cut at the end of the text: 50 characters before the end, it reads 50
        // instead of 200.
        read += static_cast<std::size_t>(body->text(offset, std::min(count, offset + 200)).size());
    }
    // Microseconds for one round of all three calls, not for a single call: 50,000,000 ns over
    // 10,000 rounds is 5 us.
    const double perRead = static_cast<double>(clock.nsecsElapsed()) / 1e3 / kReads;
    clock.restart();
    read += static_cast<std::size_t>(body->text(0, count).size());
    const double whole = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf(
        "100 MB answer read by a screen reader (%d characters): first question %.0f ms, then a "
        "line, a word and 200 characters in %.1f us; the whole text as one string: %.0f ms "
        "(%zu characters read)\n",
        count, first, perRead, whole, read);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // At least one run, even for an argument that is not a number, because send.front() below
    // needs an element.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // curl inherits this environment and would otherwise go through a configured proxy instead of
    // straight to the local service.
    qunsetenv("https_proxy");
    qunsetenv("HTTPS_PROXY");

    TestService service;
    const int items = argc > 3 ? std::max(0, std::atoi(argv[3])) : 1000;
    const std::string body = qevxml::FormPostBody(Request(items));
    QTemporaryFile bodyFile;
    bodyFile.open();
    bodyFile.write(body.data(), static_cast<qint64>(body.size()));
    // curl opens the file by name from another process, so bytes still in this process's buffer
    // would be missing from its post.
    bodyFile.flush();
    std::vector<double> send;
    std::vector<double> curl;
    for (int i = 0; i < runs; ++i) {
        send.push_back(SendFirstByteMs(service, body));
        curl.push_back(CurlFirstByteMs(service, bodyFile.fileName()));
    }
    std::printf(
        "Send to first byte (%zu-byte body, local HTTPS): first send %.1f ms, median "
        "%.1f ms; curl: median %.1f ms\n",
        body.size(), send.front(), Median(send), Median(curl));
    std::fflush(stdout);
    if (argc > 2 && std::string(argv[2]) == "send") {
        return 0;
    }

    qevxml::SendResult answer;
    answer.outcome = qevxml::SendResult::Ending::Answered;
    answer.status = 200;
    answer.body = HugeAnswer(100'000'000);
    std::vector<double> shown;
    std::vector<double> pretty;
    std::vector<double> plain;
    std::vector<double> longestStall;
    std::string prettyText;
    for (int i = 0; i < runs; ++i) {
        // Both the shown and the pretty figure count from here, so the second includes the first.
        QElapsedTimer clock;
        clock.start();
        auto* window = new qevxml::ResponseWindow(answer);
        window->resize(900, 640);
        window->show();
        QApplication::processEvents();
        shown.push_back(static_cast<double>(clock.elapsed()));
        // The event loop's longest pause while the answer is read and shown.
        QElapsedTimer sinceLast;
        sinceLast.start();
        qint64 stall = 0;
        QTimer beat;
        // Each tick measures the gap since the one before: ticks at 5, 10 and 60 ms give a stall
        // of 50. An idle loop therefore shows about the timer's 5 ms, not zero.
        QObject::connect(&beat, &QTimer::timeout,
                         [&] { stall = std::max(stall, sinceLast.restart()); });
        beat.start(5);
        WaitFor([&] { return window->Parsed(); });
        QApplication::processEvents();
        // Counts the last gap too, which no tick has closed.
        stall = std::max(stall, sinceLast.elapsed());
        longestStall.push_back(static_cast<double>(stall));
        window->TextView()->VisibleLines();
        // repaint() paints before it returns, so the clock is read after the text is drawn.
        window->repaint();
        pretty.push_back(static_cast<double>(clock.elapsed()));
        // Copied out after the clock is read and before the window is deleted; the plain text box
        // below is given this same text.
        prettyText = window->Document()->shown.pretty;
        delete window;
    }
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        auto* edit = new QPlainTextEdit;
        // The conversion to QString is inside the timed part, so the plain box's figure includes
        // it.
        edit->setPlainText(QString::fromStdString(prettyText));
        edit->resize(900, 640);
        edit->show();
        edit->repaint();
        QApplication::processEvents();
        plain.push_back(static_cast<double>(clock.elapsed()));
        delete edit;
    }
    std::printf(
        "100 MB answer: response window shown in %.0f ms, its pretty text (%zu bytes) shown in "
        "%.0f ms, its event loop still for at most %.0f ms meanwhile; bare QPlainTextEdit given "
        "that text, shown: %.0f ms\n",
        Median(shown), prettyText.size(), Median(pretty), Median(longestStall), Median(plain));
    std::fflush(stdout);
    ScreenReaderReadsTheBody(answer);
    return 0;
}
