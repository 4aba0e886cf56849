#include "markup_escape.h"

#include <bit>
#include <cstddef>
#include <cstdint>

#include "internal/word_scan.h"

namespace qevxml {

namespace {

std::string_view XmlEntity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '\r':
            return "&#13;";
        default:
            return {};
    }
}

bool IsEntityByte(char c) {
    return c == '&' || c == '<' || c == '>' || c == '\r';
}

// The position of the first byte at or after `from` that is written as an entity, or the size.
std::size_t FindEntityByte(std::string_view value, std::size_t from) {
    using namespace internal::word_scan;
    if constexpr (kAvailable) {
        for (; from + 8 <= value.size(); from += 8) {
            const std::uint64_t word = LoadWord(&value[from]);
            const std::uint64_t bits = BytesEqualTo(word, '&') | BytesEqualTo(word, '<') |
                                       BytesEqualTo(word, '>') | BytesEqualTo(word, '\r');
            if (bits != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
            }
        }
    }
    for (; from < value.size(); ++from) {
        if (IsEntityByte(value[from])) {
            return from;
        }
    }
    return value.size();
}

// Appends text with each byte that the table gives an entity replaced by it.
template <typename EntityOf>
void AppendWithEntities(std::string& out, std::string_view text, EntityOf entityOf) {
    for (const char character : text) {
        const std::string_view entity = entityOf(character);
        if (entity.empty()) {
            out += character;
        } else {
            out.append(entity);
        }
    }
}

}  // namespace

// Appends each run of plain bytes whole and each entity in its byte's place.
void AppendXmlText(std::string& out, std::string_view value) {
    std::size_t plainFrom = 0;
    for (std::size_t entity = FindEntityByte(value, 0); entity < value.size();
         entity = FindEntityByte(value, plainFrom)) {
        out.append(value.substr(plainFrom, entity - plainFrom));
        out.append(XmlEntity(value[entity]));
        plainFrom = entity + 1;
    }
    out.append(value.substr(plainFrom));
}

std::string EscapeXmlText(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    AppendXmlText(escaped, value);
    return escaped;
}

void AppendXmlAttribute(std::string& out, std::string_view value) {
    AppendWithEntities(out, value, [](char c) -> std::string_view {
        switch (c) {
            case '&':
                return "&amp;";
            case '<':
                return "&lt;";
            case '"':
                return "&quot;";
            case '\n':
                return "&#10;";
            case '\r':
                return "&#13;";
            case '\t':
                return "&#9;";
            default:
                return {};
        }
    });
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    AppendWithEntities(out, text, [](char c) -> std::string_view {
        switch (c) {
            case '&':
                return "&amp;";
            case '<':
                return "&lt;";
            case '>':
                return "&gt;";
            case '"':
                return "&quot;";
            default:
                return {};
        }
    });
}

}  // namespace qevxml
