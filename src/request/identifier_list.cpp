/*
 * Turns one box's text into its distinct items and reports those whose length the kind does not
 * allow. FindDistinctEntries does the splitting; a blank leftover at the end is then dropped, and
 * a cursor places the faulty items. These are reported but stay in the result.
 */
#include "identifier_list.h"

#include <cstddef>
#include <utility>

#include "internal/distinct_entries.h"
#include "internal/text_position.h"
#include "text.h"

namespace qevxml {

namespace {

bool IsBlank(std::string_view entry) {
    return entry.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

IdentifierViews ParseIdentifierList(IdentifierKind kind, std::string_view boxText,
                                    std::string& report, std::vector<ReportOrigin>* origins) {
    const IdentifierKindInfo& info = kIdentifierKindInfo[static_cast<std::size_t>(kind)];
    internal::DistinctEntries distinct = internal::FindDistinctEntries(boxText);
    IdentifierViews& items = distinct.inOrder;
    // There is at least one entry, so back() is valid. In "123456789\r\n\r\n" the blank occurs
    // twice and stays.
    if (!distinct.lastRepeated && IsBlank(items.back())) {
        items.pop_back();
    }

    // Items are their entries' first occurrences, so their offsets increase: one walk over the
    // box places them all.
    internal::TextCursor cursor(boxText, true);
    for (const std::string_view item : items) {
        const std::size_t length = distinct.ascii ? item.size() : CountCharacters(item);
        // Bit n of validLengths allows length n: with bit 9 set, shifting right by 9 leaves 1.
        // Lengths from 64 up are refused first, as such a shift would be undefined.
        if (length < 64 && (info.validLengths >> length & 1) != 0) {
            continue;
        }
        AppendReportLine(report, info.lengthMessage);
        if (origins != nullptr) {
            const internal::TextPosition at =
                cursor.At(static_cast<std::size_t>(item.data() - boxText.data()));
            ReportOrigin& origin = origins->emplace_back();
            origin.subject = info.subject;
            origin.kind = ReportOrigin::Kind::IdentifierLength;
            origin.line = at.line;
            origin.entryInLine = at.entryInLine;
            origin.column = at.column;
            origin.length = length;
            origin.text = item;
        }
    }
    return std::move(items);
}

}  // namespace qevxml
