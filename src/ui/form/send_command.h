// Send to QEVXML: the HTTPS POST command's URL test and builder report, then the post itself
// from the program, with a progress line and Cancel, and a response window per answer.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "send/request_sender.h"
#include "settings/trust_file_setting.h"

class QLabel;
class QTimer;
class QToolButton;
class QWidget;

namespace qevxml {

class RequestCreationForm;
class ResponseWindow;

class SendCommand : public QObject {
    Q_OBJECT

  public:
    // Windows open over window; the progress line lives in progressParent.
    SendCommand(RequestCreationForm* form, QWidget* window, QWidget* progressParent);
    ~SendCommand() override;

    void Send();
    void Cancel();
    bool Running() const { return sender_ != nullptr && sender_->Running(); }

    // The progress line with its Cancel button, shown while a send runs.
    QWidget* ProgressWidget() const { return progress_; }

    // The TrustFile setting as read at start; a problem in it stops every send with its message.
    void SetTrustFile(TrustFileSetting trust) { trust_ = std::move(trust); }
    // Fixed options in place of the TrustFile setting's file and the default limits (tests).
    void SetOptions(SendOptions options) { fixedOptions_ = std::move(options); }
    // Asked before sending to an http: address; the real one is a question box, default No.
    void SetUnencryptedQuestion(std::function<bool(const QString&)> ask) {
        askUnencrypted_ = std::move(ask);
    }

  signals:
    void runningChanged(bool running);
    void responseShown(qevxml::ResponseWindow* window);

  private:
    void UpdateProgress();
    void Finished(SendResult result);

    RequestCreationForm* form_;
    QWidget* window_;
    std::unique_ptr<RequestSender> sender_;
    TrustFileSetting trust_;
    std::optional<SendOptions> fixedOptions_;
    std::function<bool(const QString&)> askUnencrypted_;
    QWidget* progress_ = nullptr;
    QLabel* progressLine_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QTimer* ticker_ = nullptr;
    SendProgress last_;
    QElapsedTimer clock_;
};

}  // namespace qevxml
