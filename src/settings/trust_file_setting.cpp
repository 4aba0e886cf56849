/*
 * Gives either a path or a problem text, not both; a setting without a value yields an empty path.
 */
#include "settings/trust_file_setting.h"

namespace qevxml {

TrustFileSetting TrustFileFromSetting(const SettingValue& value) {
    if (value.fault) {
        return {QString(), QStringLiteral("Nothing was sent: %1 %2. %3")
                               .arg(value.fault->where, value.fault->what, value.fault->fix)};
    }
    return {value.value.value_or(QString()), QString()};
}

}  // namespace qevxml
