#include "text.h"

#include <cstdint>

#include "internal/word_scan.h"

namespace qevxml {

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

std::string AsciiUpper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

namespace {

// For a code point that UTF-8 can carry: surrogates are already refused.
bool IsXmlCodePoint(std::uint32_t cp) {
    if (cp < 0x20) {
        return cp == 0x09 || cp == 0x0A || cp == 0x0D;
    }
    return cp != 0xFFFE && cp != 0xFFFF;
}

// Eight ASCII bytes, each printable or a tab, LF or CR.
bool IsPlainTextWord(std::uint64_t word) {
    using namespace internal::word_scan;
    if ((word & kHighBits) != 0) {
        return false;
    }
    // Below 0x80, adding 0x60 carries into the high bit exactly from 0x20 up.
    const std::uint64_t printable = ((word | kHighBits) - kOneInEachByte * 0x20) & kHighBits;
    const std::uint64_t allowedControls =
        BytesEqualTo(word, '\t') | BytesEqualTo(word, '\n') | BytesEqualTo(word, '\r');
    return (printable | allowedControls) == kHighBits;
}

}  // namespace

bool IsXmlCharacterData(std::string_view text) {
    return !FindUnsendableCharacter(text).has_value();
}

std::optional<UnsendableCharacter> FindUnsendableCharacter(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if constexpr (internal::word_scan::kAvailable) {
            if (text.size() - i >= 8 && IsPlainTextWord(internal::word_scan::LoadWord(&text[i]))) {
                i += 8;
                continue;
            }
        }
        const auto lead = static_cast<unsigned char>(text[i]);
        const UnsendableCharacter invalid{i, lead, true};
        std::size_t length = 0;
        std::uint32_t cp = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            cp = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            cp = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            cp = lead & 0x07;
            minimum = 0x10000;
        } else {
            return invalid;
        }
        if (text.size() - i < length) {
            return invalid;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return invalid;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return invalid;
        }
        if (!IsXmlCodePoint(cp)) {
            return UnsendableCharacter{i, cp, false};
        }
        i += length;
    }
    return std::nullopt;
}

void AppendReportLine(std::string& report, std::string_view message) {
    report.append(message);
    report.append("\r\n");
}

}  // namespace qevxml
