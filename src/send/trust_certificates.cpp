#include "send/trust_certificates.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <mutex>
#include <thread>
#include <utility>

#include "send/trust_file_bytes.h"

namespace qevxml {

struct TrustedCertificates {
    QList<QSslCertificate> all;  // the system's store, then the trust file's
};

struct TrustFileLoad::State {
    mutable std::mutex mutex;
    std::optional<TrustFileRead> result;
};

TrustFileRead ReadTrustFile(const std::string& path) {
    const TrustFileBytes bytes = ReadTrustFileBytes(path, kTrustFileSizeLimit);
    if (!bytes.fault.empty()) {
        return {nullptr, "The trust file " + path + " " + bytes.fault + ". Nothing was sent."};
    }
    const QList<QSslCertificate> trusted = QSslCertificate::fromData(bytes.content, QSsl::Pem);
    if (trusted.isEmpty()) {
        return {nullptr,
                "The trust file " + path + " holds no certificate in PEM form. Nothing was sent."};
    }
    auto certificates = std::make_shared<TrustedCertificates>();
    // Here too, off the window's thread: the system's store is some hundred files.
    certificates->all = QSslConfiguration::systemCaCertificates() + trusted;
    return {std::move(certificates), {}};
}

void AddTrustedCertificates(const TrustedCertificates& trusted, QSslConfiguration& tls) {
    tls.setCaCertificates(trusted.all);
}

std::string TrustFileStillReadMessage(const std::string& path) {
    return "The trust file " + path +
           " is still being read. Nothing was sent: send again in a moment.";
}

TrustFileLoad::TrustFileLoad(std::string path, Reader reader)
    : path_(std::move(path)), state_(std::make_shared<State>()) {
    // Detached, sharing only the state: a file on a filesystem that never answers holds up
    // neither the window nor the program's end.
    std::thread([state = state_, path = path_, reader = std::move(reader)] {
        TrustFileRead read = reader(path);
        const std::lock_guard lock(state->mutex);
        state->result = std::move(read);
    }).detach();
}

std::optional<TrustFileRead> TrustFileLoad::Result() const {
    const std::lock_guard lock(state_->mutex);
    return state_->result;
}

}  // namespace qevxml
