#include "send/request_sender.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include "identity/program_identity.h"
#include "output/form_post.h"

namespace qevxml {

namespace {

constexpr int kMaxRedirects = 5;

enum class Stop { kNone, kCancelled, kConnectTime, kOverallTime, kTooLarge, kRedirect };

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

bool SameOrigin(const QUrl& first, const QUrl& next) {
    return first.scheme().compare(next.scheme(), Qt::CaseInsensitive) == 0 &&
           first.host().compare(next.host(), Qt::CaseInsensitive) == 0 &&
           first.port(first.scheme() == QLatin1String("https") ? 443 : 80) ==
               next.port(next.scheme() == QLatin1String("https") ? 443 : 80);
}

// The service answered with a status: its body is the answer, whatever the status.
bool IsHttpStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return error == QNetworkReply::NoError || (code >= 201 && code <= 299) ||
           error == QNetworkReply::ProtocolInvalidOperationError || (code >= 401 && code <= 499);
}

}  // namespace

struct RequestSender::Run {
    QObject context;  // the first member, so the last destroyed
    QNetworkAccessManager manager;
    QNetworkReply* reply = nullptr;
    QUrl url;
    QElapsedTimer clock;
    QTimer connectTimer;
    QTimer overallTimer;
    Stop stop = Stop::kNone;
    QUrl refusedRedirect;
    QList<QSslError> sslErrors;
    bool connected = false;
    bool finished = false;
    std::int64_t sent = 0;
    SendResult result;
    std::function<void(const SendProgress&)> progress;
    std::function<void(SendResult)> done;
};

RequestSender::RequestSender(SendOptions options) : options_(std::move(options)) {}

RequestSender::~RequestSender() {
    if (run_ != nullptr && run_->reply != nullptr) {
        run_->reply->disconnect();
        run_->reply->abort();
    }
}

bool RequestSender::Running() const {
    return run_ != nullptr && !run_->finished;
}

void RequestSender::Cancel() {
    if (Running() && run_->reply != nullptr && run_->stop == Stop::kNone) {
        run_->stop = Stop::kCancelled;
        run_->reply->abort();
    }
}

