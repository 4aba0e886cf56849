#include "send/request_sender.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "identity/program_identity.h"
#include "output/form_post.h"
#include "send/trust_certificates.h"

namespace qevxml {

namespace {

constexpr int kMaxRedirects = 5;

// Why a send was ended by the program rather than by the network.
enum class Stop { None, Cancelled, ConnectTime, OverallTime, TooLarge, Redirect };

std::string Seconds(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    return ms % 1000 == 0
               ? std::to_string(ms / 1000) + " s"
               : std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

std::string Bytes(std::int64_t bytes) {
    if (bytes >= (std::int64_t{1} << 30) && bytes % (std::int64_t{1} << 30) == 0) {
        return std::to_string(bytes >> 30) + " GB";
    }
    if (bytes >= (std::int64_t{1} << 20) && bytes % (std::int64_t{1} << 20) == 0) {
        return std::to_string(bytes >> 20) + " MB";
    }
    return std::to_string(bytes) + " bytes";
}

// Neither user name nor password of the address ever appears in a message.
std::string Shown(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo).toStdString();
}

// The address's port, or its scheme's own where it names none.
int PortOf(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool SameOrigin(const QUrl& first, const QUrl& next) {
    return first.scheme().compare(next.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host().compare(next.host(), Qt::CaseInsensitive) == 0 &&
           PortOf(first) == PortOf(next);
}

// Qt reports an error status as an error, yet the body is still the service's answer.
bool ServiceAnswered(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299) ||
           error == QNetworkReply::ProtocolInvalidOperationError || (code >= 401 && code <= 499);
}

QNetworkRequest PostRequest(const QUrl& url, const QSslConfiguration& tls) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray(kFormPostContentType.data(),
                                 static_cast<qsizetype>(kFormPostContentType.size())));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArray("qevxml-request/") + QByteArray(kVersion));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setSslConfiguration(tls);
    return request;
}

// What is known of a send that did not end in an answer.
struct Failure {
    Stop stop = Stop::None;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;  // the network's own words
    QUrl url;             // the first address
    QUrl refusedRedirect;
    QList<QSslError> sslErrors;
    std::size_t received = 0;
};

std::string CertificateReasons(const QList<QSslError>& errors) {
    QStringList reasons;
    for (const QSslError& error : errors) {
        reasons << error.errorString();
    }
    reasons.removeDuplicates();
    return reasons.join(QStringLiteral("; ")).toStdString();
}

// Every failure's message for the user, by what ended the send.
std::string FailureMessage(const Failure& failure, const SendLimits& limits) {
    const std::string host = failure.url.host().toStdString();
    const std::string received = std::to_string(failure.received);
    switch (failure.stop) {
        case Stop::Cancelled:
            return "The send was cancelled.";
        case Stop::ConnectTime:
            return "No connection to " + host + " within " + Seconds(limits.connect) +
                   ". Check the QEVXML URL and the network connection.";
        case Stop::OverallTime:
            return host + " did not complete its answer within " + Seconds(limits.overall) +
                   "; the send was ended (" + received + " bytes had arrived).";
        case Stop::TooLarge:
            return "The answer from " + host + " is larger than the limit of " +
                   Bytes(limits.maxResponseBytes) + ", so it was refused while it arrived.";
        case Stop::Redirect:
            return host + " redirected the request to " + Shown(failure.refusedRedirect) +
                   ". The redirect was not followed: it would send the request, with its "
                   "password, to another server or without encryption.";
        case Stop::None:
            break;
    }
    switch (failure.error) {
        case QNetworkReply::HostNotFoundError:
            return "The host " + host +
                   " was not found. Check the QEVXML URL and the network connection.";
        case QNetworkReply::ConnectionRefusedError:
            return host + " refused the connection (port " + std::to_string(PortOf(failure.url)) +
                   "): no service is listening there.";
        case QNetworkReply::RemoteHostClosedError:
            return host + " closed the connection before its answer was complete (" + received +
                   " bytes had arrived).";
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
            return host + " stopped answering; the send was ended.";
        case QNetworkReply::SslHandshakeFailedError:
            if (failure.sslErrors.isEmpty()) {
                return "The secure connection to " + host +
                       " failed: " + failure.errorString.toStdString() + ".";
            }
            return "The certificate of " + host +
                   " was refused: " + CertificateReasons(failure.sslErrors) +
                   ". Nothing was sent. If the service uses a company certificate authority, "
                   "name its certificate as TrustFile in the settings file.";
        default:
            return "The request to " + host + " failed: " + failure.errorString.toStdString() + ".";
    }
}

}  // namespace

