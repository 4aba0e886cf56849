/*
 * Encodes widget text as UTF-8 and decodes it for display. ToUtf8Exactly and ReadMultiLineText
 * share one loop, EncodeUtf8, and differ only in whether Unicode line separators become CR LF. The
 * loop joins surrogate pairs into code points and hands them to a Utf8Writer, whose Finish
 * delivers the string.
 */
#include "ui/widgets/text_edge.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace qevxml {

namespace {

// Encodes into a small buffer that is appended whole when full: one pass, and the output grows
// only by appends.
class Utf8Writer {
  public:
    explicit Utf8Writer(std::size_t expectedSize) { out_.reserve(expectedSize); }

    void Put(char32_t c) {
        // Four bytes is the longest form, so one check here covers every branch below: with 4093
        // of 4096 bytes used the buffer is flushed first.
        if (used_ + 4 > sizeof buffer_) {
            Flush();
        }
        if (c < 0x80) {
            buffer_[used_++] = static_cast<char>(c);
        } else if (c < 0x800) {
            buffer_[used_++] = static_cast<char>(0xC0 | (c >> 6));
            buffer_[used_++] = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Lone surrogates land here too, as ED A0 80 .. ED BF BF.
            buffer_[used_++] = static_cast<char>(0xE0 | (c >> 12));
            buffer_[used_++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buffer_[used_++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            buffer_[used_++] = static_cast<char>(0xF0 | (c >> 18));
            buffer_[used_++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            buffer_[used_++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            buffer_[used_++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // The last partial buffer must be flushed before the string is moved out. The writer is spent
    // afterwards.
    std::string Finish() {
        Flush();
        return std::move(out_);
    }

  private:
    void Flush() {
        out_.append(buffer_, used_);
        used_ = 0;
    }

    std::string out_;
    char buffer_[4096];
    std::size_t used_ = 0;
};

// AsTyped encodes U+2029 like any other character, as E2 80 A9; CrLf writes CR LF for it and for
// U+2028.
enum class LineBreaks { AsTyped, CrLf };

std::string EncodeUtf8(QStringView text, LineBreaks breaks) {
    // Room for ASCII text whose lines average eight characters or more.
    const auto units = static_cast<std::size_t>(text.size());
    // Only a first guess: 80 units reserve 80 + 10 + 16 = 106 bytes, and text that needs more
    // makes the string grow.
    Utf8Writer writer(units + units / 8 + 16);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (breaks == LineBreaks::CrLf &&
            (unit == QChar::ParagraphSeparator || unit == QChar::LineSeparator)) {
            writer.Put(U'\r');
            writer.Put(U'\n');
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            // The low half was used up with the high one, so the index skips it.
            writer.Put(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else {
            writer.Put(unit);
        }
    }
    return writer.Finish();
}

}  // namespace

std::string ToUtf8Exactly(QStringView text) {
    return EncodeUtf8(text, LineBreaks::AsTyped);
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ReadMultiLineText(const QPlainTextEdit& box) {
    return EncodeUtf8(box.document()->toRawText(), LineBreaks::CrLf);
}

}  // namespace qevxml
