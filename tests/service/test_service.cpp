/*
 * Answers the tests' posts over HTTP or TLS on the loopback address and keeps what arrived for
 * them to look at. LocalService gathers a request in Serve, records it, and picks the reply by
 * path in Answer, where AnswerHostile gets the first try. TestService either holds a LocalService
 * in its own process or has a hub hold one, asking it through blocking QDataStream messages that
 * ListenAsHub and AnswerHub take at the other end. The serving side is driven by socket signals,
 * so the thread that holds a LocalService has to run its event loop.
 */
#include "test_service.h"

#include <QDataStream>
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
#include <array>

namespace qevxml::testing {

namespace {

// A file that cannot be opened ends the program here, so callers need not check for an empty
// result.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("test certificate %s missing", qPrintable(path));
    }
    return file.readAll();
}

// extra goes in between two header lines as it is, so it has to be whole lines that each end in
// "\r\n", such as "Location: /records\r\n".
QByteArray Response(int status, const QByteArray& reason, const QByteArray& contentType,
                    const QByteArray& body, const QByteArray& extra = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra +
           "Connection: close\r\n\r\n" + body;
}

// Exactly one '&' means exactly two fields. An ampersand inside the data has to arrive
// percent-encoded, or the count goes to 2 and the form is refused.
bool FormIsComplete(const QByteArray& body) {
    return body.startsWith("QEVDATA=") &&
           body.endsWith("&SUBMITBUTTON=Click+here+to+HTTPS+POST+to+QEVXML") &&
           body.count('&') == 1;
}

// The value of one query item, its percent-encoding undone byte for byte.
QByteArray QueryBytes(const QByteArray& target, const QByteArray& name) {
    // A missing query, a missing item and an item without a value all give an empty result, which
    // callers cannot tell apart.
    const qsizetype query = target.indexOf('?');
    if (query < 0) {
        return {};
    }
    // The split comes before the decoding, so an encoded %26 stays inside its value instead of
    // starting a new item.
    for (const QByteArray& item : target.mid(query + 1).split('&')) {
        // The '=' belongs to the comparison: without it, a search for "n" would also stop at an
        // item called "name".
        if (item.startsWith(name + '=')) {
            return QByteArray::fromPercentEncoding(item.mid(name.size() + 1));
        }
    }
    return {};
}

