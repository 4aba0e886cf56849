// The TrustFile setting, beside DefaultPassword: a PEM file of certificate authorities that
// Send trusts besides the system's store (a company's own CA).
#pragma once

#include <QString>
#include <string>

#include "settings/setting_value.h"

namespace qevxml {

inline constexpr char kTrustFileKey[] = "TrustFile";
inline constexpr SettingKey kTrustFileSetting{kTrustFileKey, "the file's name"};

struct TrustFileSetting {
    QString path;     // empty: the system's store alone
    QString problem;  // set when the setting cannot be read exactly; nothing is sent then
};

// The setting from its value as read, with the same exactness and refusals as DefaultPassword.
TrustFileSetting TrustFileFromSetting(const SettingValue& value);

// Windows only: from the value TrustFile under HKEY_CURRENT_USER\SUBKEY.
TrustFileSetting ReadTrustFileFromRegistry(const std::wstring& subkey);

}  // namespace qevxml
