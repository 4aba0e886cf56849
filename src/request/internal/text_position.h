// Lines, columns and entries of a box text, for saying where a report line comes from.
#pragma once

#include <cstddef>
#include <string_view>

namespace qevxml::internal {

struct TextPosition {
    std::size_t line = 1;         // lines and entries as entry_rule.h cuts them
    std::size_t column = 1;       // in characters, within the line
    std::size_t entryInLine = 0;  // among the line's entries; 0 when it is the line's only one
};

// Walks a text forward once, however many positions are asked for, so that finding the places of
// many bad entries costs one pass. Offsets must be asked for in increasing order and must start a
// character. With `multiLine` false, the whole text is line 1 and entries are not counted.
//
//   TextCursor cursor("ab\r\ncd,ef", true);
//   cursor.At(7) == {2, 4, 2}   // "ef": line 2, column 4, second entry of its line
class TextCursor {
  public:
    TextCursor(std::string_view text, bool multiLine) : text_(text), multiLine_(multiLine) {}

    TextPosition At(std::size_t offset);

  private:
    std::string_view text_;
    bool multiLine_;
    std::size_t offset_ = 0;          // how far the walk has come
    TextPosition position_{1, 1, 1};  // of offset_, before the line's entries are known
    std::size_t lineStart_ = 0;       // offset of the line being walked
    bool lineKnown_ = false;          // whether lineHasSeveralEntries_ is known for it
    bool lineHasSeveralEntries_ = false;
};

}  // namespace qevxml::internal
