// The DefaultPassword setting: the Password box's start text.
#pragma once

#include <QString>
#include <string>

#include "settings/setting_value.h"

namespace qevxml {

// The setting lives where the program's identity names it (identity/program_identity.h): on
// Linux ~/.config/QEVXML/qevxml-request.conf (under $XDG_CONFIG_HOME when set), on Windows the
// registry key HKEY_CURRENT_USER\Software\QEVXML\qevxml-request.
inline constexpr char kDefaultPasswordKey[] = "DefaultPassword";
inline constexpr SettingKey kDefaultPasswordSetting{kDefaultPasswordKey, "the password"};

// The example account's password, used when the setting is missing.
inline constexpr char kFallbackDefaultPassword[] = "WOLFGRIN";

// The setting as read: the start text, or, where the setting cannot be read exactly, an empty
// start text and a problem for the user that names the file and the fix.
struct DefaultPasswordSetting {
    QString password;
    QString problem;  // empty when the password is the setting's exact value or the default
};

// The setting from its value as read: a fault leaves the box empty with a problem that names
// the file or registry value and the fix; no value gives the default.
DefaultPasswordSetting DefaultPasswordFromSetting(const SettingValue& value);

// Windows only: the setting from the value DefaultPassword under HKEY_CURRENT_USER\SUBKEY.
DefaultPasswordSetting ReadDefaultPasswordFromRegistry(const std::wstring& subkey);

}  // namespace qevxml
