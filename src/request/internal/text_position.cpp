#include "text_position.h"

namespace qevxml::internal {

namespace {

bool IsLineBreakAt(std::string_view text, std::size_t i) {
    return text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
}

}  // namespace

TextPosition TextCursor::At(std::size_t offset) {
    while (offset_ < offset) {
        const char c = text_[offset_];
        if (multiLine_ && IsLineBreakAt(text_, offset_)) {
            offset_ += 2;
            ++position_.line;
            position_.column = 1;
            position_.entryInLine = 1;
            lineStart_ = offset_;
            lineKnown_ = false;
            continue;
        }
        if (c == ',' || c == '\r') {
            ++position_.entryInLine;
        }
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++position_.column;
        }
        ++offset_;
    }
    if (!lineKnown_) {
        lineEnd_ = lineStart_;
        lineHasSeveralEntries_ = false;
        for (; lineEnd_ < text_.size() && !(multiLine_ && IsLineBreakAt(text_, lineEnd_));
             ++lineEnd_) {
            lineHasSeveralEntries_ =
                lineHasSeveralEntries_ || text_[lineEnd_] == ',' || text_[lineEnd_] == '\r';
        }
        lineKnown_ = true;
    }
    TextPosition position = position_;
    if (!lineHasSeveralEntries_) {
        position.entryInLine = 0;
    }
    return position;
}

}  // namespace qevxml::internal
