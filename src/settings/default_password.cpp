/*
 * Turns a setting as read into the Password box's start text; a fault is looked at before any
 * value.
 */
#include "settings/default_password.h"

namespace qevxml {

DefaultPasswordSetting DefaultPasswordFromSetting(const SettingValue& value) {
    if (value.fault) {
        return {QString(), QStringLiteral("The Password box starts empty: %1 %2. %3")
                               .arg(value.fault->where, value.fault->what, value.fault->fix)};
    }
    // The default stands in only for a setting that is not set: a line with nothing after its '='
    // is a value, and gives an empty password.
    return {value.value.value_or(QString::fromLatin1(kFallbackDefaultPassword)), QString()};
}

}  // namespace qevxml
