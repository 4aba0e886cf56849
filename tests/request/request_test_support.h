// Values records and report texts that several request tests start from.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <vector>

#include "request/identifier_list.h"
#include "request/request_values.h"

namespace qevxml::testing {

// The window's values at start.
inline RequestFormValues StartValues() {
    RequestFormValues values;
    values.varUserID = "TESTUSER";
    values.varPassword = "WOLFGRIN";
    values.varProductRequest = "MASTERXML";
    return values;
}

// The start values with one DUNS item and BasicInfo ticked: a request that passes every rule.
inline RequestFormValues ValidValues() {
    RequestFormValues values = StartValues();
    values.varDUNS = "123456789";
    values.varRequestedData[0] = kTicked;
    return values;
}

// ParseIdentifierList's items copied, to compare with expected texts.
inline std::vector<std::string> ParsedItems(IdentifierKind kind, std::string_view boxText,
                                            std::string& report) {
    const IdentifierViews items = ParseIdentifierList(kind, boxText, report);
    return {items.begin(), items.end()};
}

inline std::string_view LengthMessage(IdentifierKind kind) {
    return kIdentifierKindInfo[static_cast<std::size_t>(kind)].lengthMessage;
}

// The number of lines of a report: each ends in CR LF.
inline std::size_t ReportLineCount(std::string_view report) {
    std::size_t lines = 0;
    for (std::size_t at = report.find("\r\n"); at != std::string_view::npos;
         at = report.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

// A report: each message followed by CR LF.
inline std::string ReportLines(std::initializer_list<std::string_view> messages) {
    std::string text;
    for (const std::string_view message : messages) {
        text.append(message).append("\r\n");
    }
    return text;
}

}  // namespace qevxml::testing
