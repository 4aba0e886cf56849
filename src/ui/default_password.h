// The DefaultPassword setting: the Password box's start text.
#pragma once

#include <QString>
#include <string>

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

// A settings file larger than this is refused: the one line it needs is a few bytes.
inline constexpr qint64 kSettingsFileSizeLimit = 64 * 1024;

// Reads the setting once and never writes it. A missing file or key gives the default. The file
// is opened once without waiting (a FIFO never holds up the start) and examined through that
// descriptor: a folder, a FIFO or anything else that is not a regular file, a file over
// kSettingsFileSizeLimit and a file that cannot be read give a problem; the bytes examined are
// the bytes read.
DefaultPasswordSetting ReadDefaultPasswordSetting(const QString& settingsFile);

// The setting from the settings file's bytes; settingsFile names it in a problem. The value of
// the last DefaultPassword line of the general section is taken as written, without the blanks
// around it, or, in double quotes, with \" and \\ for a quote and a backslash:
//   DefaultPassword=S3cret         -> "S3cret"
//   DefaultPassword=pa\ss;@x"y"    -> the same eleven characters: pa\ss;@x"y"
//   DefaultPassword="pass, word"   -> "pass, word"
//   DefaultPassword=a,b            -> "a,b"
// Anything that could mean two things gives a problem and an empty start text: a blank beside a
// comma outside quotes (`pass, word`), an opening quote without a closing one, text after the
// closing quote, another backslash sequence inside quotes, bytes that are not UTF-8.
DefaultPasswordSetting DefaultPasswordFromSettingsText(const QByteArray& content,
                                                       const QString& settingsFile);

// The program's setting: from DefaultPasswordSettingsFile(), or on Windows from the registry
// value DefaultPassword under HKEY_CURRENT_USER\Software\QEVXML\qevxml-request, a string
// taken exactly as it is.
DefaultPasswordSetting ReadDefaultPasswordSetting();

// Windows only: the setting from the value DefaultPassword under HKEY_CURRENT_USER\SUBKEY.
DefaultPasswordSetting ReadDefaultPasswordFromRegistry(const std::wstring& subkey);

// Shows the setting's problem, if it has one, in the message box over window once the event loop
// runs, so that the window is on screen first.
void ReportDefaultPasswordProblem(QWidget* window, const DefaultPasswordSetting& setting);

}  // namespace qevxml
