/*
 * Finds one setting in the bytes of a settings file and gives its exact text, nothing when it is
 * not set, or a fault with its fix. SettingFromFile first passes on a fault of the file itself,
 * then has WrittenValue pick the bytes of the line, takes off quotes and escapes, and decodes
 * last. The steps before decoding can work on bytes because UTF-8 does not use the bytes of ASCII
 * characters, such as quotes and commas, inside longer characters.
 */
#include "settings/setting_value.h"

#include <QList>
#include <QStringDecoder>

namespace qevxml {

namespace {

QString Key(const SettingKey& key) {
    return QLatin1String(key.name);
}

// The text after '=' on the last KEY line of the general section (keys before any section
// line belong to it), without the blanks around it. Lines end at LF, CR or both.
std::optional<QByteArray> WrittenValue(QByteArray content, const SettingKey& key) {
    // A byte order mark would otherwise count as part of the first line, and a key written there
    // would not be found.
    if (content.startsWith("\xEF\xBB\xBF")) {
        content.remove(0, 3);
    }
    // CR LF becomes two line ends; the empty line between them has no '=' and is passed over.
    content.replace('\r', '\n');
    std::optional<QByteArray> value;
    bool inGeneralSection = true;
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // The match is exact, so [general] closes the general section for the lines after it;
            // a later [General] opens it again.
            inGeneralSection = line == "[General]";
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        // An index of -1 (no '=') or 0 (no name before it) is skipped. Only the first '=' splits
        // the line, so KEY=a=b gives a=b, and a line such as ;KEY=x does not match because its
        // name is ;KEY.
        if (inGeneralSection && equals > 0 && line.left(equals).trimmed() == key.name) {
            // The search goes on after a match, so that the last line wins, even one with nothing
            // after '=': that sets an empty value, which is not the same as no value.
            value = line.mid(equals + 1).trimmed();
        }
    }
    return value;
}

}  // namespace

SettingValue SettingFromFile(const SettingsFileText& text, const SettingKey& key) {
    const QString where = QStringLiteral("the settings file %1").arg(text.file);
    switch (text.fault) {
        case SettingsFileText::Fault::None:
            break;
        case SettingsFileText::Fault::NotRegular:
            return {std::nullopt,
                    SettingFault{where, text.faultWhat,
                                 QStringLiteral("Replace it with a regular file that holds the "
                                                "%1 line.")
                                     .arg(Key(key))}};
        case SettingsFileText::Fault::Unreadable:
            return {std::nullopt,
                    SettingFault{where, text.faultWhat,
                                 QStringLiteral("Mend its permissions so that you can read it "
                                                "(chmod 600 %1).")
                                     .arg(text.file)}};
    }
    // No file is no fault: the setting counts as not set, just as when the file has no line for
    // it.
    if (!text.content) {
        return {};
    }
    const std::optional<QByteArray> written = WrittenValue(*text.content, key);
    if (!written) {
        return {};
    }
    const QString quotedForm = QStringLiteral("%1=\"...\"").arg(Key(key));
    // The value cannot be read exactly: what about it, and how to write it instead.
    const auto unclear = [&](const QString& what, const QString& fix, const QString& why = {}) {
        return SettingValue{
            std::nullopt,
            SettingFault{
                where,
                QStringLiteral("writes %1 with %2, so the value cannot be read exactly%3")
                    .arg(Key(key), what, why.isEmpty() ? why : QStringLiteral(" (%1)").arg(why)),
                fix}};
    };
    QByteArray value = *written;
    // Quotes have a meaning only when the value starts with one. Otherwise backslashes and inner
    // quotes are taken as they stand, and only a blank beside a comma is refused: a,b passes and
    // a, b does not.
    if (value.startsWith('"')) {
        QByteArray unquoted;
        qsizetype at = 1;
        // Stops at the first quote that is not escaped, or at the end. For "a\"b" the backslash is
        // at 2, the inner ++at takes the quote at 3, the loop's own ++at moves on to b at 4, and
        // the closing quote stops it at 5, which leaves a"b.
        for (; at < value.size() && value[at] != '"'; ++at) {
            if (value[at] != '\\') {
                unquoted += value[at];
            } else if (at + 1 < value.size() && (value[at + 1] == '"' || value[at + 1] == '\\')) {
                unquoted += value[++at];
            } else {
                return unclear(QStringLiteral("a backslash inside double quotes that is not "
                                              "\\\" or \\\\"),
                               QStringLiteral("Inside the quotes, write \\\" for a double quote "
                                              "and \\\\ for a backslash."));
            }
        }
        // A lone double quote ends here too (size 1, at 1), and so does a value whose last quote
        // is escaped.
        if (at == value.size()) {
            return unclear(
                QStringLiteral("an opening double quote and no closing one"),
                QStringLiteral("End the value with a double quote: %1.").arg(quotedForm));
        }
        // WrittenValue has trimmed the blanks at the end, so what follows the quote is text: in
        // "ab"c the closing quote is at 3 and the size is 5.
        if (at + 1 != value.size()) {
            return unclear(
                QStringLiteral("text after the closing double quote"),
                QStringLiteral("Put the whole value inside the quotes: %1.").arg(quotedForm));
        }
        value = unquoted;
    } else if (value.contains(", ") || value.contains(",\t") || value.contains(" ,") ||
               value.contains("\t,")) {
        // Kept from the settings format: its reader splits there and loses the blanks.
        return unclear(QStringLiteral("a comma outside double quotes"),
                       QStringLiteral("Put the value in double quotes: %1.").arg(quotedForm),
                       QStringLiteral("blanks beside a comma are lost"));
    }
    // Stateless makes a character that is cut off at the end of the value an error. Otherwise the
    // decoder would keep its bytes for a next call and report nothing.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString, not auto: decode() does its work only when its result is
    // converted, and hasError() has to be asked after that.
    QString decoded = decoder.decode(value);
    if (decoder.hasError()) {
        return unclear(QStringLiteral("bytes that are not UTF-8 text"),
                       QStringLiteral("Save the file as UTF-8."));
    }
    return {decoded, std::nullopt};
}

}  // namespace qevxml
