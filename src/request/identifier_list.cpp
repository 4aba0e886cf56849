#include "identifier_list.h"

#include <cstddef>
#include <unordered_map>

#include "text.h"

namespace qevxml {

namespace {

// Every line break becomes one comma: CR LF pairs first, then any CR left over. A lone LF stays.
std::string NormaliseLineBreaks(std::string_view boxText) {
    std::string text;
    text.reserve(boxText.size());
    for (std::size_t i = 0; i < boxText.size(); ++i) {
        if (boxText[i] == '\r') {
            text.push_back(',');
            if (i + 1 < boxText.size() && boxText[i + 1] == '\n') {
                ++i;
            }
        } else {
            text.push_back(boxText[i]);
        }
    }
    return text;
}

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> entries;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = text.find(',', begin);
        if (comma == std::string_view::npos) {
            entries.push_back(text.substr(begin));
            return entries;
        }
        entries.push_back(text.substr(begin, comma - begin));
        begin = comma + 1;
    }
}

bool IsBlank(std::string_view entry) {
    return entry.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string_view IdentifierLengthMessage(IdentifierKind kind) {
    switch (kind) {
        case IdentifierKind::DUNS:
            return "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). "
                   "Please correct and try again.";
        case IdentifierKind::CAGE:
            return "**CAGE codes are invalid, (must be 5 alphanumeric characters long). Please "
                   "correct and try again.";
        case IdentifierKind::SSN:
            return "**SocialSecurityNumber codes are invalid, (must be 9 numbers long). Please "
                   "correct and try again.";
        case IdentifierKind::TIN:
            return "**TaxpayerIdentificationNumber codes are invalid, (cannot be longer than 30 "
                   "characters). Please correct and try again.";
    }
    return {};
}

bool IdentifierLengthIsValid(IdentifierKind kind, std::string_view item) {
    const std::size_t length = CountCharacters(item);
    switch (kind) {
        case IdentifierKind::DUNS:
            return length == 9 || length == 13;
        case IdentifierKind::CAGE:
            return length == 5;
        case IdentifierKind::SSN:
            return length == 9;
        case IdentifierKind::TIN:
            return length <= 30;
    }
    return false;
}

std::vector<std::string> ParseIdentifierList(IdentifierKind kind, std::string_view boxText,
                                             std::string& report) {
    const std::string text = NormaliseLineBreaks(boxText);
    const std::vector<std::string_view> entries = SplitAtCommas(text);

    // Occurrences of each entry not yet taken; a taken item's count drops to zero, which both
    // marks it and keeps the number of remaining entries exact without searching the list.
    std::unordered_map<std::string_view, std::size_t> untaken;
    untaken.reserve(entries.size());
    for (const std::string_view entry : entries) {
        ++untaken[entry];
    }

    std::vector<std::string> items;
    std::size_t remaining = entries.size();
    std::size_t next = 0;
    while (remaining > 0) {
        while (untaken[entries[next]] == 0) {
            ++next;
        }
        const std::string_view item = entries[next];
        // A last entry of spaces only is what a trailing line break or comma leaves behind.
        if (remaining == 1 && IsBlank(item)) {
            break;
        }
        if (!IdentifierLengthIsValid(kind, item)) {
            AppendReportLine(report, IdentifierLengthMessage(kind));
        }
        items.emplace_back(item);
        std::size_t& count = untaken[item];
        remaining -= count;
        count = 0;
    }
    return items;
}

}  // namespace qevxml
