// Sends the request to the service over Qt Network and collects the answer. Safe by default:
// certificates are checked against the system's store (plus an optional trust file), never
// ignored; no redirect is followed off the first address's scheme, host and port; the
// proxy is the program's (the composition root sets the system's once, at start); connect,
// overall and size limits end a send that would not.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qevxml {

// One send at a time: a second one is refused with this while the first runs.
inline constexpr std::string_view kSendRunningMessage =
    "A request is being sent already. Wait for its answer or cancel it first.";

struct SendLimits {
    std::chrono::milliseconds connect{20'000};
    std::chrono::milliseconds overall{300'000};
    std::int64_t maxResponseBytes = std::int64_t{1} << 30;  // 1 GB
};

struct TrustedCertificates;  // send/trust_certificates.h

struct SendOptions {
    SendLimits limits;
    // The trust file's certificates, read once (a company's own CA); null: the system's store.
    std::shared_ptr<const TrustedCertificates> trusted;
};

struct SendProgress {
    std::int64_t sent = 0;
    std::int64_t received = 0;
    std::int64_t elapsedMs = 0;
};

struct SendResult {
    // Answered: the service gave a status (any, error statuses included) and the whole body.
    enum class Ending { Answered, Failed, Cancelled };
    Ending outcome = Ending::Failed;
    std::string error;  // what happened, for the user; never holds the request
    int status = 0;
    std::string reason;  // the status line's text
    std::vector<std::pair<std::string, std::string>> headers;
    std::string contentType;
    std::string body;     // exactly the bytes received (what arrived, when Failed)
    std::string address;  // where the answer came from, without any user name or password
    std::int64_t elapsedMs = 0;
    std::int64_t firstByteMs = -1;  // when the first byte of the answer arrived
};

class RequestSender {
  public:
    explicit RequestSender(SendOptions options = {});
    ~RequestSender();
    RequestSender(const RequestSender&) = delete;
    RequestSender& operator=(const RequestSender&) = delete;

    // Posts body (application/x-www-form-urlencoded) to url on the running Qt event loop and
    // returns at once. done is called exactly once, later, from the event loop, once the send
    // has been torn down: Running() is false by then, and done may start the next send or
    // destroy the sender. An error found before anything is sent (a send already running, an
    // unusable address) is returned and neither callback is called:
    //   Start("https://host/QEVXML", body, {}, done) == ""   (done tells the answer later)
    //   Start("ftp://host/QEVXML", ...) == "The QEVXML URL ftp://host/QEVXML is not an address
    //       that can be sent to: it needs https:// (or http://) and a host name."
    //   Start(...) while a send runs == kSendRunningMessage
    std::string Start(const std::string& url, std::string body,
                      std::function<void(const SendProgress&)> progress,
                      std::function<void(SendResult)> done);

    // Ends a running send; done then reports Cancelled.
    void Cancel();
    bool Running() const;

  private:
    struct Run;
    SendOptions options_;
    std::unique_ptr<Run> run_;
};

}  // namespace qevxml
