// Send against the local test service: answers, error statuses, redirects, certificates,
// limits and cancelling, over real HTTPS on 127.0.0.1.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "output/form_post.h"
#include "send/request_sender.h"
#include "send/trust_certificates.h"
#include "service/test_service.h"

namespace qevxml {
namespace {

using testing::TestCertificate;
using testing::TestService;

// This sits inside every form these tests post through kRequest, so a search for it in an error
// text shows whether any part of the request leaked into the message.
constexpr char kPassword[] = "S3cret-Pass";
const std::string kRequest = std::string(
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QEVXMLRequest "
                                 "version=\"2.07\"><Password>") +
                             kPassword + "</Password></QEVXMLRequest>";

// Reads the test CA anew on each call and passes it as the extra trust. Without it the handshake
// with TestService fails, as TrustsOnlyTheSystemStoreWithoutTheTrustFile shows. The limits are, in
// order, the time to connect, the time for the whole answer and the most bytes of body; left out,
// they are the defaults of SendLimits.
SendOptions Trusting(SendLimits limits = {}) {
    return {limits, ReadTrustFile(TestCertificate("ca.pem").toStdString()).trusted};
}

// Runs one send to its end and returns what done reported.
SendResult SendAndWait(RequestSender& sender, const QString& url,
                       std::string body = FormPostBody(kRequest)) {
    // Stays empty until done runs, which tells a send that never reported from one that reported a
    // failure.
    std::optional<SendResult> result;
    QEventLoop loop;
    // Start gives "" when the send is under way, and otherwise the reason at once. quit only works
    // on a loop that is running, so this helper relies on done arriving from the event loop: a
    // done called inside Start would leave exec waiting for the 30 s timer.
    const std::string error =
        sender.Start(url.toStdString(), std::move(body), {}, [&](SendResult outcome) {
            result = std::move(outcome);
            loop.quit();
        });
    EXPECT_EQ(error, "");
    // After a refused Start no done is to come, and the loop would only run into its timeout.
    if (!error.empty()) {
        return {};
    }
    // The loop is the timer's receiver, so when this function returns earlier the pending quit
    // goes away with it.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(result.has_value()) << "no answer within 30 s";
    return result.value_or(SendResult{});
}

// The plain case that the others vary: one POST, one answer, with both sides compared byte for
// byte.
TEST(RequestSenderTest, PostsTheFormAndReturnsTheAnswerExactly) {
    TestService service;
    RequestSender sender(Trusting());
    const SendResult result = SendAndWait(sender, service.Url(QStringLiteral("/records")));
    EXPECT_EQ(result.outcome, SendResult::Ending::Answered) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.reason, "OK");
    EXPECT_EQ(result.contentType, "text/xml; charset=utf-8");
    EXPECT_EQ(result.body, TestService::kRecords.toStdString());
    // The times depend on the machine, so only their order is checked: the first byte came at 0 ms
    // or later, and the end no earlier than the first byte.
    EXPECT_GE(result.firstByteMs, 0);
    EXPECT_GE(result.elapsedMs, result.firstByteMs);
    ASSERT_EQ(service.posts().size(), 1);
    EXPECT_EQ(service.posts()[0].method, "POST");
    EXPECT_EQ(service.posts()[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(service.posts()[0].body.toStdString(), FormPostBody(kRequest));
}

// What each fixture leads to; no message ever holds the password.
struct Case {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters and digits.
    const char* name;
    const char* path;
    SendResult::Ending outcome;
    // The HTTP status that had arrived, even when the send then failed: 307 for a refused
    // redirect, 200 for an answer cut short, 0 when the time ran out before any status.
    int status;
    // Every piece must occur in the error, in any order; an empty list checks nothing about it.
    std::vector<const char*> errorHolds;
    int posts;  // that reached the service
};

// GoogleTest finds this by the type of its argument and prints the path for a failing case, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.path;
}

class FixtureTest : public ::testing::TestWithParam<Case> {};

// Runs one path of the service under tight limits: 5 s to connect, 1.5 s overall, 1 MB of body. A
// new case has to fit in 1.5 s unless running out of time is its point.
TEST_P(FixtureTest, EndsAsExpected) {
    const Case& c = GetParam();
    TestService service;
    // Must stay above the overall limit of 1.5 s, or /slow would answer in time and its case would
    // end as Answered.
    service.SetSlowDelay(std::chrono::milliseconds(5000));
    RequestSender sender(Trusting(
        {std::chrono::milliseconds(5000), std::chrono::milliseconds(1500), std::int64_t{1} << 20}));
    const SendResult result = SendAndWait(sender, service.Url(QString::fromLatin1(c.path)));
    EXPECT_EQ(result.outcome, c.outcome) << result.error;
    EXPECT_EQ(result.status, c.status);
    for (const char* piece : c.errorHolds) {
        EXPECT_NE(result.error.find(piece), std::string::npos) << result.error;
    }
    // Checked for each case, since the request held the password whichever way the send ended.
    EXPECT_EQ(result.error.find(kPassword), std::string::npos);
    // Tells a followed redirect from a refused one: following posts a second time, so 2 arrive,
    // while a refusal leaves the 1 that was answered with the redirect.
    EXPECT_EQ(service.posts().size(), c.posts);
}

using Ending = SendResult::Ending;
// Both huge answers are 4,194,304 bytes, four times the limit of 1,048,576. With a length the
// sender can refuse from the header; with length=no it has to count what arrives. An error status
// or a body that is not XML still counts as Answered, because judging the content is not the
// sender's part.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FixtureTest,
    ::testing::Values(
        Case{"ErrorStatusIsAnAnswer", "/error", Ending::Answered, 500, {}, 1},
        Case{"NotXmlIsAnAnswer", "/text", Ending::Answered, 200, {}, 1},
        Case{"RedirectOnTheSameServerIsFollowed", "/redirect-same", Ending::Answered, 200, {}, 2},
        Case{"RedirectToAnotherHostIsRefused",
             "/redirect-away",
             Ending::Failed,
             307,
             {"127.0.0.1 redirected the request to https://localhost:", "not followed"},
             1},
        Case{"RedirectToHttpIsRefused",
             "/redirect-http",
             Ending::Failed,
             307,
             {"to http://127.0.0.1:", "without encryption"},
             1},
        Case{"ClosedMidAnswer", "/close", Ending::Failed, 200, {"closed the connection"}, 1},
        Case{"SlowAnswerMeetsTheOverallLimit",
             "/slow",
             Ending::Failed,
             0,
             {"did not complete its answer within 1.5 s"},
             1},
        Case{"HugeAnswerIsRefusedByItsLength",
             "/huge?bytes=4194304",
             Ending::Failed,
             200,
             {"larger than the limit of 1 MB"},
             1},
        Case{"HugeAnswerIsRefusedWhileItStreams",
             "/huge?bytes=4194304&length=no",
             Ending::Failed,
             200,
             {"larger than the limit of 1 MB"},
             1}),
    [](const auto& info) { return std::string(info.param.name); });

// The CA is trusted here, so the host name is the one thing left to refuse.
TEST(RequestSenderTest, RefusesACertificateForAnotherNameNamingHostAndReason) {
    TestService service(TestService::Certificate::OtherName);
    RequestSender sender(Trusting());
    const SendResult result = SendAndWait(sender, service.Url(QStringLiteral("/records")));
    EXPECT_EQ(result.outcome, Ending::Failed);
    EXPECT_NE(result.error.find("The certificate of 127.0.0.1 was refused: "), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find("host name did not match"), std::string::npos) << result.error;
    // The refusal comes in the handshake, before the form with its password has left.
    EXPECT_TRUE(service.posts().empty());
}

// A sender made without options has no extra CA, so the same service that answers elsewhere must
// be refused here.
TEST(RequestSenderTest, TrustsOnlyTheSystemStoreWithoutTheTrustFile) {
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(TestCertificate("ca.pem"));
    ASSERT_EQ(ca.size(), 1);
    // On such a system the certificate would be accepted rightly, and the expectations below would
    // not hold.
    if (QSslConfiguration::systemCaCertificates().contains(ca[0])) {
        GTEST_SKIP() << "the tests' CA is in this system's store (as in the Wine run's prefix)";
    }
    TestService service;
    RequestSender sender;
    const SendResult result = SendAndWait(sender, service.Url(QStringLiteral("/records")));
    EXPECT_EQ(result.outcome, Ending::Failed);
    EXPECT_NE(result.error.find("The certificate of 127.0.0.1 was refused"), std::string::npos)
        << result.error;
    EXPECT_TRUE(service.posts().empty());
}

TEST(RequestSenderTest, RefusedConnectionSaysSo) {
    // Port 0 lets the system pick a free port. The inner scope then closes the listener, which
    // leaves a port number that was just valid and that nothing listens on.
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    RequestSender sender(Trusting());
    const SendResult result =
        SendAndWait(sender, QStringLiteral("https://127.0.0.1:%1/records").arg(port));
    EXPECT_EQ(result.outcome, Ending::Failed);
    EXPECT_EQ(result.error, "127.0.0.1 refused the connection (port " + std::to_string(port) +
                                "): no service is listening there.");
}

// Failures before any HTTP: the name, the connection and the handshake, each told as itself.
TEST(RequestSenderTest, ConnectionFailuresSayWhatHappened) {
    // Takes connections and never speaks, or refuses every TLS hello (a fatal handshake_failure
    // alert, as a server that shares no TLS version or cipher with the program sends).
    QTcpServer silent;
    // Speaks only after it is spoken to: the alert has to come as the reply to the client's hello,
    // hence the wait for readyRead.
    QTcpServer refusing;
    QList<QTcpSocket*> held;
    // One signal may stand for several waiting connections, so the loop takes them until
    // nextPendingConnection gives null.
    QObject::connect(&silent, &QTcpServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            // Held open and never read, so the client sees a connection that is neither answered
            // nor closed.
            held << socket;
        }
    });
    QObject::connect(&refusing, &QTcpServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket* socket = refusing.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write(QByteArray::fromHex("15030100020228"));
                socket->disconnectFromHost();
            });
        }
    });
    // Both servers must listen before cases is built, because its URLs take the port numbers from
    // serverPort().
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    ASSERT_TRUE(refusing.listen(QHostAddress::LocalHost, 0));
    // Each error is only the start of the message. Names under .invalid are reserved never to
    // resolve, so the first case needs no network of a certain kind.
    const struct {
        QString url;
        std::string error;
    } cases[] = {
        {QStringLiteral("https://qevxml-test.invalid/QEVXML"),
         "The host qevxml-test.invalid was not found. Check the QEVXML URL"},
        {QStringLiteral("https://127.0.0.1:%1/QEVXML").arg(silent.serverPort()),
         "No connection to 127.0.0.1 within 1 s."},
        {QStringLiteral("https://127.0.0.1:%1/QEVXML").arg(refusing.serverPort()),
         "The secure connection to 127.0.0.1 failed: "},
    };
    for (const auto& c : cases) {
        // With 1 s to connect and 20 s overall, the silent server can only meet the first limit.
        // TCP does connect there, so the message "within 1 s" shows that the handshake counts as
        // part of connecting.
        RequestSender sender(Trusting({std::chrono::milliseconds(1000),
                                       std::chrono::milliseconds(20000), std::int64_t{1} << 20}));
        const SendResult result = SendAndWait(sender, c.url);
        EXPECT_EQ(result.outcome, Ending::Failed) << c.url.toStdString();
        // rfind with position 0 matches at the start only. The rest of the text is left open, as
        // the TLS library words part of it.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
        EXPECT_EQ(result.error.find(kPassword), std::string::npos);
    }
    // The sockets are children of their server; deleting them first takes them off its list, so
    // the server does not delete them again.
    qDeleteAll(held);
}

