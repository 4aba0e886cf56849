// The test service as a program of its own, for tests that drive the real program from outside
// (the accessibility bus test). It prints one line, its address and the CA file to trust,
//   https://127.0.0.1:PORT /path/to/ca.pem
// and serves until its standard input ends, so that it ends with whatever started it.
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "service/test_service.h"

int main(int argc, char* argv[]) {
    const QCoreApplication app(argc, argv);
    const qevxml::testing::TestService service;
    std::printf("%s %s\n", qPrintable(service.Url(QString())),
                qPrintable(qevxml::testing::TestCertificate("ca.pem")));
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
