/*
 * Reads each setting from its own value under one registry key of the current user; a settings
 * file is read only when a caller names one. SettingFromRegistry opens the key, fetches the type
 * and the raw bytes, closes the key and checks that they are one whole string. It has the same
 * three outcomes as SettingFromFile (not set, a value, a fault), so the same functions turn either
 * into the finished setting.
 */
#include <windows.h>

#include <QFile>
#include <optional>
#include <string>

#include "settings/default_password.h"
#include "settings/program_settings.h"
#include "settings/setting_value.h"
#include "settings/trust_file_setting.h"

namespace qevxml {

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\QEVXML\\qevxml-request";

QString Where(const std::wstring& subkey, const SettingKey& key) {
    return QStringLiteral("the registry value HKEY_CURRENT_USER\\%1\\%2")
        .arg(QString::fromStdWString(subkey), QLatin1String(key.name));
}

// The system's text for an error code, or "error 5" and the like when it has none.
// FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text and store its address in the
// pointer, hence the cast. LocalFree releases it once it is copied, and accepts null. trimmed()
// drops the line end that system messages carry.
QString Reason(LSTATUS error) {
    wchar_t* text = nullptr;
    ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = text != nullptr ? QString::fromWCharArray(text).trimmed()
                                     : QStringLiteral("error %1").arg(error);
    ::LocalFree(text);
    return reason;
}

}  // namespace

QString ProgramSettingsFile() {
    return {};
}

SettingsFileText ReadSettingsFile(const QString& settingsFile) {
    SettingsFileText text;
    text.file = settingsFile;
    QFile file(settingsFile);
    // No file is no fault: content stays unset, which SettingFromFile takes as not set.
    if (!file.exists()) {
        return text;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        text.fault = SettingsFileText::Fault::Unreadable;
        text.faultWhat = QStringLiteral("cannot be read (%1)").arg(file.errorString());
        return text;
    }
    const QByteArray content = file.read(kSettingsFileSizeLimit + 1);
    if (content.size() > kSettingsFileSizeLimit) {
        text.fault = SettingsFileText::Fault::NotRegular;
        text.faultWhat = QStringLiteral("is larger than %1 KB, far more than a settings file needs")
                             .arg(kSettingsFileSizeLimit / 1024);
        return text;
    }
    text.content = content;
    return text;
}

SettingValue SettingFromRegistry(const std::wstring& subkey, const SettingKey& setting) {
    const std::wstring valueName = QString::fromLatin1(setting.name).toStdWString();
    HKEY key = nullptr;
    LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_QUERY_VALUE, &key);
    // No key means that nothing was ever set under it, so this is not a fault and the caller's
    // default applies.
    if (status == ERROR_FILE_NOT_FOUND) {
        return {};
    }
    const QString where = Where(subkey, setting);
    // The words for the user, such as "the password", not the data in the registry.
    const QString value = QLatin1String(setting.value);
    const auto fault = [&where](const QString& what, const QString& fix) {
        return SettingValue{std::nullopt, SettingFault{where, what, fix}};
    };
    const auto cannotBeRead = [&](LSTATUS error) {
        return fault(QStringLiteral("cannot be read (%1)").arg(Reason(error)),
                     QStringLiteral("Mend the key's permissions so that you can read it."));
    };
    if (status != ERROR_SUCCESS) {
        return cannotBeRead(status);
    }
    // The raw value: its size, then its bytes; read again where it grew in between.
    DWORD type = 0;
    DWORD size = 0;
    std::wstring data;
    // Asks for the size with no buffer, then for the bytes. Only ERROR_MORE_DATA, when the value
    // grew between the two calls, goes round again; success and every other error leave the loop
    // with status set for the tests after it.
    for (;;) {
        DWORD bytes = 0;
        status = ::RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &bytes);
        if (status != ERROR_SUCCESS) {
            break;
        }
        // Tested before the buffer is made, and again on each round. This return passes by the
        // RegCloseKey after the loop, so the key is closed here.
        if (bytes > kSettingsFileSizeLimit) {
            ::RegCloseKey(key);
            return fault(QStringLiteral("is larger than %1 KB").arg(kSettingsFileSizeLimit / 1024),
                         QStringLiteral("Set it to %1 alone.").arg(value));
        }
        // The extra character makes room for an odd byte count: 7 bytes give 7 / 2 + 1 = 4
        // characters, which hold 8.
        data.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        status = ::RegQueryValueExW(key, valueName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &bytes);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status == ERROR_SUCCESS) {
            // The byte count is kept beside data, because the cut to whole characters on the next
            // line hides an odd last byte that the type test has to see.
            size = bytes;
            data.resize(bytes / sizeof(wchar_t));
        }
        break;
    }
    ::RegCloseKey(key);
    // The key is there but the value is not, which counts as not set, like a missing key.
    if (status == ERROR_FILE_NOT_FOUND) {
        return {};
    }
    if (status != ERROR_SUCCESS) {
        return cannotBeRead(status);
    }
    const QString fix = QStringLiteral("Make it a string value (REG_SZ) that holds %1.").arg(value);
    // An odd byte count is not UTF-16 text.
    if (type != REG_SZ || size % sizeof(wchar_t) != 0) {
        return fault(QStringLiteral("is not a string value (REG_SZ)"), fix);
    }
    // A string value normally ends with one NUL; a NUL before that would cut the value.
    if (!data.empty() && data.back() == L'\0') {
        data.pop_back();
    }
    if (data.find(L'\0') != std::wstring::npos) {
        return fault(QStringLiteral("holds a NUL character inside %1").arg(value), fix);
    }
    // An empty string is returned as a value, so it does not count as not set.
    return {QString::fromStdWString(data), std::nullopt};
}

DefaultPasswordSetting ReadDefaultPasswordFromRegistry(const std::wstring& subkey) {
    return DefaultPasswordFromSetting(SettingFromRegistry(subkey, kDefaultPasswordSetting));
}

TrustFileSetting ReadTrustFileFromRegistry(const std::wstring& subkey) {
    return TrustFileFromSetting(SettingFromRegistry(subkey, kTrustFileSetting));
}

ProgramSettings ReadProgramSettings() {
    // Each call opens the key and reads its own value, so a wrong type in one leaves the other
    // setting as it is.
    return {ReadDefaultPasswordFromRegistry(kSettingsKey), ReadTrustFileFromRegistry(kSettingsKey)};
}

}  // namespace qevxml
