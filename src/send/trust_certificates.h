// The TrustFile's certificates, read once and then handed to every send: the file is read on a
// thread of its own, so that a slow or large file never holds up the window, and only when it is
// a regular file of at most kTrustFileSizeLimit (a FIFO, a device or a folder is refused, never
// read).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QSslConfiguration;

namespace qevxml {

// Far more than a company's few certificate authorities take in PEM form.
inline constexpr std::int64_t kTrustFileSizeLimit = std::int64_t{1} << 20;

// The trust file's certificates beside the system's store, parsed once.
struct TrustedCertificates;

struct TrustFileRead {
    std::shared_ptr<const TrustedCertificates> trusted;  // null when there is a problem
    std::string problem;  // for the user: "The trust file PATH ... Nothing was sent."
};

// Reads and parses the file, waiting for neither a FIFO nor a device; for a worker thread.
//   a file of PEM certificates  -> trusted set
//   "/nonexistent/ca.pem"       -> "The trust file /nonexistent/ca.pem cannot be read: No such
//                                   file or directory. Nothing was sent."
//   a file without one          -> "The trust file P holds no certificate in PEM form. ..."
TrustFileRead ReadTrustFile(const std::string& path);

// Makes tls trust the system's store and the trust file's certificates.
void AddTrustedCertificates(const TrustedCertificates& trusted, QSslConfiguration& tls);

// Told while the trust file is still being read; nothing is sent then.
std::string TrustFileStillReadMessage(const std::string& path);

// One reading of the trust file, started at once on a thread of its own.
class TrustFileLoad {
  public:
    using Reader = std::function<TrustFileRead(const std::string& path)>;

    explicit TrustFileLoad(std::string path, Reader reader = ReadTrustFile);
    TrustFileLoad(const TrustFileLoad&) = delete;
    TrustFileLoad& operator=(const TrustFileLoad&) = delete;

    const std::string& Path() const { return path_; }
    // What was read; none while the reading runs.
    std::optional<TrustFileRead> Result() const;

  private:
    struct State;
    std::string path_;
    std::shared_ptr<State> state_;
};

}  // namespace qevxml
