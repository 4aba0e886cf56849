#include "text.h"

#include <cstdint>

#include "internal/word_scan.h"

namespace qevxml {

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        if (!IsContinuationByte(c)) {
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
        // By length: the lead byte's bits of the code point, and the smallest code point that
        // needs the length (anything below is an overlong form).
        constexpr std::uint32_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        constexpr std::uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        const std::size_t length = SequenceLength(lead);
        if (length == 0 || text.size() - i < length) {
            return invalid;
        }
        std::uint32_t cp = lead & kLeadBits[length];
        for (std::size_t k = 1; k < length; ++k) {
            if (!IsContinuationByte(text[i + k])) {
                return invalid;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
        if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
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