// The CRC-32 that a gzip trailer carries, taken a byte at a time. The table is built on the first
// call and kept. The register starts as all ones and is inverted at the end, so empty data gives
// 0.
quint32 Crc32(const QByteArray& data) {
    static const auto table = [] {
        std::array<quint32, 256> entries{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int bit = 0; bit < 8; ++bit) {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[i] = c;
        }
        return entries;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : data) {
        crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

// Lowest byte first, as gzip wants its trailer: 0x01020304 is appended as 04 03 02 01.
void AppendLittleEndian(QByteArray& out, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

// qCompress gives a 4-byte length and a zlib stream; gzip wants the stream's deflate data
// between its own header and trailer.
QByteArray Gzip(const QByteArray& data) {
    const QByteArray zlib = qCompress(data, 9);
    // The length is given because the literal holds zero bytes, at the first of which it would
    // otherwise end.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
    // The 6 bytes skipped in front are qCompress's 4-byte length and the 2-byte zlib header; the 4
    // left off at the end are the zlib checksum, which gzip replaces with its own trailer.
    out += zlib.mid(6, zlib.size() - 6 - 4);
    // The trailer is the checksum and then the size, both of the uncompressed data; a reader that
    // checks them refuses the stream if they are swapped.
    AppendLittleEndian(out, Crc32(data));
    AppendLittleEndian(out, static_cast<quint32>(data.size()));
    return out;
}

// Adds whole records until the body has reached bytes, so the result is never shorter than asked,
// and longer by less than one record plus the closing tag. The opening alone is 30 bytes, so a
// request for 30 or fewer gives no record at all.
QByteArray RepeatedRecords(qsizetype bytes) {
    const QByteArray record = "<Record><DUNS>123456789</DUNS><Name>Acme</Name></Record>";
    QByteArray body = "<?xml version=\"1.0\"?><Records>";
    body.reserve(bytes + record.size() + 16);
    while (body.size() < bytes) {
        body += record;
    }
    return body + "</Records>";
}

QByteArray GzipReply(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// Answers that only a hostile or broken service gives, by kind.
QByteArray GzipAnswer(const QByteArray& kind) {
    if (kind == "records") {
        // Made on the first request and kept, since building and compressing 50 MB for each one
        // would slow every test that asks for it.
        static const QByteArray records = Gzip(RepeatedRecords(qsizetype{50} << 20));
        return GzipReply(records);
    }
    if (kind == "bomb") {
        static const QByteArray bomb = Gzip(QByteArray(qsizetype{12} << 20, '\0'));
        return GzipReply(bomb);
    }
    // A gzip header, then bytes that are no deflate data.
    return GzipReply(QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10) +
                     QByteArray(64, '\xee'));
}

// Writes head and then piece without end, as fast as the peer takes it.
void WriteEndlessly(QTcpSocket* socket, const QByteArray& head, const QByteArray& piece) {
    socket->write(head);
    // Writes only while no more than 1 MiB is waiting, so a peer that reads slowly or not at all
    // cannot make this program's memory grow without end. With pieces of 4096 bytes a round of 256
    // adds 1 MiB, which keeps the backlog near 2 MiB at most.
    const auto more = [socket, piece] {
        if (socket->bytesToWrite() > 1 << 20) {
            return;
        }
        for (int i = 0; i < 256; ++i) {
            socket->write(piece);
        }
    };
    // Each time the peer has taken some bytes, the next round follows. The socket is the context
    // too, so the writing ends when the socket is deleted.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
}

// The hostile behaviours, by path; false where the path is none of them.
bool AnswerHostile(QTcpSocket* socket, const QString& path, const QByteArray& target) {
    const auto send = [socket](const QByteArray& bytes) {
        // disconnectFromHost() closes only after the bytes written before it have gone out.
        socket->write(bytes);
        socket->disconnectFromHost();
    };
    if (path == QLatin1String("/raw")) {
        send(QueryBytes(target, "reply"));
    } else if (path == QLatin1String("/gzip")) {
        send(GzipAnswer(QueryBytes(target, "kind")));
    } else if (path == QLatin1String("/loop")) {
        // With n, to a new address each time: /loop?status=307&n=1 to ...&n=2.
        const QByteArray status = QueryBytes(target, "status");
        const QByteArray n = QueryBytes(target, "n");
        // Without n the Location is the same address again; with n=1 it is n=2, so no address
        // comes twice and only a limit on the number of redirects stops the client.
        const QByteArray next =
            n.isEmpty() ? QByteArray() : "&n=" + QByteArray::number(n.toInt() + 1);
        send("HTTP/1.1 " + status + " Moved\r\nLocation: /loop?status=" + status + next +
             "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (path == QLatin1String("/endless-status")) {
        // No line end ever follows, so the client never gets a complete status line.
        WriteEndlessly(socket, "HTTP/1.1 200 ", QByteArray(4096, 'A'));
    } else if (path == QLatin1String("/endless-header")) {
        WriteEndlessly(socket, "HTTP/1.1 200 OK\r\nX-Endless: ", QByteArray(4096, 'A'));
    } else if (path == QLatin1String("/endless-headers")) {
        // Here each line is complete, but the blank line that would end the headers never comes.
        WriteEndlessly(socket, "HTTP/1.1 200 OK\r\n", "X-Again: " + QByteArray(100, 'A') + "\r\n");
    } else {
        // Tells Answer to go on with its check of the form and the ordinary paths.
        return false;
    }
    return true;
}

}  // namespace

// An unset variable and an empty one both fall back to the folder fixed at build time.
QString TestCertificate(const char* file) {
    QString folder = qEnvironmentVariable("QEVXML_TEST_SERVICE_CERTIFICATES");
    if (folder.isEmpty()) {
        folder = QStringLiteral(QEVXML_TEST_CERTIFICATES);
    }
    return folder + QLatin1Char('/') + QLatin1String(file);
}

// One service, serving on the event loop of the program that holds it.
class LocalService : public QObject {
  public:
    LocalService(TestService::Certificate certificate, QObject* parent);

    // Valid from construction on, since the constructor either listens or ends the program.
    quint16 port() const { return server_->serverPort(); }
    // Every complete request is added before it is answered, refused ones and those that follow a
    // redirect included, so a post that is redirected once and followed counts as two.
    QList<ReceivedPost> posts;
    // Read when a /slow request arrives, so a change does not touch an answer already waiting.
    std::chrono::milliseconds slowDelay{3000};

  private:
    void Serve(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const ReceivedPost& post);

    QTcpServer* server_ = nullptr;
    bool tls_;
};

// Between them the records hold a comma, quotes, an entity, a two-byte UTF-8 letter and a line
// break inside a value, and the third has a State where the others have a City, so their fields do
// not line up.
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

LocalService::LocalService(TestService::Certificate certificate, QObject* parent)
    : QObject(parent), tls_(certificate != TestService::Certificate::None) {
    if (tls_) {
        // Certificate and key are a pair of files with the same base name; OtherName takes the
        // pair called "other".
        const char* name = certificate == TestService::Certificate::Server ? "server" : "other";
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(
            QSslCertificate(ReadAll(TestCertificate((std::string(name) + ".pem").c_str()))));
        configuration.setPrivateKey(
            QSslKey(ReadAll(TestCertificate((std::string(name) + ".key").c_str())), QSsl::Rsa));
        // The service asks for no certificate from the client; checking the service's certificate
        // is the client's part.
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        auto* server = new QSslServer(this);
        server->setSslConfiguration(configuration);
        server_ = server;
    } else {
        server_ = new QTcpServer(this);
    }
    connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            Serve(socket);
        }
    });
    // Port 0 lets the system pick a free port, so several services can run side by side.
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        qFatal("test service cannot listen: %s", qPrintable(server_->errorString()));
    }
}

