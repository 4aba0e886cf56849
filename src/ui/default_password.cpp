#include "default_password.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <filesystem>
#include <optional>
#include <system_error>

#include "identity/program_identity.h"
#include "message_box.h"
#include "native_path.h"

namespace qevxml {

namespace {

namespace fs = std::filesystem;

DefaultPasswordSetting Problem(const QString& settingsFile, const QString& what,
                               const QString& fix) {
    return {QString(), QStringLiteral("The Password box starts empty: the settings file %1 %2. %3")
                           .arg(settingsFile, what, fix)};
}

DefaultPasswordSetting NotARegularFile(const QString& settingsFile, const QString& what) {
    return Problem(settingsFile, what,
                   QStringLiteral("Replace it with a regular file that holds the %1 line.")
                       .arg(QLatin1String(kDefaultPasswordKey)));
}

DefaultPasswordSetting CannotBeRead(const QString& settingsFile, const QString& reason) {
    return Problem(settingsFile, QStringLiteral("cannot be read (%1)").arg(reason),
                   QStringLiteral("Mend its permissions so that you can read it (chmod 600 %1).")
                       .arg(settingsFile));
}

// The text after '=' on the last DefaultPassword line of the general section, without the
// blanks around it. The settings reader splits an unquoted value at its commas and trims each
// part, so only this text says whether joining the parts gives the value back.
std::optional<QByteArray> WrittenValue(const QByteArray& content) {
    std::optional<QByteArray> value;
    bool inGeneralSection = true;
    for (QByteArray line : content.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inGeneralSection = line == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inGeneralSection && equals > 0 && line.left(equals).trimmed() == kDefaultPasswordKey) {
            value = line.mid(equals + 1).trimmed();
        }
    }
    return value;
}

}  // namespace

QString DefaultPasswordSettingsFile() {
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    return {};
#else
    // Where QSettings keeps the native user-scope file on this platform; like QSettings, a
    // relative config folder counts from the current folder.
    return QDir::current().absoluteFilePath(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/%1/%2.conf")
            .arg(QLatin1String(kOrganizationName), QLatin1String(kApplicationName)));
#endif
}

DefaultPasswordSetting ReadDefaultPasswordSetting(const QString& settingsFile) {
    const fs::path path = NativePath(settingsFile);
    std::error_code error;
    // Examined before it is opened: opening a FIFO waits for a writer that never comes.
    const fs::file_status status = fs::status(path, error);
    switch (status.type()) {
        case fs::file_type::regular:
            break;
        case fs::file_type::not_found:
            if (fs::symlink_status(path, error).type() == fs::file_type::symlink) {
                return NotARegularFile(settingsFile,
                                       QStringLiteral("is a link to something that is not there"));
            }
            return {QString::fromLatin1(kFallbackDefaultPassword), QString()};
        case fs::file_type::directory:
            return NotARegularFile(settingsFile, QStringLiteral("is a folder"));
        case fs::file_type::fifo:
            return NotARegularFile(settingsFile,
                                   QStringLiteral("is a FIFO (named pipe), which is never read"));
        case fs::file_type::none:
            return CannotBeRead(settingsFile, QString::fromStdString(error.message()));
        default:
            return NotARegularFile(settingsFile, QStringLiteral("is not a regular file"));
    }

    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return CannotBeRead(settingsFile, file.errorString());
    }
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return CannotBeRead(settingsFile, file.errorString());
    }
    file.close();

    const QSettings settings(settingsFile, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError) {
        return CannotBeRead(settingsFile, QStringLiteral("access denied"));
    }
    const QVariant value = settings.value(kDefaultPasswordKey);
    if (!value.isValid()) {
        return {QString::fromLatin1(kFallbackDefaultPassword), QString()};
    }
    if (value.typeId() != QMetaType::QStringList) {
        return {value.toString(), QString()};
    }
    // Unquoted commas: exact only where no part lost a blank or an escape.
    const QString joined = value.toStringList().join(u',');
    if (WrittenValue(content) == joined.toUtf8()) {
        return {joined, QString()};
    }
    return Problem(
        settingsFile,
        QStringLiteral("writes %1 with a comma outside double quotes, so the value cannot be "
                       "read exactly (blanks beside a comma are lost)")
            .arg(QLatin1String(kDefaultPasswordKey)),
        QStringLiteral("Put the value in double quotes: %1=\"...\".")
            .arg(QLatin1String(kDefaultPasswordKey)));
}

DefaultPasswordSetting ReadDefaultPasswordSetting() {
    const QString settingsFile = DefaultPasswordSettingsFile();
    if (!settingsFile.isEmpty()) {
        return ReadDefaultPasswordSetting(settingsFile);
    }
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, kOrganizationName,
                             kApplicationName);
    const QVariant value = settings.value(kDefaultPasswordKey);
    if (!value.isValid()) {
        return {QString::fromLatin1(kFallbackDefaultPassword), QString()};
    }
    // A multi-string registry value.
    if (value.typeId() == QMetaType::QStringList) {
        return {value.toStringList().join(u','), QString()};
    }
    return {value.toString(), QString()};
}

void ReportDefaultPasswordProblem(QWidget* window, const DefaultPasswordSetting& setting) {
    if (setting.problem.isEmpty()) {
        return;
    }
    QTimer::singleShot(0, window, [window, problem = setting.problem] {
        ShowMessageBox(window, problem.toStdString());
    });
}

}  // namespace qevxml
