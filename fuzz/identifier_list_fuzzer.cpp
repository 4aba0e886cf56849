// ParseIdentifierList on any box text: nothing typed is lost or changed, and the report matches
// the items, each with where it was typed. The first byte picks the kind; the rest is the box text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "request/identifier_list.h"

namespace qevxml::fuzz {
namespace {

// Works from left to right on a view that shrinks past each match, so text that was just put in is
// not searched again. "from" must not be empty: an empty match would be found at 0 for ever.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string replaced;
    for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from)) {
        replaced.append(text.substr(0, at)).append(to);
        text.remove_prefix(at + from.size());
    }
    return replaced.append(text);
}

std::vector<std::string> Entries(std::string_view boxText) {
    // The pair has to go before the lone CR. The other way round, "A\r\nB" would become "A,\nB"
    // and leave a line feed in the second entry. A line feed without a CR before it separates
    // nothing and stays in its entry.
    const std::string text = ReplaceAll(ReplaceAll(boxText, "\r\n", ","), "\r", ",");
    std::vector<std::string> entries;
    std::size_t begin = 0;
    for (std::size_t comma = text.find(','); comma != std::string::npos;
         comma = text.find(',', begin)) {
        entries.push_back(text.substr(begin, comma - begin));
        begin = comma + 1;
    }
    // What follows the last comma is an entry even when it is empty, so the result holds at least
    // one: an empty box gives one empty entry, and "A," gives "A" and an empty one.
    entries.push_back(text.substr(begin));
    return entries;
}

// Only spaces count, so a tab or a line feed makes an entry non-blank. An empty entry is blank,
// because all_of holds for an empty range.
bool IsBlank(std::string_view entry) {
    return std::all_of(entry.begin(), entry.end(), [](char c) { return c == ' '; });
}

// Every entry in order, without repeats of earlier items, up to a blank entry after which
// nothing but repeats follows (what a trailing line break or comma leaves).
std::vector<std::string> ExpectedItems(const std::vector<std::string>& entries) {
    std::vector<std::string> items;
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        // Entries are compared byte for byte: "A" and "A " are two items.
        if (taken.contains(entry)) {
            continue;
        }
        // A blank entry is dropped only if each later entry is already an item. "A," gives just
        // "A". In "A,,B" the blank stays, because "B" is new. In "A,," the first blank stays too:
        // the second blank is not yet in "taken" when the first is looked at, and is then skipped
        // as a repeat.
        if (IsBlank(entry) &&
            std::all_of(entries.begin() + static_cast<std::ptrdiff_t>(i) + 1, entries.end(),
                        [&](const std::string& later) { return taken.contains(later); })) {
            break;
        }
        items.push_back(entry);
        taken.insert(entry);
    }
    return items;
}

// The lengths are written out here, so a wrong limit in the parser shows up as a difference. They
// count code points, not bytes. An empty item is valid only as a TIN, the one kind without a
// minimum.
bool LengthIsValid(IdentifierKind kind, std::string_view item) {
    const std::size_t length = CodePoints(item);
    switch (kind) {
        case IdentifierKind::DUNS:
            return length == 9 || length == 13;
        case IdentifierKind::CAGE:
        case IdentifierKind::SSN:
            return length == (kind == IdentifierKind::CAGE ? 5U : 9U);
        case IdentifierKind::TIN:
            return length <= 30;
    }
    return false;
}

// "text" is a view into the box text, not a copy, because CheckOrigins compares addresses as well
// as characters. The box text must outlive it. Lines and columns count from 1.
struct PlacedEntry {
    std::string_view text;
    std::size_t line;
    std::size_t entryInLine;  // 0 when its line holds one entry
    std::size_t column;
};

// Every entry with its place, found line by line without the request layer's walk.
std::vector<PlacedEntry> PlacedEntries(std::string_view boxText) {
    std::vector<PlacedEntry> placed;
    std::size_t lineNumber = 1;
    while (true) {
        const std::size_t lineEnd = boxText.find("\r\n");
        const std::string_view line = boxText.substr(0, lineEnd);
        // Within a line, entries are separated by commas or by a CR that no line feed follows; CR
        // LF has already ended the line.
        const bool several = line.find_first_of(",\r") != std::string_view::npos;
        std::size_t begin = 0;
        std::size_t column = 1;
        for (std::size_t entry = 1;; ++entry) {
            // Without a further separator the search gives npos, which min turns into the line's
            // end. After a trailing separator "begin" is already at that end, and the entry is
            // empty.
            const std::size_t end = std::min(line.find_first_of(",\r", begin), line.size());
            const std::string_view text = line.substr(begin, end - begin);
            placed.push_back({text, lineNumber, several ? entry : 0, column});
            if (end == line.size()) {
                break;
            }
            // The 1 is for the separator. In "AB,C" the first entry is at column 1 and the second
            // at 1 + 2 + 1 = 4.
            column += CodePoints(text) + 1;
            begin = end + 1;
        }
        if (lineEnd == std::string_view::npos) {
            // Only a line without CR LF ends the walk, so the empty line after a final CR LF still
            // gives an entry, as in Entries.
            return placed;
        }
        boxText.remove_prefix(lineEnd + 2);
        ++lineNumber;
    }
}