// Calls Start itself rather than SendAndWait, since it has to act while the send is still running.
TEST(RequestSenderTest, CancelEndsTheSendAndASecondWaitsForTheFirst) {
    TestService service;
    RequestSender sender(Trusting());
    std::optional<SendResult> result;
    ASSERT_EQ(
        sender.Start(service.Url(QStringLiteral("/slow")).toStdString(), FormPostBody(kRequest), {},
                     [&](SendResult outcome) { result = std::move(outcome); }),
        "");
    EXPECT_TRUE(sender.Running());
    // The second Start is turned down by its return value alone: its done must not be called, and
    // the first send goes on untouched.
    EXPECT_EQ(sender.Start(service.Url(QStringLiteral("/records")).toStdString(),
                           FormPostBody(kRequest), {}, [](SendResult) { FAIL(); }),
              "A request is being sent already. Wait for its answer or cancel it first.");
    // Gives the request 300 ms to get under way, so that Cancel meets a send in progress.
    QTimer::singleShot(300, [&] { sender.Cancel(); });
    QEventLoop loop;
    // done only stores the result here, so a timer looks for it every 20 ms and ends the loop; the
    // 10 s timer ends it if Cancel never leads to a report.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (result) {
            loop.quit();
        }
    });
    poll.start(20);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->outcome, Ending::Cancelled);
    // Once done has reported, the sender must be free again, which the next send then proves.
    EXPECT_FALSE(sender.Running());
    // The next send runs once the first has ended.
    const SendResult next = SendAndWait(sender, service.Url(QStringLiteral("/records")));
    EXPECT_EQ(next.outcome, Ending::Answered) << next.error;
}

