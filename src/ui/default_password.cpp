/*
 * Turns a settings file's bytes into the start text, or into an empty text and a sentence that
 * says why. DefaultPasswordFromSettingsText lets WrittenValue pick the raw value, then undoes the
 * quoting or refuses what is ambiguous, and decodes UTF-8 last, so the quote and comma checks work
 * on bytes. The refusals all end in SettingProblem, which gives the message its shape and leaves
 * the password empty.
 */
#include "default_password.h"

#include <QStringDecoder>
#include <QTimer>
#include <optional>

#include "message_box.h"
#include "settings_problem.h"

namespace qevxml {

namespace {

QString SettingsFile(const QString& file) {
    return QStringLiteral("the settings file %1").arg(file);
}

// The value cannot be read exactly: what about it, and how to write it instead.
DefaultPasswordSetting Unclear(const QString& settingsFile, const QString& what, const QString& fix,
                               const QString& why = {}) {
    return SettingProblem(SettingsFile(settingsFile),
                          QStringLiteral("writes %1 with %2, so the value cannot be read exactly%3")
                              .arg(QLatin1String(kDefaultPasswordKey), what,
                                   why.isEmpty() ? why : QStringLiteral(" (%1)").arg(why)),
                          fix);
}

QString QuotedForm() {
    return QStringLiteral("%1=\"...\"").arg(QLatin1String(kDefaultPasswordKey));
}

// The text after '=' on the last DefaultPassword line of the general section (keys before any
// section line belong to it), without the blanks around it. Lines end at LF, CR or both.
std::optional<QByteArray> WrittenValue(QByteArray content) {
    // A byte order mark would stick to the first line, and a key or section header there would not
    // match.
    if (content.startsWith("\xEF\xBB\xBF")) {
        content.remove(0, 3);
    }
    // CR LF turns into two line ends; the empty line between them has no '=' and is passed over.
    content.replace('\r', '\n');
    // Stays unset without a matching line, which is not the same as an empty value: a line that
    // ends at its '=' gives an empty password, not the fallback.
    std::optional<QByteArray> value;
    bool inGeneralSection = true;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Compared with case. A later [General] line switches the section back on.
            inGeneralSection = line == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // Above 0 rules out both a line without '=' (-1) and one without a key (0). Only the first
        // '=' splits the line, so the value may hold more of them. Going on after a match lets the
        // last line win.
        if (inGeneralSection && equals > 0 && line.left(equals).trimmed() == kDefaultPasswordKey) {
            value = line.mid(equals + 1).trimmed();
        }
    }
    return value;
}

}  // namespace

DefaultPasswordSetting SettingProblem(const QString& where, const QString& what,
                                      const QString& fix) {
    // One arg() call takes all three strings, so a "%1" inside a path or reason stays as it is;
    // chained calls would replace it.
    return {QString(),
            QStringLiteral("The Password box starts empty: %1 %2. %3").arg(where, what, fix)};
}

DefaultPasswordSetting NotARegularFile(const QString& settingsFile, const QString& what) {
    return SettingProblem(SettingsFile(settingsFile), what,
                          QStringLiteral("Replace it with a regular file that holds the %1 line.")
                              .arg(QLatin1String(kDefaultPasswordKey)));
}

DefaultPasswordSetting FileCannotBeRead(const QString& settingsFile, const QString& reason) {
    return SettingProblem(
        SettingsFile(settingsFile), QStringLiteral("cannot be read (%1)").arg(reason),
        QStringLiteral("Mend its permissions so that you can read it (chmod 600 %1).")
            .arg(settingsFile));
}

DefaultPasswordSetting FileTooLarge(const QString& settingsFile) {
    return NotARegularFile(
        settingsFile, QStringLiteral("is larger than %1 KB, far more than a settings file needs")
                          .arg(kSettingsFileSizeLimit / 1024));
}

DefaultPasswordSetting DefaultPasswordFromSettingsText(const QByteArray& content,
                                                       const QString& settingsFile) {
    const std::optional<QByteArray> written = WrittenValue(content);
    if (!written) {
        return {QString::fromLatin1(kFallbackDefaultPassword), QString()};
    }
    QByteArray value = *written;
    if (value.startsWith('"')) {
        QByteArray unquoted;
        // Starts behind the opening quote and stops on the first unescaped one, or at the end if
        // there is none.
        qsizetype at = 1;
        for (; at < value.size() && value[at] != '"'; ++at) {
            if (value[at] != '\\') {
                unquoted += value[at];
            } else if (at + 1 < value.size() && (value[at + 1] == '"' || value[at + 1] == '\\')) {
                // Steps onto the escaped character, and the loop's own step then passes it, so an
                // escaped quote does not end the value: "a\"b" gives a"b.
                unquoted += value[++at];
            } else {
                return Unclear(settingsFile,
                               QStringLiteral("a backslash inside double quotes that is not "
                                              "\\\" or \\\\"),
                               QStringLiteral("Inside the quotes, write \\\" for a double quote "
                                              "and \\\\ for a backslash."));
            }
        }
        // Must come before the next check, which would also hold here and report text after a
        // quote that does not exist.
        if (at == value.size()) {
            return Unclear(
                settingsFile, QStringLiteral("an opening double quote and no closing one"),
                QStringLiteral("End the value with a double quote: %1.").arg(QuotedForm()));
        }
        // The closing quote must be the last byte: in "ab"c it is at 3, and 4 is not the size, 5.
        if (at + 1 != value.size()) {
            return Unclear(
                settingsFile, QStringLiteral("text after the closing double quote"),
                QStringLiteral("Put the whole value inside the quotes: %1.").arg(QuotedForm()));
        }
        value = unquoted;
    } else if (value.contains(", ") || value.contains(",\t") || value.contains(" ,") ||
               value.contains("\t,")) {
        // Kept from the settings format: its reader splits there and loses the blanks.
        return Unclear(settingsFile, QStringLiteral("a comma outside double quotes"),
                       QStringLiteral("Put the value in double quotes: %1.").arg(QuotedForm()),
                       QStringLiteral("blanks beside a comma are lost"));
    }
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() converts only when its result becomes a QString, so the type must be spelled out
    // here for hasError() to have an answer.
    QString password = decoder.decode(value);
    if (decoder.hasError()) {
        return Unclear(settingsFile, QStringLiteral("bytes that are not UTF-8 text"),
                       QStringLiteral("Save the file as UTF-8."));
    }
    return {password, QString()};
}

void ReportDefaultPasswordProblem(QWidget* window, const DefaultPasswordSetting& setting) {
    if (setting.problem.isEmpty()) {
        return;
    }
    // With window as the context object, the call is dropped if the window is destroyed first. The
    // text is copied because setting may be gone by the time the timer fires.
    QTimer::singleShot(0, window, [window, problem = setting.problem] {
        ShowMessageBox(window, problem.toStdString());
    });
}

}  // namespace qevxml
