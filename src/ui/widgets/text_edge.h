// Text crossing between the widgets (UTF-16) and the request layers (UTF-8), keeping every
// character as the user typed it.
#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

class QPlainTextEdit;

namespace qevxml {

// UTF-8 of the text, character for character. A surrogate without its partner, which UTF-8
// cannot carry, is written in its 3-byte generalized form so that the request rules see (and
// report) it instead of a silently substituted character:
//   u"Zo\u00EB"   -> "Zo\xC3\xAB"
//   u"\U0001F600" -> "\xF0\x9F\x98\x80"
//   a lone U+D800 -> "\xED\xA0\x80" (not valid UTF-8)
std::string ToUtf8Exactly(QStringView text);

// For showing text from the request layers; invalid bytes show as U+FFFD.
QString FromUtf8(std::string_view text);

// A multi-line box's text as the user typed it, in UTF-8 as ToUtf8Exactly writes it, with CR LF
// between its lines. Read from the document's raw text, since toPlainText() turns non-breaking
// spaces into blanks. A line separator (Shift+Enter) is a line break too:
//   blocks "1\u00A02", "" and "3"   -> "1\xC2\xA0" "2\r\n\r\n3"
//   one block "12", U+2028, "34"   -> "12\r\n34"
// One pass over the text, whatever the number of lines.
std::string ReadMultiLineText(const QPlainTextEdit& box);

}  // namespace qevxml