// Collects the bytes of one connection until a whole request is there, then records and answers
// it. The buffer belongs to the connection's own lambda, so requests on different connections do
// not mix.
void LocalService::Serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        // A request may arrive in pieces. Until it is complete nothing is kept but the bytes, and
        // the next readyRead looks at them from the start again.
        if (headEnd < 0) {
            return;
        }
        // Splitting at '\n' leaves a '\r' on the lines, which trimmed() takes off. value() gives
        // an empty entry where a broken request line has too few parts, where an index would be
        // out of range.
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        ReceivedPost post{requestLine.value(0), requestLine.value(1), {}, {}};
        qsizetype length = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                // Without a Content-Length the length stays 0, so a GET is complete as soon as its
                // headers are.
                length = value.toLongLong();
            } else if (name == "content-type") {
                post.contentType = value;
            }
        }
        // The 4 is the "\r\n\r\n" after the headers: with 120 bytes before it and a length of 300,
        // the request is complete at 424 bytes.
        if (buffer->size() < headEnd + 4 + length) {
            return;
        }
        post.body = buffer->mid(headEnd + 4, length);
        // Emptied so that a later readyRead does not find the same request and record it twice.
        buffer->clear();
        // Recorded before the answer goes out, so a test that has its answer finds the post in the
        // list.
        posts.append(post);
        Answer(socket, post);
    });
}

