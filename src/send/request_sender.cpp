#include "send/request_sender.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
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
enum class Stop { None, Cancelled, ConnectTime, OverallTime, TooLarge, Redirect, RedirectLoop };

// What makes a reply that Qt let through no answer.
enum class Flaw { None, Interim, Unpacking, Length, Short, LostRedirect };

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
    // Past what the sender allows: the sender's own count ends a chain, with its message.
    request.setMaximumRedirectsAllowed(kMaxRedirects * 4);
    // Past Qt's ratio check an honest answer of repeated records is dropped, and Qt unpacks
    // ahead of the reads, so that its check ends a bomb before the size limit can: the size
    // limit alone counts the unpacked bytes.
    request.setDecompressedSafetyCheckThreshold(-1);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setSslConfiguration(tls);
    return request;
}

// What is known of a send that did not end in an answer.
struct Failure {
    Stop stop = Stop::None;
    Flaw flaw = Flaw::None;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;  // the network's own words
    QUrl url;             // the first address
    QUrl refusedRedirect;
    QList<QSslError> sslErrors;
    std::size_t received = 0;
    int status = 0;
    int redirects = 0;
    std::string reason;
    std::string contentEncoding;
    std::string contentLength;
};

std::string CertificateReasons(const QList<QSslError>& errors) {
    QStringList reasons;
    for (const QSslError& error : errors) {
        reasons << error.errorString();
    }
    reasons.removeDuplicates();
    return reasons.join(QStringLiteral("; ")).toStdString();
}

// The message for a send that the program ended, or "" where the network ended it.
std::string StopMessage(const Failure& failure, const SendLimits& limits) {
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
        case Stop::RedirectLoop:
            return host + " redirected the request more than " + std::to_string(kMaxRedirects) +
                   " times or back to an address already tried (" + Shown(failure.refusedRedirect) +
                   "): the redirects did not end, so nothing was answered.";
        case Stop::None:
            break;
    }
    return {};
}

// The message for a reply that Qt let through as whole but that is none, or "".
std::string FlawMessage(const Failure& failure) {
    const std::string host = failure.url.host().toStdString();
    const std::string received = std::to_string(failure.received);
    switch (failure.flaw) {
        case Flaw::Interim:
            return host + " sent only the interim answer " + std::to_string(failure.status) +
                   (failure.reason.empty() ? "" : " " + failure.reason) +
                   ", which Qt took as the whole reply; the final answer was lost, so nothing "
                   "was answered.";
        case Flaw::Unpacking:
            return "The answer from " + host +
                   " could not be unpacked (Content-Encoding: " + failure.contentEncoding +
                   "): its compressed data is damaged. " + received + " bytes had been unpacked.";
        case Flaw::Length:
            return "The answer from " + host +
                   " may be incomplete: its length (Content-Length: " + failure.contentLength +
                   ") is no number of bytes, so its end is unknown (" + received +
                   " bytes had arrived).";
        case Flaw::Short:
            return "The answer from " + host + " is incomplete: its length says " +
                   failure.contentLength + " bytes, and " + received + " arrived.";
        case Flaw::LostRedirect:
            return host + " redirected the request " + std::to_string(failure.redirects) +
                   " times and the redirects ended in no answer; nothing was answered.";
        case Flaw::None:
            break;
    }
    return {};
}

// A 407 comes from a proxy, unless no proxy stands between the program and the service.
bool ThroughProxy(const QUrl& url) {
    const QList<QNetworkProxy> proxies =
        QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url));
    return !proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy &&
           proxies.first().type() != QNetworkProxy::DefaultProxy;
}

std::string NetworkMessage(const Failure& failure) {
    const std::string host = failure.url.host().toStdString();
    const std::string received = std::to_string(failure.received);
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
        case QNetworkReply::TooManyRedirectsError:
            return host + " redirected the request more than " + std::to_string(kMaxRedirects) +
                   " times; nothing was answered.";
        case QNetworkReply::SslHandshakeFailedError:
            if (failure.sslErrors.isEmpty()) {
                return "The secure connection to " + host +
                       " failed: " + failure.errorString.toStdString() + ".";
            }
            return "The certificate of " + host +
                   " was refused: " + CertificateReasons(failure.sslErrors) +
                   ". Nothing was sent. If the service uses a company certificate authority, "
                   "name its certificate as TrustFile in the settings file.";
        case QNetworkReply::ProxyAuthenticationRequiredError:
            if (failure.status == 407 && !ThroughProxy(failure.url)) {
                return host +
                       " answered 407 Proxy Authentication Required, which only a proxy may "
                       "send, and no proxy is in use; nothing was answered.";
            }
            break;
        default:
            break;
    }
    // Qt's text where it has none of its own.
    if (failure.errorString.isEmpty() || failure.errorString == QLatin1String("Unknown error")) {
        return "The request to " + host + " ended in an error that Qt did not name (code " +
               std::to_string(static_cast<int>(failure.error)) + ").";
    }
    return "The request to " + host + " failed: " + failure.errorString.toStdString() + ".";
}

