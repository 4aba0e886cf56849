// The program's settings, read once at start.
#pragma once

#include "settings/default_password.h"
#include "settings/trust_file_setting.h"

namespace qevxml {

struct ProgramSettings {
    DefaultPasswordSetting defaultPassword;
    TrustFileSetting trustFile;
};

// The file that holds every setting, where the platform keeps settings in a file (empty on
// Windows, which keeps them in the registry).
QString ProgramSettingsFile();

// From ProgramSettingsFile(), read once for every setting, or on Windows from the
// registry key HKEY_CURRENT_USER\Software\QEVXML\qevxml-request.
ProgramSettings ReadProgramSettings();

}  // namespace qevxml
