// UTF-8 text helpers shared by every rule. Lengths are characters (code points), never bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "internal/utf8_bytes.h"

namespace qevxml {

// The UTF-8 byte tests, for every layer; they live in internal/ so that the scanners there can
// use them too.
//   IsContinuationByte('\xA9') == true
//   SequenceLength('a') == 1, SequenceLength(0xC3) == 2, SequenceLength(0xA9) == 0
using internal::IsContinuationByte;
using internal::SequenceLength;

// Number of code points: every byte that does not continue a sequence starts a character.
// CountCharacters("Zoë") == 3. Bytes that are not valid UTF-8 count as one character each
// when they do not look like continuation bytes.
std::size_t CountCharacters(std::string_view text);

// Upper-cases a-z only; every other byte is kept. AsciiUpper("masterxmlé") == "MASTERXMLé".
std::string AsciiUpper(std::string_view text);

// True when the text is valid UTF-8 holding only characters that XML 1.0 can carry: no C0
// control other than tab, LF and CR, no surrogate, no U+FFFE or U+FFFF.
bool IsXmlCharacterData(std::string_view text);

struct UnsendableCharacter {
    std::size_t offset;       // in bytes
    std::uint32_t codePoint;  // or the byte's value when invalidByte
    bool invalidByte;         // a byte that starts no UTF-8 sequence, or a broken one
};

// The first character that makes IsXmlCharacterData false, if any. A surrogate, an overlong
// form or a value beyond U+10FFFF is not UTF-8: its first byte is the invalid byte.
//   FindUnsendableCharacter("ab\x07") == {2, 7, false}
//   FindUnsendableCharacter("é\xff")  == {2, 0xFF, true}
std::optional<UnsendableCharacter> FindUnsendableCharacter(std::string_view text);

// Appends a message and the CR LF that ends every line of a report.
void AppendReportLine(std::string& report, std::string_view message);

}  // namespace qevxml