// One send, from the post to the call of done: a member for each signal of its reply.
struct RequestSender::Run {
    Run(RequestSender& sender, const QUrl& address, SendLimits sendLimits,
        std::function<void(const SendProgress&)> onProgress, std::function<void(SendResult)> onDone)
        : owner(sender),
          url(address),
          limits(sendLimits),
          progress(std::move(onProgress)),
          done(std::move(onDone)) {
        result.address = Shown(url);
    }

    void Post(const QNetworkRequest& request, const QByteArray& body);
    void OnEncrypted() { Connected(); }
    void OnSslErrors(const QList<QSslError>& errors) { sslErrors = errors; }
    void OnRedirected(const QUrl& to);
    void OnUploadProgress(qint64 sentBytes);
    void OnMetaDataChanged();
    void OnReadyRead();
    void OnFinished();

    void Connected();
    void StopWith(Stop why);
    void TellProgress();
    void TakeReplyFacts();
    void End();

    QObject context;  // the first member, so the last destroyed
    RequestSender& owner;
    QNetworkAccessManager manager;
    QNetworkReply* reply = nullptr;
    QUrl url;
    SendLimits limits;
    QElapsedTimer clock;
    QTimer connectTimer;
    QTimer overallTimer;
    Stop stop = Stop::None;
    QUrl refusedRedirect;
    QList<QSslError> sslErrors;
    std::int64_t sent = 0;
    SendResult result;
    std::function<void(const SendProgress&)> progress;
    std::function<void(SendResult)> done;
};

void RequestSender::Run::Post(const QNetworkRequest& request, const QByteArray& body) {
    clock.start();
    reply = manager.post(request, body);
    connectTimer.setSingleShot(true);
    QObject::connect(&connectTimer, &QTimer::timeout, reply,
                     [this] { StopWith(Stop::ConnectTime); });
    connectTimer.start(limits.connect);
    overallTimer.setSingleShot(true);
    QObject::connect(&overallTimer, &QTimer::timeout, reply,
                     [this] { StopWith(Stop::OverallTime); });
    overallTimer.start(limits.overall);

    QObject::connect(reply, &QNetworkReply::encrypted, reply, [this] { OnEncrypted(); });
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [this](const QList<QSslError>& errors) { OnSslErrors(errors); });
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [this](const QUrl& to) { OnRedirected(to); });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [this](qint64 sentBytes, qint64 /*total*/) { OnUploadProgress(sentBytes); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [this] { OnMetaDataChanged(); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { OnReadyRead(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this] { OnFinished(); });
}

void RequestSender::Run::Connected() {
    connectTimer.stop();
}

void RequestSender::Run::StopWith(Stop why) {
    if (stop == Stop::None && reply != nullptr) {
        stop = why;
        reply->abort();
    }
}

void RequestSender::Run::TellProgress() {
    if (progress) {
        progress({sent, static_cast<std::int64_t>(result.body.size()), clock.elapsed()});
    }
}

void RequestSender::Run::OnRedirected(const QUrl& to) {
    const QUrl target = reply->url().resolved(to);
    if (SameOrigin(url, target)) {
        emit reply->redirectAllowed();
    } else {
        refusedRedirect = target;
        StopWith(Stop::Redirect);
    }
}

void RequestSender::Run::OnUploadProgress(qint64 sentBytes) {
    if (sentBytes > 0) {
        Connected();
    }
    sent = sentBytes;
    TellProgress();
}

void RequestSender::Run::OnMetaDataChanged() {
    Connected();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits.maxResponseBytes) {
        StopWith(Stop::TooLarge);
    }
}

