// The test service as a program of its own, for tests that drive the real program from outside
// (the accessibility bus test). It prints one line, its address and the CA file to trust,
//   https://127.0.0.1:PORT /path/to/ca.pem
// and serves until its standard input ends, so that it ends with whatever started it.
// With --hub it is the hub that opens a service for each test instead (the Windows tests under
// Wine), and prints its address and the certificate folder:
//   127.0.0.1:PORT /path/to/certificates
#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <cstring>
#include <memory>

#include "service/test_service.h"

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    std::unique_ptr<qevxml::testing::TestService> service;
    if (argc > 1 && std::strcmp(argv[1], "--hub") == 0) {
        const quint16 port = qevxml::testing::ListenAsHub(QCoreApplication::instance());
        std::printf(
            "127.0.0.1:%u %s\n", port,
            qPrintable(QFileInfo(qevxml::testing::TestCertificate("ca.pem")).absolutePath()));
    } else {
        service = std::make_unique<qevxml::testing::TestService>();
        std::printf("%s %s\n", qPrintable(service->Url(QString())),
                    qPrintable(qevxml::testing::TestCertificate("ca.pem")));
    }
    std::fflush(stdout);

    QThread* watch = QThread::create([] {
        while (std::getchar() != EOF) {
        }
    });
    QObject::connect(watch, &QThread::finished, &app, &QCoreApplication::quit);
    watch->start();
    const int status = QCoreApplication::exec();
    watch->wait();
    delete watch;
    return status;
}