std::string RequestSender::Start(const std::string& address, std::string body,
                                 std::function<void(const SendProgress&)> progress,
                                 std::function<void(SendResult)> done) {
    if (Running()) {
        return "A request is being sent already. Wait for its answer or cancel it first.";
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
    if (!options_.trustFile.empty()) {
        QFile file(QString::fromStdString(options_.trustFile));
        if (!file.open(QIODevice::ReadOnly)) {
            return "The trust file " + options_.trustFile +
                   " cannot be read: " + file.errorString().toStdString() + ". Nothing was sent.";
        }
        const QList<QSslCertificate> trusted = QSslCertificate::fromData(file.readAll());
        if (trusted.isEmpty()) {
            return "The trust file " + options_.trustFile +
                   " holds no certificate in PEM form. Nothing was sent.";
        }
        // Read once: the system's store is some hundred files.
        static const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        tls.setCaCertificates(system + trusted);
    }
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    // The old run may still be on the stack that called us, inside its own reply's signal.
    if (run_ != nullptr) {
        Run* old = run_.release();
        QTimer::singleShot(0, QCoreApplication::instance(), [old] { delete old; });
    }
    run_ = std::make_unique<Run>();
    Run& run = *run_;
    run.url = url;
    run.progress = std::move(progress);
    run.done = std::move(done);
    run.result.address = Shown(url);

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

    run.clock.start();
    run.reply = run.manager.post(request, QByteArray::fromStdString(body));
    QNetworkReply* reply = run.reply;
    const SendLimits limits = options_.limits;

    const auto stopWith = [&run](Stop stop) {
        if (run.stop == Stop::kNone && !run.finished) {
            run.stop = stop;
            run.reply->abort();
        }
    };
    const auto connected = [&run] {
        run.connected = true;
        run.connectTimer.stop();
    };
    run.connectTimer.setSingleShot(true);
    QObject::connect(&run.connectTimer, &QTimer::timeout, reply,
                     [stopWith] { stopWith(Stop::kConnectTime); });
    run.connectTimer.start(limits.connect);
    run.overallTimer.setSingleShot(true);
    QObject::connect(&run.overallTimer, &QTimer::timeout, reply,
                     [stopWith] { stopWith(Stop::kOverallTime); });
    run.overallTimer.start(limits.overall);

    QObject::connect(reply, &QNetworkReply::encrypted, reply, connected);
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&run](const QList<QSslError>& errors) { run.sslErrors = errors; });
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&run, stopWith](const QUrl& to) {
        const QUrl target = run.reply->url().resolved(to);
        if (SameOrigin(run.url, target)) {
            emit run.reply->redirectAllowed();
        } else {
            run.refusedRedirect = target;
            stopWith(Stop::kRedirect);
        }
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply,
                     [&run, connected](qint64 sent, qint64 /*total*/) {
                         if (sent > 0) {
                             connected();
                         }
                         run.sent = sent;
                         if (run.progress) {
                             run.progress({sent, static_cast<std::int64_t>(run.result.body.size()),
                                           run.clock.elapsed()});
                         }
                     });
    QObject::connect(
        reply, &QNetworkReply::metaDataChanged, reply, [&run, connected, stopWith, limits] {
            connected();
            const QVariant length = run.reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > limits.maxResponseBytes) {
                stopWith(Stop::kTooLarge);
            }
        });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&run, connected, stopWith, limits] {
        connected();
        if (run.result.firstByteMs < 0) {
            run.result.firstByteMs = run.clock.elapsed();
        }
        std::string& body = run.result.body;
        const qint64 available = run.reply->bytesAvailable();
        if (static_cast<std::int64_t>(body.size()) + available > limits.maxResponseBytes) {
            stopWith(Stop::kTooLarge);
            return;
        }
        const std::size_t old = body.size();
        body.resize(old + static_cast<std::size_t>(available));
        const qint64 read = run.reply->read(body.data() + old, available);
        body.resize(old + static_cast<std::size_t>(std::max<qint64>(read, 0)));
        if (run.progress) {
            run.progress({run.sent, static_cast<std::int64_t>(body.size()), run.clock.elapsed()});
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [&run, limits] {
        if (run.finished) {
            return;
        }
        run.connectTimer.stop();
        run.overallTimer.stop();
        SendResult& result = run.result;
        result.elapsedMs = run.clock.elapsed();
        const QVariant status = run.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        result.status = status.isValid() ? status.toInt() : 0;
        result.reason = run.reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute)
                            .toString()
                            .toStdString();
        for (const auto& [name, value] : run.reply->rawHeaderPairs()) {
            result.headers.emplace_back(name.toStdString(), value.toStdString());
        }
        result.contentType = run.reply->rawHeader("Content-Type").toStdString();
        result.address = Shown(run.reply->url());

        const std::string host = run.url.host().toStdString();
        const QNetworkReply::NetworkError error = run.reply->error();
        result.outcome = SendResult::Outcome::Failed;
        switch (run.stop) {
            case Stop::kCancelled:
                result.outcome = SendResult::Outcome::Cancelled;
                result.error = "The send was cancelled.";
                break;
            case Stop::kConnectTime:
                result.error = "No connection to " + host + " within " + Seconds(limits.connect) +
                               ". Check the QEVXML URL and the network connection.";
                break;
            case Stop::kOverallTime:
                result.error = host + " did not complete its answer within " +
                               Seconds(limits.overall) + "; the send was ended (" +
                               std::to_string(result.body.size()) + " bytes had arrived).";
                break;
            case Stop::kTooLarge:
                result.error = "The answer from " + host + " is larger than the limit of " +
                               Bytes(limits.maxResponseBytes) +
                               ", so it was refused while it arrived.";
                result.body.clear();
                result.body.shrink_to_fit();
                break;
            case Stop::kRedirect:
                result.error =
                    host + " redirected the request to " + Shown(run.refusedRedirect) +
                    ". The redirect was not followed: it would send the request, with its "
                    "password, to another server or without encryption.";
                break;
            case Stop::kNone:
                if (result.status > 0 && IsHttpStatusError(error)) {
                    result.outcome = SendResult::Outcome::Answered;
                    break;
                }
                switch (error) {
                    case QNetworkReply::HostNotFoundError:
                        result.error = "The host " + host +
                                       " was not found. Check the QEVXML URL and the network "
                                       "connection.";
                        break;
                    case QNetworkReply::ConnectionRefusedError:
                        result.error = host + " refused the connection (port " +
                                       std::to_string(run.url.port(
                                           run.url.scheme() == QLatin1String("https") ? 443 : 80)) +
                                       "): no service is listening there.";
                        break;
                    case QNetworkReply::RemoteHostClosedError:
                        result.error = host +
                                       " closed the connection before its answer was "
                                       "complete (" +
                                       std::to_string(result.body.size()) + " bytes had arrived).";
                        break;
                    case QNetworkReply::TimeoutError:
                    case QNetworkReply::OperationCanceledError:
                        result.error = host + " stopped answering; the send was ended.";
                        break;
                    case QNetworkReply::SslHandshakeFailedError: {
                        QStringList reasons;
                        for (const QSslError& sslError : run.sslErrors) {
                            reasons << sslError.errorString();
                        }
                        reasons.removeDuplicates();
                        result.error =
                            reasons.isEmpty()
                                ? "The secure connection to " + host +
                                      " failed: " + run.reply->errorString().toStdString() + "."
                                : "The certificate of " + host + " was refused: " +
                                      reasons.join(QStringLiteral("; ")).toStdString() +
                                      ". Nothing was sent. If the service uses a company "
                                      "certificate authority, name its certificate as TrustFile "
                                      "in the settings file.";
                        break;
                    }
                    default:
                        result.error = "The request to " + host +
                                       " failed: " + run.reply->errorString().toStdString() + ".";
                }
        }
        run.reply->deleteLater();
        // Told from the event loop, so that done may start the next send.
        QTimer::singleShot(0, &run.context, [&run] {
            run.finished = true;
            std::function<void(SendResult)> done = std::move(run.done);
            SendResult outcome = std::move(run.result);
            run.reply = nullptr;
            done(std::move(outcome));
        });
    });
    return {};
}

}  // namespace qevxml
