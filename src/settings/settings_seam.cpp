/*
 * Takes one setting from a named file or from given bytes through the steps that the program
 * itself uses: file to text, text to value, value to the setting's own type. Each call that names
 * a file reads it anew.
 */
#include "settings/settings_seam.h"

#include "settings/setting_value.h"

namespace qevxml {

DefaultPasswordSetting ReadDefaultPasswordSetting(const QString& settingsFile) {
    return DefaultPasswordFromSetting(
        SettingFromFile(ReadSettingsFile(settingsFile), kDefaultPasswordSetting));
}

DefaultPasswordSetting DefaultPasswordFromSettingsText(const QByteArray& content,
                                                       const QString& settingsFile) {
    // The fault keeps its default, None, so the bytes count as a file that was read; empty bytes
    // are a file in which nothing is set.
    SettingsFileText text;
    text.file = settingsFile;
    text.content = content;
    return DefaultPasswordFromSetting(SettingFromFile(text, kDefaultPasswordSetting));
}

TrustFileSetting ReadTrustFileSetting(const QString& settingsFile) {
    return TrustFileFromSetting(SettingFromFile(ReadSettingsFile(settingsFile), kTrustFileSetting));
}

}  // namespace qevxml