void RequestSender::Run::OnReadyRead() {
    Connected();
    if (result.firstByteMs < 0) {
        result.firstByteMs = clock.elapsed();
    }
    std::string& body = result.body;
    const qint64 available = reply->bytesAvailable();
    if (static_cast<std::int64_t>(body.size()) + available > limits.maxResponseBytes) {
        StopWith(Stop::TooLarge);
        return;
    }
    const std::size_t old = body.size();
    body.resize(old + static_cast<std::size_t>(available));
    const qint64 read = reply->read(body.data() + old, available);
    body.resize(old + static_cast<std::size_t>(std::max<qint64>(read, 0)));
    TellProgress();
}

void RequestSender::Run::TakeReplyFacts() {
    result.elapsedMs = clock.elapsed();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    result.reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toStdString();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        result.headers.emplace_back(name.toStdString(), value.toStdString());
    }
    result.contentType = reply->rawHeader("Content-Type").toStdString();
    result.address = Shown(reply->url());
}

void RequestSender::Run::OnFinished() {
    if (reply == nullptr) {
        return;
    }
    connectTimer.stop();
    overallTimer.stop();
    TakeReplyFacts();
    const QNetworkReply::NetworkError error = reply->error();
    if (stop == Stop::None && result.status > 0 && ServiceAnswered(error)) {
        result.outcome = SendResult::Ending::Answered;
    } else {
        result.outcome =
            stop == Stop::Cancelled ? SendResult::Ending::Cancelled : SendResult::Ending::Failed;
        result.error = FailureMessage({stop, error, reply->errorString(), url, refusedRedirect,
                                       sslErrors, result.body.size()},
                                      limits);
        if (stop == Stop::TooLarge) {
            result.body.clear();
            result.body.shrink_to_fit();
        }
    }
    reply->deleteLater();
    reply = nullptr;
    // Told from the event loop, after this run is gone, so that done may start the next send
    // or end the sender.
    QTimer::singleShot(0, &context, [this] { End(); });
}

void RequestSender::Run::End() {
    std::unique_ptr<Run> self = std::move(owner.run_);
    std::function<void(SendResult)> tell = std::move(done);
    SendResult told = std::move(result);
    self.reset();  // this run: nothing of it is touched below
    tell(std::move(told));
}

RequestSender::RequestSender(SendOptions options) : options_(std::move(options)) {}

RequestSender::~RequestSender() {
    if (run_ != nullptr && run_->reply != nullptr) {
        run_->reply->disconnect();
        run_->reply->abort();
    }
}

bool RequestSender::Running() const {
    return run_ != nullptr;
}

void RequestSender::Cancel() {
    if (Running()) {
        run_->StopWith(Stop::Cancelled);
    }
}

std::string RequestSender::Start(const std::string& address, std::string body,
                                 std::function<void(const SendProgress&)> progress,
                                 std::function<void(SendResult)> done) {
    if (Running()) {
        return std::string(kSendRunningMessage);
    }
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) ||
        url.host().isEmpty()) {
        return "The QEVXML URL " + Shown(url) +
               " is not an address that can be sent to: it needs https:// (or http://) and a "
               "host name.";
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (options_.trusted) {
        AddTrustedCertificates(*options_.trusted, tls);
    }
    run_ = std::make_unique<Run>(*this, url, options_.limits, std::move(progress), std::move(done));
    run_->Post(PostRequest(url, tls), QByteArray::fromStdString(body));
    return {};
}

}  // namespace qevxml
