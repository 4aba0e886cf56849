#include "test_service.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace qevxml::testing {

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("test certificate %s missing", qPrintable(path));
    }
    return file.readAll();
}

QByteArray Response(int status, const QByteArray& reason, const QByteArray& contentType,
                    const QByteArray& body, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}

bool FormIsComplete(const QByteArray& body) {
    return body.startsWith("QEVDATA=") &&
           body.endsWith("&SUBMITBUTTON=Click+here+to+HTTPS+POST+to+QEVXML") &&
           body.count('&') == 1;
}

}  // namespace

QString TestCertificate(const char* file) {
    return QStringLiteral(QEVXML_TEST_CERTIFICATES "/") + QLatin1String(file);
}

const QByteArray TestService::kRecords =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<QEVXMLResponse version=\"2.07\"><Records>"
    "<Record><DUNS>123456789</DUNS><Name>Acme, \"Tools\" &amp; Dies</Name>"
    "<City>Springfield</City></Record>"
    "<Record><DUNS>987654321</DUNS><Name>Zo\xc3\xab Ltd</Name><City>Line one\nline two</City>"
    "</Record>"
    "<Record><DUNS>555555555</DUNS><Name>Plain</Name><State>VA</State></Record>"
    "</Records></QEVXMLResponse>";

const QByteArray TestService::kFault =
    "<?xml version=\"1.0\"?><Fault><Code>500</Code><Text>Service unavailable</Text></Fault>";

TestService::TestService(Certificate certificate) : tls_(certificate != Certificate::kNone) {
    if (tls_) {
        const char* name = certificate == Certificate::kServer ? "server" : "other";
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(
            QSslCertificate(ReadAll(TestCertificate((std::string(name) + ".pem").c_str()))));
        configuration.setPrivateKey(
            QSslKey(ReadAll(TestCertificate((std::string(name) + ".key").c_str())), QSsl::Rsa));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        auto* server = new QSslServer(this);
        server->setSslConfiguration(configuration);
        server_ = server;
    } else {
        server_ = new QTcpServer(this);
    }
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            Serve(socket);
        }
    });
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        qFatal("test service cannot listen: %s", qPrintable(server_->errorString()));
    }
}

TestService::~TestService() = default;

quint16 TestService::port() const {
    return server_->serverPort();
}

QString TestService::Url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port())
        .arg(path);
}

void TestService::Serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0) {
            return;
        }
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        ReceivedPost post{requestLine.value(0), requestLine.value(1), {}, {}};
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                length = value.toLongLong();
            } else if (name == "content-type") {
                post.contentType = value;
            }
        }
        if (buffer->size() < headEnd + 4 + length) {
            return;
        }
        post.body = buffer->mid(headEnd + 4, length);
        buffer->clear();
        posts_.append(post);
        Answer(socket, post);
    });
}

void TestService::Answer(QTcpSocket* socket, const ReceivedPost& post) {
    const QUrl url(QString::fromLatin1(post.path));
    const QString path = url.path();
    const auto send = [socket](const QByteArray& bytes) {
        socket->write(bytes);
        socket->disconnectFromHost();
    };
    if (post.method != "POST" || !FormIsComplete(post.body)) {
        send(Response(400, "Bad Request", "text/plain", "the form is not QEVDATA, SUBMITBUTTON"));
        return;
    }
    const QByteArray xml = "text/xml; charset=utf-8";
    const QByteArray self = QByteArray::number(port());
    const QByteArray scheme = tls_ ? "https" : "http";
    if (path == QLatin1String("/records")) {
        send(Response(200, "OK", xml, kRecords));
    } else if (path == QLatin1String("/wrapped")) {
        QByteArray escaped = kRecords;
        escaped.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
        escaped.replace("encoding=\"utf-8\"", "encoding=\"utf-16\"");
        send(Response(200, "OK", xml,
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string "
                      "xmlns=\"http://example.com/QEVXML/\">" +
                          escaped + "</string>"));
    } else if (path == QLatin1String("/error")) {
        send(Response(500, "Internal Server Error", xml, kFault));
    } else if (path == QLatin1String("/text")) {
        send(Response(200, "OK", "text/plain",
                      "Service is down for maintenance.\r\nTry later.\r\n"));
    } else if (path == QLatin1String("/slow")) {
        QTimer::singleShot(slowDelay, socket,
                           [send, xml] { send(Response(200, "OK", xml, kRecords)); });
    } else if (path == QLatin1String("/huge")) {
        const qint64 bytes = QUrlQuery(url).queryItemValue(QStringLiteral("bytes")).toLongLong();
        const QByteArray head = "<?xml version=\"1.0\"?><Records>";
        const QByteArray tail = "</Records>";
        const QByteArray record = "<Record><DUNS>123456789</DUNS><Name>Acme</Name></Record>";
        // Without a length, the answer ends when the connection does.
        const bool announced = QUrlQuery(url).queryItemValue(QStringLiteral("length")) != "no";
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" +
            (announced ? "Content-Length: " + QByteArray::number(bytes) + "\r\n" : QByteArray()) +
            "Connection: close\r\n\r\n" + head);
        auto left = std::make_shared<qint64>(bytes - head.size() - tail.size());
        const auto more = [socket, left, record, tail] {
            if (*left < 0 || socket->bytesToWrite() > 1 << 20) {
                return;
            }
            for (int i = 0; i < 256 && *left > 0; ++i) {
                const qint64 piece = std::min<qint64>(*left, record.size());
                socket->write(record.left(piece));
                *left -= piece;
            }
            if (*left == 0) {
                socket->write(tail);
                socket->disconnectFromHost();
                *left = -1;
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    } else if (path == QLatin1String("/redirect-same")) {
        send(Response(307, "Temporary Redirect", "text/plain", "", "Location: /records\r\n"));
    } else if (path == QLatin1String("/redirect-away")) {
        send(Response(307, "Temporary Redirect", "text/plain", "",
                      "Location: " + scheme + "://localhost:" + self + "/records\r\n"));
    } else if (path == QLatin1String("/redirect-http")) {
        send(Response(307, "Temporary Redirect", "text/plain", "",
                      "Location: http://127.0.0.1:" + self + "/records\r\n"));
    } else if (path == QLatin1String("/close")) {
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1000\r\n\r\n"
            "<Records><Rec");
        socket->flush();
        QTimer::singleShot(100, socket, [socket] { socket->abort(); });
    } else {
        send(Response(404, "Not Found", "text/plain", "no such fixture"));
    }
}

}  // namespace qevxml::testing
