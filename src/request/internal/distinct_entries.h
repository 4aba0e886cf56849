// The distinct entries of a box text, found fast enough for lists of millions of lines.
#pragma once

#include <string_view>
#include <vector>

namespace qevxml::internal {

struct DistinctEntries {
    // The first occurrence of each entry, in order: views into the text.
    std::vector<std::string_view> inOrder;
    bool lastRepeated = false;  // the last of inOrder occurs more than once
    bool ascii = true;          // the text is ASCII: each entry's characters are its bytes
};

// Cuts the text into entries by the entry rule (entry_rule.h) and keeps each entry the first
// time it occurs (entries compare byte by byte). There is always at least one entry.
//
//   FindDistinctEntries("a,b\r\na\rc")  -> {"a", "b", "c"}, lastRepeated false
//   FindDistinctEntries("a,b,b")        -> {"a", "b"}, lastRepeated true
//   FindDistinctEntries("")             -> {""}
DistinctEntries FindDistinctEntries(std::string_view text);

}  // namespace qevxml::internal
