// Test entry points of SendCommand, kept out of its production header.
#pragma once

#include <QString>
#include <functional>
#include <utility>

#include "send/request_sender.h"
#include "ui/form/send_command.h"

namespace qevxml {

class SendCommandSeam {
  public:
    // Fixed options in place of the TrustFile setting's file and the default limits.
    static void SetOptions(SendCommand& command, SendOptions options) {
        command.fixedOptions_ = std::move(options);
    }
    // In place of the question box asked before sending to an http: address; unset restores it.
    static void SetUnencryptedQuestion(SendCommand& command,
                                       std::function<bool(const QString&)> ask) {
        command.askUnencrypted_ = std::move(ask);
    }
};

}  // namespace qevxml
