/*
 * Writes one line of plain text for each origin of a report, saying which control it concerns and,
 * where known, the line, entry or character. ReportDetails walks the origins in order and DetailOf
 * picks the wording by kind, building on the helpers that name controls and quote text. Identifier
 * boxes take their names from the kIdentifierKindInfo table, the other controls from a switch.
 * Nothing is kept between calls.
 */
#include "report_details.h"

#include <cstdio>
#include <string_view>

#include "request/request_values.h"

namespace qevxml {

namespace {

bool IsIdentifierBox(ReportSubject subject) {
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        if (info.subject == subject) {
            return true;
        }
    }
    return false;
}

// The caption beside or above the control, and what kind of control it is.
std::string ControlName(ReportSubject subject) {
    // The table is searched first, so an identifier kind added there gets its name without a new
    // case below.
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        if (info.subject == subject) {
            return std::string(info.labelCaption) + " box";
        }
    }
    switch (subject) {
        case ReportSubject::UserID:
            return "UserID box";
        case ReportSubject::Password:
            return "Password box";
        case ReportSubject::ProductRequest:
            return "ProductRequest box";
        case ReportSubject::StartDateTime:
            return "StartDateTime box";
        case ReportSubject::EndDateTime:
            return "EndDateTime box";
        case ReportSubject::CurrentRegStatus:
            return "CurrentRegistrationStatus list";
        case ReportSubject::RequestedData:
            return "RequestedData check boxes";
        default:
            // A subject with no control of its own gives an empty name.
            return {};
    }
}

// A single-line field by its caption alone: "Password", "StartDateTime".
std::string FieldName(ReportSubject subject) {
    std::string name = ControlName(subject);
    constexpr std::string_view kBox = " box";
    // Identifier boxes keep the suffix, and so do names ending otherwise, such as
    // "CurrentRegistrationStatus list".
    if (!IsIdentifierBox(subject) && name.ends_with(kBox)) {
        name.resize(name.size() - kBox.size());
    }
    return name;
}

// Bytes in a UTF-8 character, judged by its first byte alone. A stray continuation byte (0x80 to
// 0xBF) counts as 1, so a caller stepping by the result moves forward even through malformed text.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xF0) {
        return 4;
    }
    if (lead >= 0xE0) {
        return 3;
    }
    return lead >= 0xC0 ? 2 : 1;
}

// The text in quotes, cut after kQuotedCharacters characters, controls as their pictures.
std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // Tested only while text remains, so a text of exactly kQuotedCharacters characters gets
        // no dots.
        if (characters == kQuotedCharacters) {
            quoted += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F) {
            // U+2400 + the control's value; U+2421 for DELETE.
            const unsigned picture = byte == 0x7F ? 0x2421 : 0x2400 + byte;
            // The picture's three UTF-8 bytes: a line feed, 0x0A, becomes U+240A, written E2 90
            // 8A. A control thus can't break the report's line.
            quoted += static_cast<char>(0xE0 | (picture >> 12));
            quoted += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
            quoted += static_cast<char>(0x80 | (picture & 0x3F));
            ++at;
        } else {
            // A sequence broken off by the end of the text is taken as far as it goes.
            const std::size_t length = std::min(SequenceLength(byte), text.size() - at);
            quoted.append(text.substr(at, length));
            at += length;
        }
        ++characters;
    }
    return quoted + "\"";
}

// At least four hex digits, more where needed: U+00E9, U+1F600.
std::string CodePoint(std::uint32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

std::string Characters(std::size_t count) {
    return "(" + std::to_string(count) + (count == 1 ? " character)" : " characters)");
}

std::string DetailOf(const ReportOrigin& origin) {
    switch (origin.kind) {
        case ReportOrigin::Kind::Field:
            return ControlName(origin.subject);
        case ReportOrigin::Kind::IdentifierLength: {
            std::string line =
                ControlName(origin.subject) + ", line " + std::to_string(origin.line);
            // Entry 0 means that the line alone locates the identifier.
            if (origin.entryInLine != 0) {
                line += ", entry " + std::to_string(origin.entryInLine);
            }
            // The count is the origin's own length, so it stays true when the quoted text is cut.
            return line + ": " + Quoted(origin.text) + " " + Characters(origin.length);
        }
        case ReportOrigin::Kind::UnsendableCharacter: {
            // Only identifier boxes get a line number. A single-line field reads "UserID:
            // character 3 is U+00E9".
            std::string line =
                IsIdentifierBox(origin.subject)
                    ? ControlName(origin.subject) + ", line " + std::to_string(origin.line) + ","
                    : FieldName(origin.subject) + ":";
            line += " character " + std::to_string(origin.column) + " is ";
            // For an invalid byte, codePoint holds the byte's value and is shown as such, for
            // example 0xFF.
            if (origin.invalidByte) {
                char byte[8];
                std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(origin.codePoint));
                return line + "the byte " + byte + ", which is not UTF-8";
            }
            return line + CodePoint(origin.codePoint);
        }
        case ReportOrigin::Kind::DateTimeShape:
            return FieldName(origin.subject) + ": " + Quoted(origin.text);
    }
    return {};
}

}  // namespace

// Every line ends in CR LF, the last included; no origins give an empty text.
std::string ReportDetails(const std::vector<ReportOrigin>& origins) {
    std::string details;
    for (const ReportOrigin& origin : origins) {
        details += DetailOf(origin);
        details += "\r\n";
    }
    return details;
}

}  // namespace qevxml
