/*
 * Reads the TrustFile setting through QSettings, from an INI file or, where
 * DefaultPasswordSettingsFile names no file, from the user's native settings. Both routes pass the
 * value to FromValue, which returns a path, a problem, or neither when the setting is absent.
 */
#include "trust_file_setting.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include "default_password.h"
#include "identity/program_identity.h"

namespace qevxml {

namespace {

TrustFileSetting FromValue(const QVariant& value, const QString& where) {
    if (!value.isValid()) {
        return {};
    }
    // QSettings splits an INI value at unquoted commas: TrustFile=/etc/a,b.pem arrives as the list
    // "/etc/a", "b.pem". The spaces around the comma are lost by then, so joining the list again
    // could name another file.
    if (value.typeId() == QMetaType::QStringList) {
        return {QString(),
                QStringLiteral("The %1 setting in %2 holds a comma outside double quotes, so the "
                               "file name cannot be read exactly. Put it in double quotes: "
                               "%1=\"...\". Nothing was sent.")
                    .arg(QLatin1String(kTrustFileKey), where)};
    }
    return {value.toString(), QString()};
}

}  // namespace

TrustFileSetting ReadTrustFileSetting(const QString& settingsFile) {
    // Only a regular file is opened: a FIFO would wait for a writer.
    if (!QFileInfo(settingsFile).isFile()) {
        return {};
    }
    const QSettings settings(settingsFile, QSettings::IniFormat);
    return FromValue(settings.value(kTrustFileKey), settingsFile);
}

TrustFileSetting ReadTrustFileSetting() {
    const QString settingsFile = DefaultPasswordSettingsFile();
    if (!settingsFile.isEmpty()) {
        return ReadTrustFileSetting(settingsFile);
    }
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganizationName,
                             kApplicationName);
    return FromValue(settings.value(kTrustFileKey), QStringLiteral("the registry"));
}

}  // namespace qevxml