// done is told once the send is torn down: it may start the next send on the same sender, and
// it may end the sender.
TEST(RequestSenderTest, DoneMayStartTheNextSendOrEndTheSender) {
    // Two sends in a chain: the first done starts the second, and the second done destroys the
    // sender.
    TestService service;
    const std::string url = service.Url(QStringLiteral("/records")).toStdString();
    // Held by pointer so that a callback can destroy it; an object on the stack could not end
    // before the test does.
    auto sender = std::make_unique<RequestSender>(Trusting());
    std::vector<Ending> endings;
    QEventLoop loop;
    const auto last = [&](SendResult second) {
        endings.push_back(second.outcome);
        // Destroys the sender from inside its own callback, so the sender must not touch its
        // members after calling done.
        sender.reset();
        loop.quit();
    };
    ASSERT_EQ(sender->Start(url, FormPostBody(kRequest), {},
                            [&](SendResult first) {
                                endings.push_back(first.outcome);
                                // If Running() were still true here, the Start below would be
                                // refused as a second send.
                                EXPECT_FALSE(sender->Running());
                                EXPECT_EQ(sender->Start(url, FormPostBody(kRequest), {}, last), "");
                            }),
              "");
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    // Two entries show that each done ran once and in turn, and the null sender that the second
    // one got past its reset.
    EXPECT_EQ(endings, (std::vector{Ending::Answered, Ending::Answered}));
    EXPECT_EQ(sender, nullptr);
    EXPECT_EQ(service.posts().size(), 2);
}

