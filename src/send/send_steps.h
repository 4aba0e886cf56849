// The steps of one send from the request window's values, the same for every front end: the
// URL test, the request builder with its report, the question before an unencrypted send, the
// TrustFile setting's problem, then the start. A front end brings only its ways of telling.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "request/request_builder.h"
#include "request/request_values.h"
#include "send/request_sender.h"
#include "send/trust_certificates.h"

namespace qevxml {

// How a front end tells the user, and asks.
struct SendFrontEnd {
    MessageBoxCallable showMessage;  // every refusal but the builder's
    ReportCallable showReport;       // the builder's report
    // Asked before sending to an http: address; true sends it all the same. Unset: not sent.
    std::function<bool(const QString& host)> askUnencrypted;
};

// What a send is made with, as read from the settings at start.
struct SendSetting {
    std::string trustProblem;  // set when the TrustFile setting was not read exactly
    SendOptions options;
    // The TrustFile's one reading, whose certificates each send takes; null: options as they are.
    std::shared_ptr<const TrustFileLoad> trustFile;
};

// One send at a time, each by the same steps.
class SendSteps {
  public:
    // Runs the steps in order; the first that refuses tells why and ends them, so nothing is
    // sent. Returns true when the send started: progress and done are then called as
    // RequestSender::Start says.
    //   urlText " https://host/" -> kUrlMessage shown (the URL test takes the text as typed)
    //   urlText "http://host/QEVXML", askUnencrypted("host") false -> nothing shown or sent
    //   a trust problem "Nothing was sent: ..." -> that text shown, after the question
    //   the trust file still being read, or not read -> TrustFileStillReadMessage, or its problem
    //   while a send runs -> kSendRunningMessage shown
    bool Send(const std::string& urlText, const RequestFormValues& values,
              const SendSetting& setting, const SendFrontEnd& frontEnd,
              std::function<void(const SendProgress&)> progress,
              std::function<void(SendResult)> done);

    // Ends a running send; its done then reports Cancelled.
    void Cancel();
    bool Running() const { return sender_ != nullptr && sender_->Running(); }

  private:
    std::unique_ptr<RequestSender> sender_;
};

}  // namespace qevxml
