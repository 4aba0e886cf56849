// The DefaultPassword setting: the Password box's start text.
#pragma once

#include <QString>

class QWidget;

namespace qevxml {

// The setting lives where the program's identity names it (identity/program_identity.h): on
// Linux ~/.config/QEVXML/qevxml-request.conf (under $XDG_CONFIG_HOME when set), on Windows the
// registry key HKEY_CURRENT_USER\Software\QEVXML\qevxml-request.
inline constexpr char kDefaultPasswordKey[] = "DefaultPassword";

// The example account's password, used when the setting is missing.
inline constexpr char kFallbackDefaultPassword[] = "WOLFGRIN";

// The setting as read: the start text, or, where the setting cannot be read exactly, an empty
// start text and a problem for the user that names the file and the fix.
struct DefaultPasswordSetting {
    QString password;
    QString problem;  // empty when the password is the setting's exact value or the default
};

// The settings file that holds the setting, where the platform keeps settings in a file (empty
// on Windows and macOS, which keep them elsewhere).
QString DefaultPasswordSettingsFile();

// Reads the setting once and never writes it. A missing file or key gives the default. The file
// is examined before it is opened: a folder, a FIFO or anything else that is not a regular file
// is never opened and gives a problem, as does a file that cannot be read. A value is read
// exactly, quoted or not:
//   DefaultPassword=S3cret         -> "S3cret"
//   DefaultPassword="pass, word"   -> "pass, word"
//   DefaultPassword=a,b            -> "a,b"
//   DefaultPassword=pass, word     -> a problem: unquoted, the blank beside the comma is lost
DefaultPasswordSetting ReadDefaultPasswordSetting(const QString& settingsFile);

// The program's setting: from DefaultPasswordSettingsFile(), or from the registry on Windows.
DefaultPasswordSetting ReadDefaultPasswordSetting();

// Shows the setting's problem, if it has one, in the message box over window once the event loop
// runs, so that the window is on screen first.
void ReportDefaultPasswordProblem(QWidget* window, const DefaultPasswordSetting& setting);

}  // namespace qevxml
