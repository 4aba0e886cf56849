#include "default_password.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace qevxml {

QString ReadDefaultPassword() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganization,
                             kSettingsApplication);
    const QVariant value = settings.value(kDefaultPasswordKey);
    if (!value.isValid()) {
        return QString::fromLatin1(kFallbackDefaultPassword);
    }
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(u',');
    }
    return value.toString();
}

}  // namespace qevxml