// Each origin places its item's first occurrence in the box.
void CheckOrigins(IdentifierKind kind, std::string_view boxText, const IdentifierViews& items,
                  const std::vector<ReportOrigin>& origins) {
    std::unordered_map<std::string_view, PlacedEntry> firstPlaced;
    for (const PlacedEntry& entry : PlacedEntries(boxText)) {
        // emplace leaves an existing key alone, so a repeated entry keeps its first place.
        firstPlaced.emplace(entry.text, entry);
    }
    std::size_t next = 0;
    for (const std::string_view item : items) {
        // Only items of invalid length have an origin. "next" therefore moves separately from the
        // items, and both lists must be in the same order.
        if (LengthIsValid(kind, item)) {
            continue;
        }
        FUZZ_CHECK(next < origins.size(), "an origin missing");
        const ReportOrigin& origin = origins[next++];
        const auto found = firstPlaced.find(item);
        FUZZ_CHECK(found != firstPlaced.end(), "a reported item that was not typed");
        const PlacedEntry* first = &found->second;
        FUZZ_CHECK(origin.kind == ReportOrigin::Kind::IdentifierLength, "origin of another kind");
        FUZZ_CHECK(origin.subject == kIdentifierKindInfo[static_cast<std::size_t>(kind)].subject,
                   "origin names another box");
        // Equal characters are not enough, since a repeat further down would pass. The address
        // proves that the origin points at the first occurrence in the box itself.
        FUZZ_CHECK(origin.text == item && origin.text.data() == first->text.data(),
                   "origin text is not the item's first occurrence");
        FUZZ_CHECK(origin.line == first->line, "origin line");
        FUZZ_CHECK(origin.entryInLine == first->entryInLine, "origin place in its line");
        FUZZ_CHECK(origin.column == first->column, "origin column");
        FUZZ_CHECK(origin.length == CodePoints(item), "origin length");
    }
    // Together with the check for a missing origin, this makes the match one to one.
    FUZZ_CHECK(next == origins.size(), "more origins than reported items");
}

}  // namespace
}  // namespace qevxml::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qevxml;
    using namespace qevxml::fuzz;
    // Without a first byte there is no kind to pick.
    if (size == 0) {
        return 0;
    }
    const IdentifierKind kind = kIdentifierKinds[data[0] % kIdentifierKinds.size()];
    const std::string_view boxText(reinterpret_cast<const char*>(data) + 1, size - 1);

    // The report starts with a line of its own, so that a parser that clears or overwrites it is
    // noticed.
    std::string report = "**earlier line\r\n";
    std::vector<ReportOrigin> origins;
    const IdentifierViews views = ParseIdentifierList(kind, boxText, report, &origins);
    const std::vector<std::string> items(views.begin(), views.end());

    FUZZ_CHECK(items == ExpectedItems(Entries(boxText)), "items differ from the entries typed");
    std::size_t reported = 0;
    for (const std::string& item : items) {
        FUZZ_CHECK(item.find_first_of(",\r") == std::string::npos, "comma or CR in an item");
        reported += LengthIsValid(kind, item) ? 0 : 1;
    }

    // The report is only appended to: the earlier line stays first.
    const std::vector<std::string> lines = CheckedReportLines(report);
    FUZZ_CHECK(!lines.empty() && lines.front() == "**earlier line", "earlier report line lost");
    // The 1 taken off is the earlier line; repeats are not items and so add no line.
    FUZZ_CHECK(lines.size() - 1 == reported, "not one report line per reported item");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i] == kIdentifierKindInfo[static_cast<std::size_t>(kind)].lengthMessage,
                   "report line of another kind");
    }
    CheckOrigins(kind, boxText, views, origins);
    return 0;
}