void LocalService::Answer(QTcpSocket* socket, const ReceivedPost& post) {
    const QUrl url(QString::fromLatin1(post.path));
    const QString path = url.path();
    const auto send = [socket](const QByteArray& bytes) {
        socket->write(bytes);
        socket->disconnectFromHost();
    };
    // A redirect turns the post into a GET: the hostile answers take any request.
    if (AnswerHostile(socket, path, post.path)) {
        return;
    }
    // A redirect followed as a GET ends here with a 400, while a 307 keeps the method and the
    // body, so a client that follows it gets the records.
    if (post.method != "POST" || !FormIsComplete(post.body)) {
        send(Response(400, "Bad Request", "text/plain", "the form is not QEVDATA, SUBMITBUTTON"));
        return;
    }
    const QByteArray xml = "text/xml; charset=utf-8";
    const QByteArray self = QByteArray::number(port());
    const QByteArray scheme = tls_ ? "https" : "http";
    if (path == QLatin1String("/records")) {
        send(Response(200, "OK", xml, TestService::kRecords));
    } else if (path == QLatin1String("/wrapped")) {
        QByteArray escaped = TestService::kRecords;
        // The ampersand goes first; otherwise the "&lt;" made from '<' would be escaped again to
        // "&amp;lt;".
        escaped.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
        // The inner declaration now names an encoding that the bytes do not have, so a client that
        // unwraps the string and then believes the declaration fails to read it.
        escaped.replace("encoding=\"utf-8\"", "encoding=\"utf-16\"");
        send(Response(200, "OK", xml,
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string "
                      "xmlns=\"http://example.com/QEVXML/\">" +
                          escaped + "</string>"));
    } else if (path == QLatin1String("/error")) {
        send(Response(500, "Internal Server Error", xml, TestService::kFault));
    } else if (path == QLatin1String("/text")) {
        send(Response(200, "OK", "text/plain",
                      "Service is down for maintenance.\r\nTry later.\r\n"));
    } else if (path == QLatin1String("/slow")) {
        // With the socket as its context, the timer is dropped when the client has gone. The
        // lambda holds copies, as it runs after Answer has returned.
        QTimer::singleShot(slowDelay, socket,
                           [send, xml] { send(Response(200, "OK", xml, TestService::kRecords)); });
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
        // What is left for records once head and tail are taken off, so that the body comes to
        // exactly bytes, which has to be at least 40 to hold both. The count is shared because
        // more is copied into the connection below, and both copies have to count down together.
        auto left = std::make_shared<qint64>(bytes - head.size() - tail.size());
        const auto more = [socket, left, record, tail] {
            // Below zero means that the tail has been written; bytesWritten still comes after that
            // and must add nothing.
            if (*left < 0 || socket->bytesToWrite() > 1 << 20) {
                return;
            }
            for (int i = 0; i < 256 && *left > 0; ++i) {
                // The last record is cut to fit: bytes=1000 leaves 960, which is 17 records of 56
                // bytes and the first 8 bytes of another.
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
        // The port is this service's own, so the target differs from the first address in its host
        // name alone.
        send(Response(307, "Temporary Redirect", "text/plain", "",
                      "Location: " + scheme + "://localhost:" + self + "/records\r\n"));
    } else if (path == QLatin1String("/redirect-http")) {
        send(Response(307, "Temporary Redirect", "text/plain", "",
                      "Location: http://127.0.0.1:" + self + "/records\r\n"));
    } else if (path == QLatin1String("/close")) {
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1000\r\n\r\n"
            "<Records><Rec");
        // abort() throws away what is still unsent, so the flush and the 100 ms let the headers
        // and the 13 bytes of body get out first.
        socket->flush();
        QTimer::singleShot(100, socket, [socket] { socket->abort(); });
    } else {
        send(Response(404, "Not Found", "text/plain", "no such fixture"));
    }
}

namespace {

// The hub's control talk, one QDataStream message each way: a command and its number, then the
// answer. "open" (a Certificate) answers the port, "delay" (milliseconds) nothing, "posts" the
// posts so far.
constexpr QDataStream::Version kHubStream = QDataStream::Qt_6_4;

// service: the one that this connection opened (the socket's child), or null.
void AnswerHub(QTcpSocket* socket, LocalService*& service) {
    // One readyRead may bring several commands, so the loop goes on until no complete one is left.
    for (;;) {
        QDataStream in(socket);
        in.setVersion(kHubStream);
        in.startTransaction();
        QByteArray command;
        qint64 value = 0;
        in >> command >> value;
        // A command that is only partly there is rolled back and stays in the socket for the next
        // readyRead.
        if (!in.commitTransaction()) {
            return;
        }
        QByteArray answer;
        QDataStream out(&answer, QIODevice::WriteOnly);
        out.setVersion(kHubStream);
        // One service to a connection: a second "open" falls through to the refusal below, as does
        // any other command that comes before "open".
        if (command == "open" && service == nullptr) {
            // As the socket's child, the service is deleted with the socket, which is how it
            // closes when the test lets go of its connection.
            service = new LocalService(static_cast<TestService::Certificate>(value), socket);
            out << service->port();
        } else if (command == "delay" && service != nullptr) {
            service->slowDelay = std::chrono::milliseconds(value);
        } else if (command == "posts" && service != nullptr) {
            out << static_cast<qint32>(service->posts.size());
            // The count and then the fields in this order are what TestService::posts() reads
            // back; the two have to change together.
            for (const ReceivedPost& post : service->posts) {
                out << post.method << post.path << post.contentType << post.body;
            }
        } else {
            qWarning("test service hub: %s out of place", command.constData());
            socket->abort();
            return;
        }
        QDataStream reply(socket);
        reply.setVersion(kHubStream);
        // The answer goes out as one byte array with its length in front, so the other side can
        // tell when it has all of it: a port takes 4 + 2 bytes.
        reply << answer;
    }
}

}  // namespace

quint16 ListenAsHub(QObject* parent) {
    auto* hub = new QTcpServer(parent);
    QObject::connect(hub, &QTcpServer::pendingConnectionAvailable, hub, [hub] {
        while (QTcpSocket* socket = hub->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [socket, service = static_cast<LocalService*>(nullptr)]() mutable {
                                 // The lambda is mutable and keeps the pointer between signals, so
                                 // the service made by "open" is there for the commands that
                                 // follow on the same connection.
                                 AnswerHub(socket, service);
                             });
        }
    });
    if (!hub->listen(QHostAddress::LocalHost, 0)) {
        qFatal("test service hub cannot listen: %s", qPrintable(hub->errorString()));
    }
    return hub->serverPort();
}

