#include "send/send_steps.h"

#include <QUrl>
#include <optional>
#include <utility>

#include "output/form_post.h"
#include "output/post_page.h"

namespace qevxml {

namespace {

// False when the address is http: and the user would rather not send it unencrypted.
bool UnencryptedAllowed(const std::string& address, const SendFrontEnd& frontEnd) {
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
        return true;
    }
    const QString host = url.host().isEmpty() ? url.toString(QUrl::RemoveUserInfo) : url.host();
    return frontEnd.askUnencrypted && frontEnd.askUnencrypted(host);
}

// The setting's or the trust file's problem, if any; else options take the file's certificates.
std::string TrustProblem(const SendSetting& setting, SendOptions& options) {
    if (!setting.trustProblem.empty()) {
        return setting.trustProblem;
    }
    if (!setting.trustFile) {
        return {};
    }
    const std::optional<TrustFileRead> read = setting.trustFile->Result();
    if (!read) {
        return TrustFileStillReadMessage(setting.trustFile->Path());
    }
    options.trusted = read->trusted;
    return read->problem;
}

}  // namespace

bool SendSteps::Send(const std::string& urlText, const RequestFormValues& values,
                     const SendSetting& setting, const SendFrontEnd& frontEnd,
                     std::function<void(const SendProgress&)> progress,
                     std::function<void(SendResult)> done) {
    if (Running()) {
        frontEnd.showMessage(std::string(kSendRunningMessage));
        return false;
    }
    if (!PostUrlPasses(urlText)) {
        frontEnd.showMessage(std::string(kUrlMessage));
        return false;
    }
    const std::string request = CreateRequestXML(values, frontEnd.showReport);
    if (request.empty()) {
        return false;  // the builder has shown its report
    }
    const std::string address = FormActionUrl(urlText);
    if (!UnencryptedAllowed(address, frontEnd)) {
        return false;
    }
    SendOptions options = setting.options;
    if (const std::string problem = TrustProblem(setting, options); !problem.empty()) {
        frontEnd.showMessage(problem);
        return false;
    }
    // Made anew for each send, with the options as they are now.
    sender_ = std::make_unique<RequestSender>(std::move(options));
    const std::string error =
        sender_->Start(address, FormPostBody(request), std::move(progress), std::move(done));
    if (!error.empty()) {
        frontEnd.showMessage(error);
        return false;
    }
    return true;
}

void SendSteps::Cancel() {
    if (Running()) {
        sender_->Cancel();
    }
}

}  // namespace qevxml