// A hostile or broken reply, raw bytes (sent as they are) or a behaviour of the service.
struct Hostile {
    const char* name;
    // When not empty it is the whole reply, status line included, and path is ignored.
    QByteArray raw;
    const char* path;  // where raw is empty
    // kGB keeps the limit out of the way; kMB is for the case that is meant to meet it.
    std::int64_t maxBytes;
    bool answered;
    const char* errorHolds;  // "" where answered
    std::int64_t body;       // the bytes kept, or -1
};

void PrintTo(const Hostile& c, std::ostream* out) {
    *out << c.name;
}

// A complete answer whose Content-Length is computed from kRecords, so it stays right when the
// records change. It is sent straight after an interim answer.
const QByteArray kFinal = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                          QByteArray::number(TestService::kRecords.size()) +
                          "\r\nConnection: close\r\n\r\n" + TestService::kRecords;
constexpr std::int64_t kMB = std::int64_t{1} << 20;
constexpr std::int64_t kGB = std::int64_t{1} << 30;
constexpr char kLoop[] = "the redirects did not end, so nothing was answered.";

class HostileTest : public ::testing::TestWithParam<Hostile> {};

// Checks that a broken reply is told as a failure with its own reason, and an odd but whole one as
// an answer.
TEST_P(HostileTest, IsToldAsWhatItIs) {
    const Hostile& c = GetParam();
    TestService service;
    // Percent-encoding carries the line breaks, spaces and & of the raw reply through the query as
    // one value.
    const QString url = c.raw.isEmpty()
                            ? service.Url(QString::fromLatin1(c.path))
                            : service.Url(QStringLiteral("/raw?reply=") +
                                          QString::fromLatin1(c.raw.toPercentEncoding()));
    RequestSender sender(
        Trusting({std::chrono::milliseconds(5000), std::chrono::milliseconds(20000), c.maxBytes}));
    const SendResult result = SendAndWait(sender, url);
    EXPECT_EQ(result.outcome, c.answered ? Ending::Answered : Ending::Failed) << result.error;
    // An empty errorHolds is found in any text, so for answered cases the next check, that there
    // is no error at all, does the work.
    EXPECT_NE(result.error.find(c.errorHolds), std::string::npos) << result.error;
    EXPECT_EQ(result.error.empty(), c.answered) << result.error;
    // Also checked for failures: what arrived before the break is kept, as with the 10 bytes of
    // <Records/>.
    if (c.body >= 0) {
        EXPECT_EQ(static_cast<std::int64_t>(result.body.size()), c.body);
    }
}

