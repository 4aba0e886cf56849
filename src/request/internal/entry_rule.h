// The one rule that cuts a box's text into entries, for the scanner that finds the entries and
// the cursor that says where one stands: if they differed, a report would point beside its item.
//
// A box's text is cut at every comma, at every CR LF pair (one cut, which also ends a line) and
// at every lone CR; a lone LF is part of its entry.
//
//   "a,b\r\nc\rd\ne"  -> entries "a", "b", "c", "d\ne"; lines "a,b" and "c\rd\ne"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "word_scan.h"

namespace qevxml::internal::entry_rule {

constexpr bool IsSeparator(char c) {
    return c == ',' || c == '\r';
}

// The high bit of each byte of the word that is a separator.
constexpr std::uint64_t SeparatorBits(std::uint64_t word) {
    return word_scan::BytesEqualTo(word, ',') | word_scan::BytesEqualTo(word, '\r');
}

// Whether a CR LF pair, the one separator that also ends a line, starts at `at`.
constexpr bool IsLineBreakAt(std::string_view text, std::size_t at) {
    return text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
}

// The bytes of the separator at `at`: two for a CR LF pair, else one.
constexpr std::size_t SeparatorLength(std::string_view text, std::size_t at) {
    return IsLineBreakAt(text, at) ? 2 : 1;
}

}  // namespace qevxml::internal::entry_rule
