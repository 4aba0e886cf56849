// One value of the program's settings (the settings file on Linux, the registry on Windows),
// read exactly as written or refused with the reason; each setting words its own message.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

namespace qevxml {

// A settings file larger than this is refused: the few lines it needs are a few bytes.
inline constexpr qint64 kSettingsFileSizeLimit = 64 * 1024;

// A setting's name, and what its value is for the user ("the password").
struct SettingKey {
    const char* name;
    const char* value;
};

// Why a setting cannot be read exactly, in the parts of a message "WHERE WHAT. FIX".
struct SettingFault {
    QString where;  // "the settings file PATH", "the registry value HKEY_CURRENT_USER\...\NAME"
    QString what;
    QString fix;
};

// A setting as read: not set (neither value nor fault), its exact value, or a fault.
struct SettingValue {
    std::optional<QString> value;
    std::optional<SettingFault> fault;
};

// The settings file as read once: its bytes (none where there is no file), or why it was not
// read.
struct SettingsFileText {
    enum class Fault { None, NotRegular, Unreadable };

    QString file;
    std::optional<QByteArray> content;
    Fault fault = Fault::None;
    QString faultWhat;  // "is a folder", "cannot be read (REASON)"
};

// Reads the file once and never writes it. On Linux it is opened once without waiting (a FIFO
// never holds up the start) and examined through that descriptor: a folder, a FIFO or anything
// else that is not a regular file, a file over kSettingsFileSizeLimit and a file that cannot be
// read give a fault; the bytes examined are the bytes read.
SettingsFileText ReadSettingsFile(const QString& file);

// The value of the last KEY line of the general section, taken as written, without the blanks
// around it, or, in double quotes, with \" and \\ for a quote and a backslash:
//   KEY=S3cret         -> "S3cret"
//   KEY=pa\ss;@x"y"    -> the same eleven characters: pa\ss;@x"y"
//   KEY="pass, word"   -> "pass, word"
//   KEY=a,b            -> "a,b"
// Anything that could mean two things is a fault: a blank beside a comma outside quotes
// (`pass, word`), an opening quote without a closing one, text after the closing quote, another
// backslash sequence inside quotes, bytes that are not UTF-8. So is a file that was not read.
SettingValue SettingFromFile(const SettingsFileText& text, const SettingKey& key);

// Windows only: the value KEY under HKEY_CURRENT_USER\SUBKEY, a string (REG_SZ) taken exactly
// as it is.
SettingValue SettingFromRegistry(const std::wstring& subkey, const SettingKey& key);

}  // namespace qevxml
