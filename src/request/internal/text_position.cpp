#include "text_position.h"

#include "entry_rule.h"
#include "utf8_bytes.h"

namespace qevxml::internal {

using entry_rule::IsLineBreakAt;
using entry_rule::IsSeparator;

TextPosition TextCursor::At(std::size_t offset) {
    while (offset_ < offset) {
        if (multiLine_ && IsLineBreakAt(text_, offset_)) {
            offset_ += 2;
            ++position_.line;
            position_.column = 1;
            position_.entryInLine = 1;
            lineStart_ = offset_;
            lineKnown_ = false;
            continue;
        }
        const char c = text_[offset_++];
        if (IsSeparator(c)) {
            ++position_.entryInLine;
        }
        if (!IsContinuationByte(c)) {
            ++position_.column;
        }
    }
    if (!multiLine_) {
        return {position_.line, position_.column, 0};
    }
    // Whether the line holds more than one entry depends on what follows too: each line is
    // looked through once, when the first offset in it is asked for.
    if (!lineKnown_) {
        lineHasSeveralEntries_ = false;
        for (std::size_t i = lineStart_; i < text_.size() && !IsLineBreakAt(text_, i); ++i) {
            if (IsSeparator(text_[i])) {
                lineHasSeveralEntries_ = true;
                break;
            }
        }
        lineKnown_ = true;
    }
    return {position_.line, position_.column, lineHasSeveralEntries_ ? position_.entryInLine : 0};
}

}  // namespace qevxml::internal