// Qt before 6.8 ends the reply at an interim answer and loses the final one; later ones give the
// final answer. Either way an interim status is never shown as the answer.
TEST(RequestSenderTest, AnInterimAnswerIsNeverTakenForTheAnswer) {
    // Judged by the Qt these tests are compiled against.
    if (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)) {
        GTEST_SKIP() << "Qt from 6.8 keeps the final status after an interim answer but drops "
                        "its body without a word, which the sender cannot see";
    }
    const std::pair<QByteArray, const char*> interims[] = {
        {"HTTP/1.1 102 Processing\r\n\r\n",
         "127.0.0.1 sent only the interim answer 102 Processing, which Qt took"},
        {"HTTP/1.1 103 Early Hints\r\nLink: </a.css>; rel=preload\r\n\r\n",
         "the interim answer 103 Early Hints"},
    };
    for (const auto& [interim, told] : interims) {
        TestService service;
        RequestSender sender(Trusting());
        // The interim answer and the final one go out as a single reply, back to back.
        const SendResult result = SendAndWait(
            sender, service.Url(QStringLiteral("/raw?reply=") +
                                QString::fromLatin1((interim + kFinal).toPercentEncoding())));
        // Both endings are accepted, but an answer must be the final one in full: status 200 and
        // the exact records.
        if (result.outcome == Ending::Answered) {
            EXPECT_EQ(result.status, 200) << told;
            EXPECT_EQ(QByteArray::fromStdString(result.body), TestService::kRecords) << told;
        } else {
            // Lost inside Qt, or kept as a status without its body: told either way.
            EXPECT_EQ(result.outcome, Ending::Failed);
            EXPECT_TRUE(result.error.find(told) != std::string::npos ||
                        result.error.find("is incomplete: its length says") != std::string::npos)
                << result.error;
        }
    }
}

