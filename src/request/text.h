// UTF-8 text helpers shared by every rule. Lengths are characters (code points), never bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qevxml {

// A byte that continues a UTF-8 sequence (10xxxxxx) rather than starting a character.
constexpr bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The bytes of the UTF-8 sequence that a byte starts, from its high bits alone: 1 to 4, or 0
// for a byte that starts none (a continuation byte, or 0xF8 and above).
//   SequenceLength('a') == 1, SequenceLength(0xC3) == 2, SequenceLength(0xA9) == 0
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
