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
// and what a hostile or broken service does:
//   /raw?reply=B    the bytes B (percent-encoded) exactly as they are, then closes
//   /gzip?kind=K    200 gzip'd: K=records 50 MB of records, K=bomb 12 MB of zeros, else corrupt
//   /loop?status=N  a redirect with status N to itself (&n=K: to ...&n=K+1), without end
//   /endless-status, /endless-header, /endless-headers
//                   a status line, one header line or header lines that never end
// A post (to the paths above) whose form is not QEVDATA then SUBMITBUTTON is answered 400.
//
// Where the run names a hub (QEVXML_TEST_SERVICE_HUB=127.0.0.1:PORT, and
// QEVXML_TEST_SERVICE_CERTIFICATES its certificate folder), each TestService is opened in that
// program instead, a native one started by the run: under Wine a service's TLS side cannot
// complete a handshake, while the tests there are of the client's.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <memory>

class QTcpSocket;

namespace qevxml::testing {

// The certificate files that the build made for the tests (the hub's, where there is one).
QString TestCertificate(const char* file);

struct ReceivedPost {
    QByteArray method;
    QByteArray path;
    QByteArray contentType;
    QByteArray body;
};

class LocalService;

class TestService {
  public:
    enum class Certificate { Server, OtherName, None };
    explicit TestService(Certificate certificate = Certificate::Server);
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    quint16 port() const { return port_; }
    // https://127.0.0.1:PORT/PATH (http: without a certificate).
    QString Url(const QString& path) const;

    // What reached the service so far.
    QList<ReceivedPost> posts() const;
    // How long /slow waits before it answers (3 s unless set).
    void SetSlowDelay(std::chrono::milliseconds delay);

    static const QByteArray kRecords;
    static const QByteArray kFault;

  private:
    QByteArray AskHub(const QByteArray& command, qint64 value) const;

    bool tls_;
    std::unique_ptr<LocalService> local_;
    std::unique_ptr<QTcpSocket> hub_;
    quint16 port_ = 0;
};

// The hub: a control server on 127.0.0.1 that opens a service for each connection and closes it
// with the connection. Returns its port.
quint16 ListenAsHub(QObject* parent);

}  // namespace qevxml::testing
