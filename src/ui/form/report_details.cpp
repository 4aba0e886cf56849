#include "ui/form/report_details.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "request/request_values.h"
#include "request/text.h"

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

// The caption and what kind of control it names: "DUNS box", "RequestedData check boxes".
void AppendControlName(std::string& out, ReportSubject subject) {
    out += FieldName(subject);
    out += subject == ReportSubject::RequestedData      ? " check boxes"
           : subject == ReportSubject::CurrentRegStatus ? " list"
                                                        : " box";
}

void AppendNumber(std::string& out, std::size_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

void AppendHex(std::string& out, std::uint32_t value, int width) {
    char digits[16];
    const int length =
        std::snprintf(digits, sizeof digits, "%0*X", width, static_cast<unsigned>(value));
    out.append(digits, static_cast<std::size_t>(length));
}

// The text in quotes, cut after kQuotedCharacters characters, controls as their pictures.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    std::size_t characters = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (characters == kQuotedCharacters) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F) {
            // U+2400 + the control's value; U+2421 for DELETE.
            const unsigned picture = byte == 0x7F ? 0x2421 : 0x2400 + byte;
            out += static_cast<char>(0xE0 | (picture >> 12));
            out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (picture & 0x3F));
            ++at;
        } else {
            // A byte that starts no sequence is shown as one character.
            const std::size_t length =
                std::min(std::max<std::size_t>(SequenceLength(byte), 1), text.size() - at);
            out.append(text.substr(at, length));
            at += length;
        }
        ++characters;
    }
    out += '"';
}

void AppendDetail(std::string& out, const ReportOrigin& origin) {
    switch (origin.kind) {
        case ReportOrigin::Kind::Field:
            AppendControlName(out, origin.subject);
            return;
        case ReportOrigin::Kind::IdentifierLength:
            AppendControlName(out, origin.subject);
            out += ", line ";
            AppendNumber(out, origin.line);
            if (origin.entryInLine != 0) {
                out += ", entry ";
                AppendNumber(out, origin.entryInLine);
            }
            out += ": ";
            AppendQuoted(out, origin.text);
            out += " (";
            AppendNumber(out, origin.length);
            out += origin.length == 1 ? " character)" : " characters)";
            return;
        case ReportOrigin::Kind::UnsendableCharacter:
            if (IsIdentifierBox(origin.subject)) {
                AppendControlName(out, origin.subject);
                out += ", line ";
                AppendNumber(out, origin.line);
                out += ',';
            } else {
                out += FieldName(origin.subject);
                out += ':';
            }
            out += " character ";
            AppendNumber(out, origin.column);
            if (origin.invalidByte) {
                out += " is the byte 0x";
                AppendHex(out, origin.codePoint, 2);
                out += ", which is not UTF-8";
            } else {
                out += " is U+";
                AppendHex(out, origin.codePoint, 4);
            }
            return;
        case ReportOrigin::Kind::DateTimeShape:
            out += FieldName(origin.subject);
            out += ": ";
            AppendQuoted(out, origin.text);
            return;
    }
}

}  // namespace

std::string ReportDetails(const std::vector<ReportOrigin>& origins) {
    std::string details;
    details.reserve(origins.size() * 48);
    for (const ReportOrigin& origin : origins) {
        AppendDetail(details, origin);
        details += "\r\n";
    }
    return details;
}

}  // namespace qevxml
