// The bytes of UTF-8 text: which start a character, and how long a sequence is.
#pragma once

#include <cstddef>

namespace qevxml::internal {

// A byte that continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the UTF-8 sequence that a byte starts, from its high bits alone: 1 to 4, or 0
// for a byte that starts none (a continuation byte, or 0xF8 and above).
constexpr std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    return (lead & 0xF8) == 0xF0 ? 4 : 0;
}

}  // namespace qevxml::internal
