// The problems a DefaultPassword source reports, shared by the platforms' readers.
#pragma once

#include <QString>

#include "default_password.h"

namespace qevxml {

// `where` names the source for the user: "the settings file PATH", "the registry value NAME".
DefaultPasswordSetting SettingProblem(const QString& where, const QString& what,
                                      const QString& fix);
DefaultPasswordSetting NotARegularFile(const QString& settingsFile, const QString& what);
DefaultPasswordSetting FileCannotBeRead(const QString& settingsFile, const QString& reason);
DefaultPasswordSetting FileTooLarge(const QString& settingsFile);

}  // namespace qevxml