TestService::TestService(Certificate certificate) : tls_(certificate != Certificate::None) {
    const QString hub = qEnvironmentVariable("QEVXML_TEST_SERVICE_HUB");
#ifdef QEVXML_TEST_SERVICE_NEEDS_HUB
    if (hub.isEmpty()) {
        qFatal(
            "these tests post to the native test service that make windows-test starts "
            "(QEVXML_TEST_SERVICE_HUB is not set)");
    }
#endif
    // Without a hub the service lives in this process, on the thread of the test, and answers only
    // while that thread runs its event loop.
    if (hub.isEmpty()) {
        local_ = std::make_unique<LocalService>(certificate, nullptr);
        port_ = local_->port();
        return;
    }
    const qsizetype colon = hub.lastIndexOf(QLatin1Char(':'));
    hub_ = std::make_unique<QTcpSocket>();
    hub_->connectToHost(hub.left(colon), hub.mid(colon + 1).toUShort());
    if (!hub_->waitForConnected(10000)) {
        qFatal("the test service hub at %s does not answer: %s", qPrintable(hub),
               qPrintable(hub_->errorString()));
    }
    // The certificate crosses as its number in the enum, so the hub has to be built with the same
    // order of values. The service already listens when the port comes back.
    QDataStream answer(AskHub("open", static_cast<qint64>(certificate)));
    answer.setVersion(kHubStream);
    answer >> port_;
}

// Defined here because the unique_ptr members need LocalService and QTcpSocket to be complete
// types. Closing the connection to the hub also ends the service there.
TestService::~TestService() = default;

// path is filled in last, since arg() looks for markers in the text so far: the %48 of a
// percent-encoded reply, put in earlier, could be taken for one.
QString TestService::Url(const QString& path) const {
    return QStringLiteral("%1://127.0.0.1:%2%3")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port_)
        .arg(path);
}

// A copy of the list as it is now; posts that arrive later do not show up in it.
QList<ReceivedPost> TestService::posts() const {
    if (local_) {
        return local_->posts;
    }
    QDataStream answer(AskHub("posts", 0));
    answer.setVersion(kHubStream);
    qint32 count = 0;
    answer >> count;
    QList<ReceivedPost> posts(count);
    for (ReceivedPost& post : posts) {
        answer >> post.method >> post.path >> post.contentType >> post.body;
    }
    return posts;
}

void TestService::SetSlowDelay(std::chrono::milliseconds delay) {
    if (local_) {
        local_->slowDelay = delay;
    } else {
        // Waits for the empty answer, so the new delay is in force before the test sends its next
        // post.
        AskHub("delay", delay.count());
    }
}

// Blocks until the hub answers: nothing of the test runs on the hub's side of the talk.
QByteArray TestService::AskHub(const QByteArray& command, qint64 value) const {
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out.setVersion(kHubStream);
    out << command << value;
    // Only queues the message; the wait below sends it as well as waiting for the answer.
    hub_->write(message);
    // "delay" has an empty answer, which a message of its own still carries.
    for (;;) {
        QDataStream in(hub_.get());
        in.setVersion(kHubStream);
        in.startTransaction();
        QByteArray answer;
        in >> answer;
        // An answer that is not all there yet is rolled back and read again from its start after
        // the next wait.
        if (in.commitTransaction()) {
            return answer;
        }
        if (!hub_->waitForReadyRead(10000)) {
            qFatal("the test service hub did not answer %s: %s", command.constData(),
                   qPrintable(hub_->errorString()));
        }
    }
}

}  // namespace qevxml::testing
