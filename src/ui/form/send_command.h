// Send to QEVXML in the window: the steps of a send (send/send_steps.h) told through the
// window's message boxes, with a progress line and Cancel, and a response window per answer.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "send/request_sender.h"
#include "send/send_steps.h"
#include "send/trust_certificates.h"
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
    bool Running() const { return steps_.Running(); }

    // The progress line with its Cancel button, shown while a send runs.
    QWidget* ProgressWidget() const { return progress_; }

    // The TrustFile setting as read at start; a problem in it stops every send with its message.
    // The file is read once, from now on, beside the window.
    void SetTrustFile(TrustFileSetting trust);

  signals:
    void runningChanged(bool running);
    void responseShown(qevxml::ResponseWindow* window);

  private:
    friend class SendCommandSeam;

    void UpdateProgress();
    void Finished(SendResult result);

    RequestCreationForm* form_;
    QWidget* window_;
    SendSteps steps_;
    TrustFileSetting trust_;
    std::shared_ptr<const TrustFileLoad> trustLoad_;  // null: no file to read
    std::optional<SendOptions> fixedOptions_;         // set by the seam in place of trust_'s file
    std::function<bool(const QString&)> askUnencrypted_;  // unset: the question box
    QWidget* progress_ = nullptr;
    QLabel* progressLine_ = nullptr;
    QToolButton* cancelButton_ = nullptr;
    QTimer* ticker_ = nullptr;
    SendProgress last_;
    QElapsedTimer clock_;
};

}  // namespace qevxml
