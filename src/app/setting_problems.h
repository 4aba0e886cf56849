#pragma once

#include "settings/default_password.h"

class QWidget;

namespace qevxml {

// Shows the setting's problem, if it has one, in the message box over window once the event loop
// runs, so that the window is on screen first.
void ReportDefaultPasswordProblem(QWidget* window, const DefaultPasswordSetting& setting);

}  // namespace qevxml
