// The TrustFile setting, beside DefaultPassword: a PEM file of certificate authorities that
// Send trusts besides the system's store (a company's own CA).
#pragma once

#include <QString>

namespace qevxml {

inline constexpr char kTrustFileKey[] = "TrustFile";

struct TrustFileSetting {
    QString path;     // empty: the system's store alone
    QString problem;  // set when the setting cannot be read exactly; nothing is sent then
};

// From the settings file (the DefaultPassword one); a value with an unquoted comma cannot be
// read exactly and is a problem, as for DefaultPassword.
TrustFileSetting ReadTrustFileSetting(const QString& settingsFile);

// The program's setting: that file on Linux, the registry on Windows.
TrustFileSetting ReadTrustFileSetting();

}  // namespace qevxml
