// The TrustFile read once, off the window's thread, and only when it is a regular file of
// certificates of a bounded size; every send then takes what was read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "send/send_steps.h"
#include "send/trust_certificates.h"
#include "service/test_service.h"
#include "trust_file_test_support.h"

namespace qevxml {
namespace {

using testing::LoadAndWait;
using testing::TestCertificate;
using testing::TestService;

// Gives the whole text of a refusal, so a case built with it is compared to the last character:
// the path "/x" and "is a folder" give "The trust file /x is a folder. Nothing was sent."
std::string Problem(const QString& path, const std::string& what) {
    return "The trust file " + path.toStdString() + " " + what + ". Nothing was sent.";
}

TEST(TrustFile, IsReadWhenItIsARegularFileOfCertificatesOnly) {
    const QTemporaryDir folder;
    const QString tooLarge = folder.filePath(QStringLiteral("large.pem"));
    {
        // The inner scope closes the file before it is handed to the loader.
        QFile file(tooLarge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte past the limit, the smallest size that is over it; resize() sets the length
        // without the test writing that much.
        ASSERT_TRUE(file.resize(kTrustFileSizeLimit + 1));
    }
    const QString sub = folder.filePath(QStringLiteral("certificates"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("certificates")));
    const struct {
        QString path;
        std::string problem;
    } cases[] = {
        {TestCertificate("ca.pem"), ""},
        // The system's reason follows, in its own words.
        {QStringLiteral("/nonexistent/ca.pem"),
         "The trust file /nonexistent/ca.pem cannot be read: "},
        {QStringLiteral(QEVXML_SOURCE_FILE),
         Problem(QStringLiteral(QEVXML_SOURCE_FILE), "holds no certificate in PEM form")},
        {sub, Problem(sub, "is a folder, not a file of certificates")},
        {tooLarge,
         Problem(tooLarge, "is larger than 1 MB, far more than a file of certificates needs")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TrustFileRead read = LoadAndWait(c.path.toStdString());
        // A problem that ends in ": " is only the start of the message, so its beginning and its
        // end are checked apart; the others are compared whole.
        if (c.problem.ends_with(": ")) {
            // With 0 as the last position to try, rfind() can match at the start only: it gives 0
            // there and npos otherwise.
            EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << read.problem;
            EXPECT_TRUE(read.problem.ends_with(". Nothing was sent.")) << read.problem;
        } else {
            EXPECT_EQ(read.problem, c.problem);
        }
        // Certificates come back exactly when there is no problem, never both and never neither.
        EXPECT_EQ(read.trusted != nullptr, c.problem.empty());
    }
}

// A request the builder takes, sent by the steps as the window sends it.
class TrustedSendTest : public ::testing::Test {
  protected:
    // Messages and reports go into the same list, so an empty messages_ shows that the user was
    // told nothing of either kind.
    TrustedSendTest() {
        values_.varUserID = "user";
        values_.varProductRequest = "MASTERXML";
        values_.varPassword = "S3cret-Pass";
        values_.varDUNS = "123456789";
        values_.varRequestedData[0] = kTicked;
        frontEnd_.showMessage = [this](const std::string& message) {
            messages_.push_back(message);
        };
        frontEnd_.showReport = [this](const std::string& report, const auto&) {
            messages_.push_back(report);
        };
    }

    // Sends to url with the trust file's reading; the ending, or none when it did not start.
    std::optional<SendResult::Ending> Send(const QString& url,
                                           std::shared_ptr<const TrustFileLoad> load) {
        std::optional<SendResult::Ending> ending;
        const SendSetting setting{{}, {}, std::move(load)};
        // A false return means that the send did not start, so there is no ending to wait for.
        if (!steps_.Send(url.toStdString(), values_, setting, frontEnd_, {},
                         [&](SendResult result) { ending = result.outcome; })) {
            return std::nullopt;
        }
        // Waiting this way keeps the event loop running, which a service in this same process
        // needs to take the post and answer it. On a timeout the failure is recorded and the
        // caller gets no ending.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ending.has_value(); }, 30000));
        return ending;
    }

    RequestFormValues values_;
    SendFrontEnd frontEnd_;
    SendSteps steps_;
    std::vector<std::string> messages_;
};

TEST_F(TrustedSendTest, TheFileIsReadOnceForEverySend) {
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ca.pem"));
    // A copy, since the test overwrites the file later and the other tests share the original.
    ASSERT_TRUE(QFile::copy(TestCertificate("ca.pem"), path));
    const auto load = std::make_shared<const TrustFileLoad>(path.toStdString());
    // The reading has to be over first, or the send below would be turned away as too early.
    ASSERT_TRUE(QTest::qWaitFor([&] { return load->Result().has_value(); }, 5000));

    TestService service;
    EXPECT_EQ(Send(service.Url(QStringLiteral("/records")), load), SendResult::Ending::Answered);
    // A second reading would find no certificate now.
    {
        // Same path, new content; leaving the scope writes it out before the second send.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a certificate\n");
    }
    EXPECT_EQ(Send(service.Url(QStringLiteral("/records")), load), SendResult::Ending::Answered);
    EXPECT_EQ(messages_, std::vector<std::string>{});
    // Both sends have to show up at the service itself, not only as endings here.
    EXPECT_EQ(service.posts().size(), 2);
}

TEST_F(TrustedSendTest, ASendBeforeTheReadingEndsSaysSoAndSendsNothing) {
    TestService service;
    std::promise<void> release;
    // The lambda below takes a copy of the future; a plain std::future can only be moved and would
    // make the lambda move-only too.
    std::shared_future<void> released = release.get_future().share();
    const std::string path = TestCertificate("ca.pem").toStdString();
    // The reader passed in waits for the promise, so the first send surely meets an unfinished
    // reading, whatever the speed of the machine.
    const auto load =
        std::make_shared<const TrustFileLoad>(path, [released](const std::string& file) {
            released.wait();
            return ReadTrustFile(file);
        });
    EXPECT_EQ(Send(service.Url(QStringLiteral("/records")), load), std::nullopt);
    EXPECT_EQ(messages_, std::vector{TrustFileStillReadMessage(path)});
    EXPECT_TRUE(service.posts().isEmpty());

    // The checks above are EXPECT and not ASSERT, so a failing one still gets here and lets the
    // waiting reader go on.
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return load->Result().has_value(); }, 5000));
    // The same load serves once it is done: the refusal before left nothing behind that blocks a
    // later send.
    EXPECT_EQ(Send(service.Url(QStringLiteral("/records")), load), SendResult::Ending::Answered);
    EXPECT_EQ(service.posts().size(), 1);
}

TEST_F(TrustedSendTest, AFileThatIsNotReadStopsEverySendWithItsProblem) {
    const auto load = std::make_shared<const TrustFileLoad>("/nonexistent/ca.pem");
    ASSERT_TRUE(QTest::qWaitFor([&] { return load->Result().has_value(); }, 5000));
    // No service is started for this address, since the send has to stop before it connects.
    EXPECT_EQ(Send(QStringLiteral("https://127.0.0.1:1/QEVXML"), load), std::nullopt);
    EXPECT_EQ(messages_, std::vector{load->Result()->problem});
}

}  // namespace
}  // namespace qevxml
