// Each setting read on its own from a file that the caller names, for tests and fuzzers: the
// program reads every setting at once from ProgramSettingsFile() (program_settings.h).
#pragma once

#include <QByteArray>
#include <QString>

#include "settings/default_password.h"
#include "settings/trust_file_setting.h"

namespace qevxml {

// The setting from settingsFile (ReadSettingsFile, SettingFromFile).
DefaultPasswordSetting ReadDefaultPasswordSetting(const QString& settingsFile);

// The setting from the settings file's bytes; settingsFile names it in a problem.
DefaultPasswordSetting DefaultPasswordFromSettingsText(const QByteArray& content,
                                                       const QString& settingsFile);

// The TrustFile setting from settingsFile, as the program reads it beside DefaultPassword.
TrustFileSetting ReadTrustFileSetting(const QString& settingsFile);

}  // namespace qevxml
