/*
 * Runs a send from the window and shows its state. Send gathers the form's values, the trust
 * setting and the dialogs to use, and hands them to steps_ with two callbacks. Progress reports
 * merely overwrite last_; a timer turns the latest figures into text. Finished takes the running
 * display down and then stays silent, shows the error or opens a response window, depending on the
 * outcome.
 */
#include "ui/form/send_command.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "ui/form/request_creation_form.h"
#include "ui/response/response_window.h"
#include "ui/widgets/data_size.h"
#include "ui/widgets/text_edge.h"

namespace qevxml {

namespace {

// Five refreshes a second, however often progress is reported in between.
constexpr int kTickMs = 200;

// Blocks until answered. No is both the default and the escape button, so a stray Enter, Esc or
// closing the box does not send.
bool AskUnencrypted(QWidget* window, const QString& host) {
    QMessageBox box(QMessageBox::Warning, window->windowTitle(),
                    QObject::tr("The QEVXML URL starts with http:, so the request and its "
                                "password would travel to %1 unencrypted, readable on the way.\n\n"
                                "Send it all the same?")
                        .arg(host),
                    QMessageBox::Yes | QMessageBox::No, window);
    box.setObjectName(QStringLiteral("unencryptedQuestion"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace

SendCommand::SendCommand(RequestCreationForm* form, QWidget* window, QWidget* progressParent)
    : QObject(window), form_(form), window_(window) {
    progress_ = new QWidget(progressParent);
    progress_->setObjectName(QStringLiteral("sendProgress"));
    progress_->setAccessibleName(tr("Send progress"));
    auto* layout = new QHBoxLayout(progress_);
    layout->setContentsMargins(4, 0, 4, 0);
    progressLine_ = new QLabel(progress_);
    progressLine_->setObjectName(QStringLiteral("sendProgressLine"));
    progressLine_->setTextFormat(Qt::PlainText);
    cancelButton_ = new QToolButton(progress_);
    cancelButton_->setObjectName(QStringLiteral("sendCancel"));
    cancelButton_->setText(tr("Cancel"));
    cancelButton_->setToolTip(tr("Stop sending the request (Esc)"));
    layout->addWidget(progressLine_);
    layout->addWidget(cancelButton_);
    // A child that was never hidden explicitly would appear together with its parent window.
    progress_->setVisible(false);
    connect(cancelButton_, &QToolButton::clicked, this, &SendCommand::Cancel);

    ticker_ = new QTimer(this);
    ticker_->setInterval(kTickMs);
    connect(ticker_, &QTimer::timeout, this, &SendCommand::UpdateProgress);
}

SendCommand::~SendCommand() = default;

// The running display is set up after steps_.Send has returned true, so this relies on Finished
// coming later than that return. When it returns false, no signal is emitted and the display stays
// as it was.
void SendCommand::Send() {
    const OutputEnvironment& environment = form_->Environment();
    SendFrontEnd frontEnd{environment.showMessageBox, environment.showReport, askUnencrypted_};
    if (!frontEnd.askUnencrypted) {
        frontEnd.askUnencrypted = [this](const QString& host) {
            return AskUnencrypted(window_, host);
        };
    }
    // Fixed options replace both the default options and the trust file, but a problem in the
    // trust setting is passed on in either case.
    const SendSetting setting{trust_.problem.toStdString(), fixedOptions_.value_or(SendOptions{}),
                              fixedOptions_ ? nullptr : trustLoad_};
    const bool started = steps_.Send(
        form_->UrlText(), form_->ReadFormValues(), setting, frontEnd,
        [this](const SendProgress& progress) { last_ = progress; },
        [this](SendResult result) { Finished(std::move(result)); });
    if (!started) {
        return;
    }
    // Clears the previous send's figures and rewrites the text before the line appears; otherwise
    // the old text would show until the first tick.
    last_ = {};
    clock_.start();
    UpdateProgress();
    progress_->setVisible(true);
    ticker_->start();
    emit runningChanged(true);
}

// trust is moved from first, so the test and the path read trust_. A setting with a problem or an
// empty path leaves no load at all.
void SendCommand::SetTrustFile(TrustFileSetting trust) {
    trust_ = std::move(trust);
    trustLoad_ = trust_.problem.isEmpty() && !trust_.path.isEmpty()
                     ? std::make_shared<const TrustFileLoad>(trust_.path.toStdString())
                     : nullptr;
}

// Only passes the wish on; the line and the actions change back in Finished.
void SendCommand::Cancel() {
    steps_.Cancel();
}

// The two sizes are filled in by one arg call, the seconds by the next with one decimal: 1534 ms
// reads 1.5 s.
void SendCommand::UpdateProgress() {
    const qint64 elapsed = clock_.elapsed();
    progressLine_->setText(tr("Sending: %1 sent, %2 received, %3 s")
                               .arg(DataSize(last_.sent), DataSize(last_.received))
                               .arg(static_cast<double>(elapsed) / 1000.0, 0, 'f', 1));
}

// The running state ends before any message or window appears, so the ticker is stopped and Send
// enabled again while an error message is open.
void SendCommand::Finished(SendResult result) {
    ticker_->stop();
    progress_->setVisible(false);
    emit runningChanged(false);
    switch (result.outcome) {
        case SendResult::Ending::Cancelled:
            return;
        case SendResult::Ending::Failed:
            form_->Environment().showMessageBox(result.error);
            return;
        case SendResult::Ending::Answered:
            break;
    }
    // result is moved into the new window, so nothing below may read it.
    auto* window = new ResponseWindow(std::move(result), window_);
    window->show();
    emit responseShown(window);
}

}  // namespace qevxml
