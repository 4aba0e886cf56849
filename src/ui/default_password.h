// The DefaultPassword setting: the Password box's start text.
#pragma once

#include <QString>

namespace qevxml {

// Where the setting lives: on Linux ~/.config/QEVXML/qevxml-request.conf, on Windows the
// registry key HKEY_CURRENT_USER\Software\QEVXML\qevxml-request.
inline constexpr char kSettingsOrganization[] = "QEVXML";
inline constexpr char kSettingsApplication[] = "qevxml-request";
inline constexpr char kDefaultPasswordKey[] = "DefaultPassword";

// The example account's password, used when the setting is missing.
inline constexpr char kFallbackDefaultPassword[] = "WOLFGRIN";

// Reads the setting once; never writes it. A value holding commas, which the settings file
// would read as a list, comes back joined with commas as it was written.
QString ReadDefaultPassword();

}  // namespace qevxml