// The limit applies to the unpacked size: the same bomb fails at 1 MB and arrives whole, as
// 12,582,912 bytes, at 1 GB. The chunk in HugeChunkCutShort announces FFFFFF, or 16,777,215 bytes,
// and brings 9.
INSTANTIATE_TEST_SUITE_P(
    Replies, HostileTest,
    ::testing::Values(
        Hostile{"CorruptGzip",
                {},
                "/gzip?kind=corrupt",
                kGB,
                false,
                "The answer from 127.0.0.1 could not be unpacked (Content-Encoding: gzip)",
                -1},
        Hostile{"GzipBombPastTheLimit",
                {},
                "/gzip?kind=bomb",
                kMB,
                false,
                "larger than the limit of 1 MB",
                -1},
        Hostile{"GzipBombWithinTheLimit", {}, "/gzip?kind=bomb", kGB, true, "", 12 * kMB},
        Hostile{"Loop301", {}, "/loop?status=301", kGB, false, kLoop, -1},
        Hostile{"Loop302", {}, "/loop?status=302", kGB, false, kLoop, -1},
        Hostile{"Loop303", {}, "/loop?status=303", kGB, false, kLoop, -1},
        Hostile{"Loop307", {}, "/loop?status=307", kGB, false, kLoop, -1},
        Hostile{"Loop308", {}, "/loop?status=308", kGB, false, kLoop, -1},
        Hostile{"EndlessChainOfRedirects",
                {},
                "/loop?status=307&n=1",
                kGB,
                false,
                // Qt before 6.8 drops a chain of new addresses at its second step, later ones
                // follow it until the sender's own count ends it: either way it is told so.
                "127.0.0.1 redirected the request ",
                -1},
        Hostile{"NegativeLength", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n<Records/>", "",
                kGB, false,
                "may be incomplete: its length (Content-Length: -5) is no number of bytes", 10},
        Hostile{"LengthPastAnyNumber",
                "HTTP/1.1 200 OK\r\nContent-Length: 100000000000000000000\r\n\r\n<Records/>", "",
                kGB, false, "(Content-Length: 100000000000000000000)", 10},
        Hostile{"ShorterThanItsLength", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n<Records/>",
                "", kGB, false,
                "closed the connection before its answer was complete (10 bytes had arrived)", 10},
        Hostile{"HugeChunkCutShort",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFF\r\n<Records>", "", kGB,
                false, "closed the connection before its answer was complete", 9},
        Hostile{"ProxyAuthenticationFromTheServiceItself",
                "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic "
                "realm=\"x\"\r\nContent-Length: 0\r\n\r\n",
                "", kGB, false,
                "127.0.0.1 answered 407 Proxy Authentication Required, which only a proxy may send",
                -1},
        Hostile{"UnknownStatusIsAnAnswer", "HTTP/1.1 999 Odd\r\nContent-Length: 2\r\n\r\nok", "",
                kGB, true, "", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the bombs: at least 52,428,800 unpacked bytes must pass under the default
// limits. Start and end are compared to show that nothing was lost at either side.
TEST(RequestSenderTest, HonestCompressedAnswerArrivesWhole) {
    TestService service;
    RequestSender sender(Trusting());
    const SendResult result =
        SendAndWait(sender, service.Url(QStringLiteral("/gzip?kind=records")));
    ASSERT_EQ(result.outcome, Ending::Answered) << result.error;
    EXPECT_GE(static_cast<std::int64_t>(result.body.size()), 50 * kMB);
    EXPECT_EQ(result.body.rfind("<?xml version=\"1.0\"?><Records><Record>", 0), 0u);
    EXPECT_TRUE(result.body.ends_with("</Record></Records>"));
}

// No event loop runs here: the reason has to come back from Start itself, and done must not be
// called.
TEST(RequestSenderTest, RefusesBeforeSendingWhatCannotBeSent) {
    // The second URL has a user and password but no host. Its message must not repeat the "pw".
    const struct {
        const char* url;
        const char* error;
    } cases[] = {
        {"ftp://example.com/QEVXML", "is not an address that can be sent to"},
        {"https://user:pw@/QEVXML", "is not an address that can be sent to"},
    };
    for (const auto& c : cases) {
        RequestSender sender;
        const std::string error =
            sender.Start(c.url, "x", {}, [](SendResult) { FAIL() << "reported"; });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find("pw"), std::string::npos) << error;
        EXPECT_FALSE(sender.Running());
    }
}

}  // namespace
}  // namespace qevxml
