/*
 * Finds the default password on Windows, from the current user's registry or from a settings file
 * whose path is passed in. Both routes end in a DefaultPasswordSetting, and a source that does not
 * exist gives the built-in fallback rather than a problem. The registry route opens the key, reads
 * the raw value in a loop, closes the key and only then judges the type and the contents.
 */
#include <windows.h>

#include <QFile>
#include <string>

#include "default_password.h"
#include "settings_problem.h"

namespace qevxml {

namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\QEVXML\\qevxml-request";

QString Where(const std::wstring& subkey) {
    return QStringLiteral("the registry value HKEY_CURRENT_USER\\%1\\%2")
        .arg(QString::fromStdWString(subkey), QLatin1String(kDefaultPasswordKey));
}

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the buffer and stores its address in
// text, hence the cast of &text. LocalFree may run only after the QString has copied the words.
// Where the system has no wording for the code, text stays null and the number is shown.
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

// Empty says that there is no settings file here; ReadTrustFileSetting turns to the registry on
// that answer.
QString DefaultPasswordSettingsFile() {
    return {};
}

DefaultPasswordSetting ReadDefaultPasswordSetting(const QString& settingsFile) {
    QFile file(settingsFile);
    if (!file.exists()) {
        return {QString::fromLatin1(kFallbackDefaultPassword), QString()};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return FileCannotBeRead(settingsFile, file.errorString());
    }
    // One byte past the limit is asked for, so a file of exactly the limit passes and a longer one
    // is noticed without reading all of it.
    const QByteArray content = file.read(kSettingsFileSizeLimit + 1);
    if (content.size() > kSettingsFileSizeLimit) {
        return FileTooLarge(settingsFile);
    }
    return DefaultPasswordFromSettingsText(content, settingsFile);
}

DefaultPasswordSetting ReadDefaultPasswordFromRegistry(const std::wstring& subkey) {
    const std::wstring valueName = QString::fromLatin1(kDefaultPasswordKey).toStdWString();
    HKEY key = nullptr;
    LSTATUS status = ::RegOpenKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, KEY_QUERY_VALUE, &key);
    if (status == ERROR_FILE_NOT_FOUND) {
        return {QString::fromLatin1(kFallbackDefaultPassword), QString()};
    }
    const QString where = Where(subkey);
    const auto cannotBeRead = [&](LSTATUS error) {
        return SettingProblem(
            where, QStringLiteral("cannot be read (%1)").arg(Reason(error)),
            QStringLiteral("Mend the key's permissions so that you can read it."));
    };
    if (status != ERROR_SUCCESS) {
        return cannotBeRead(status);
    }
    // The raw value: its size, then its bytes; read again where it grew in between.
    DWORD type = 0;
    DWORD size = 0;
    std::wstring data;
    // The value can change between the two queries. ERROR_MORE_DATA starts a new round, which asks
    // for the size afresh and checks it against the limit again.
    for (;;) {
        DWORD bytes = 0;
        status = ::RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &bytes);
        if (status != ERROR_SUCCESS) {
            break;
        }
        if (bytes > kSettingsFileSizeLimit) {
            ::RegCloseKey(key);
            return SettingProblem(
                where, QStringLiteral("is larger than %1 KB").arg(kSettingsFileSizeLimit / 1024),
                QStringLiteral("Set it to the password alone."));
        }
        // The division rounds down, so the extra element also makes room for an odd byte: 5 bytes
        // give 2 + 1 elements, 6 bytes of room.
        data.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        status = ::RegQueryValueExW(key, valueName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(data.data()), &bytes);
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status == ERROR_SUCCESS) {
            size = bytes;
            data.resize(bytes / sizeof(wchar_t));
        }
        break;
    }
    ::RegCloseKey(key);
    // The key is there but the value is not, which counts as unset, just as a missing key does.
    if (status == ERROR_FILE_NOT_FOUND) {
        return {QString::fromLatin1(kFallbackDefaultPassword), QString()};
    }
    if (status != ERROR_SUCCESS) {
        return cannotBeRead(status);
    }
    const QString fix = QStringLiteral("Make it a string value (REG_SZ) that holds the password.");
    // An odd byte count is not UTF-16 text.
    if (type != REG_SZ || size % sizeof(wchar_t) != 0) {
        return SettingProblem(where, QStringLiteral("is not a string value (REG_SZ)"), fix);
    }
    // A string value normally ends with one NUL; a NUL before that would cut the password.
    if (!data.empty() && data.back() == L'\0') {
        data.pop_back();
    }
    if (data.find(L'\0') != std::wstring::npos) {
        return SettingProblem(where, QStringLiteral("holds a NUL character inside the password"),
                              fix);
    }
    return {QString::fromStdWString(data), QString()};
}

DefaultPasswordSetting ReadDefaultPasswordSetting() {
    return ReadDefaultPasswordFromRegistry(kSettingsKey);
}

}  // namespace qevxml
