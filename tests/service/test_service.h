// A small QEVXML-like service on 127.0.0.1 for the tests: HTTPS with the tests' own CA (or
// plain HTTP), on the caller's event loop. It checks that a post carries the form fields and
// answers by path:
//   /records        200, an answer of three records
//   /wrapped        200, the same answer as one string element, as web services return strings
//   /error          500 with an XML fault
//   /text           200, a body that is not XML
//   /slow           the records after a delay
//   /huge?bytes=N   200, an XML answer of N bytes, streamed (&length=no: without its length)
//   /redirect-same  307 to /records on this server
//   /redirect-away  307 to /records under another host name (localhost)
//   /redirect-http  307 to http://127.0.0.1 on this port
//   /close          announces 1000 bytes, sends a few and closes the connection
// A post whose form is not QEVDATA then SUBMITBUTTON is answered 400.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace qevxml::testing {

// The certificate files that the build made for the tests.
QString TestCertificate(const char* file);

struct ReceivedPost {
    QByteArray method;
    QByteArray path;
    QByteArray contentType;
    QByteArray body;
};

class TestService : public QObject {
  public:
    enum class Certificate { kServer, kOtherName, kNone };
    explicit TestService(Certificate certificate = Certificate::kServer);
    ~TestService() override;

    quint16 port() const;
    // https://127.0.0.1:PORT/PATH (http: without a certificate).
    QString Url(const QString& path) const;

    const QList<ReceivedPost>& posts() const { return posts_; }
    std::chrono::milliseconds slowDelay{3000};

    static const QByteArray kRecords;
    static const QByteArray kFault;

  private:
    void Serve(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, const ReceivedPost& post);

    QTcpServer* server_ = nullptr;
    bool tls_;
    QList<ReceivedPost> posts_;
};

}  // namespace qevxml::testing
