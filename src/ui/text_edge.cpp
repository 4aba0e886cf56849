/*
 * Converts text between Qt's UTF-16 and UTF-8, and reads a multi-line box with CR LF between its
 * lines. The encoder is written by hand because it must keep lone surrogates, which Qt's own
 * conversion replaces.
 */
#include "text_edge.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace qevxml {

namespace {

// The lead byte tells the length and each later byte carries six bits. U+20AC takes three bytes:
// 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, so E2 82 AC.
void AppendCodePoint(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Lone surrogates land here too, as ED A0 80 .. ED BF BF.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ToUtf8Exactly(QStringView text) {
    std::string out;
    // A unit needs three bytes at most and a pair four for its two units, so the string never has
    // to grow.
    out.reserve(static_cast<std::size_t>(text.size()) * 3);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            AppendCodePoint(out, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            AppendCodePoint(out, unit);
        }
    }
    return out;
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ReadMultiLineText(const QPlainTextEdit& box) {
    // The raw text keeps non-breaking spaces, but marks line ends with Unicode separators, which
    // are replaced next.
    QString text = box.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

}  // namespace qevxml