// Every failure's message for the user, by what ended the send.
std::string FailureMessage(const Failure& failure, const SendLimits& limits) {
    if (std::string message = StopMessage(failure, limits); !message.empty()) {
        return message;
    }
    if (std::string message = FlawMessage(failure); !message.empty()) {
        return message;
    }
    return NetworkMessage(failure);
}

// A length that is no whole number of bytes leaves the answer's end to the connection's.
bool InvalidLength(const QByteArray& length) {
    bool number = false;
    const qlonglong value = length.trimmed().toLongLong(&number);
    return !number || value < 0;
}

Flaw FlawOf(const QNetworkReply& reply, int status, int redirects, std::size_t received) {
    // Qt 6.4 follows one redirect of its user-verified kind; at the next it ends the reply with
    // a 1xx status or an unnamed error.
    const bool interim = status >= 100 && status <= 199;
    if (redirects > 0 && (interim || reply.error() == QNetworkReply::UnknownNetworkError)) {
        return Flaw::LostRedirect;
    }
    if (status <= 0 || !ServiceAnswered(reply.error())) {
        return Flaw::None;
    }
    if (interim) {
        return Flaw::Interim;
    }
    // Below 400 no status is told as UnknownContentError: it is Qt's unpacking failing.
    if (reply.error() == QNetworkReply::UnknownContentError &&
        (status < 400 || reply.errorString().startsWith(QLatin1String("Decompression failed")))) {
        return Flaw::Unpacking;
    }
    if (reply.hasRawHeader("Content-Length") && InvalidLength(reply.rawHeader("Content-Length"))) {
        return Flaw::Length;
    }
    // Fewer bytes than the answer's own length: cut short, or lost inside Qt (after an interim
    // answer some versions keep the final status but not its body). A packed answer's length
    // counts the packed bytes, so it is not compared.
    const bool bodiless = status == 204 || status == 304;
    if (!bodiless && reply.hasRawHeader("Content-Length") &&
        !reply.hasRawHeader("Content-Encoding") &&
        static_cast<qlonglong>(received) <
            reply.rawHeader("Content-Length").trimmed().toLongLong()) {
        return Flaw::Short;
    }
    return Flaw::None;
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
    int redirects = 0;
    QList<QUrl> visited{url};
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
    // Qt 6.4 loses a loop within a few rounds (a 1xx status, or an unnamed error): the loop is
    // ended here, at the first address that comes round again.
    if (visited.contains(target) || ++redirects > kMaxRedirects) {
        refusedRedirect = target;
        StopWith(Stop::RedirectLoop);
    } else if (SameOrigin(url, target)) {
        visited.append(target);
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
    const Flaw flaw = stop == Stop::None
                          ? FlawOf(*reply, result.status, redirects, result.body.size())
                          : Flaw::None;
    const bool answered = stop == Stop::None && result.status > 0 && ServiceAnswered(error);
    if (answered && flaw == Flaw::None) {
        result.outcome = SendResult::Ending::Answered;
    } else {
        result.outcome =
            stop == Stop::Cancelled ? SendResult::Ending::Cancelled : SendResult::Ending::Failed;
        result.error =
            FailureMessage({stop, flaw, error, reply->errorString(), url, refusedRedirect,
                            sslErrors, result.body.size(), result.status, redirects, result.reason,
                            reply->rawHeader("Content-Encoding").toStdString(),
                            reply->rawHeader("Content-Length").toStdString()},
                           limits);
        if (stop == Stop::TooLarge) {
            result.body.clear();
            result.body.shrink_to_fit();
        }
    }
    // Qt may still signal after finished (after a redirect, metaDataChanged): nothing of this
    // run may hear it.
    reply->disconnect();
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
