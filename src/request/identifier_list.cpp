#include "identifier_list.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "text.h"
#include "word_scan.h"

namespace qevxml {

namespace {

using word_scan::BytesEqualTo;
using word_scan::LoadWord;

constexpr std::uint64_t SeparatorBits(std::uint64_t word) {
    return BytesEqualTo(word, ',') | BytesEqualTo(word, '\r');
}

constexpr bool IsSeparator(char c) {
    return c == ',' || c == '\r';
}

// Commas and CRs; a CR LF pair counts once, so this is one less than the number of entries.
std::size_t CountSeparators(std::string_view text) {
    std::size_t count = 0;
    std::size_t i = 0;
    if constexpr (word_scan::kAvailable) {
        for (; i + 8 <= text.size(); i += 8) {
            count += word_scan::CountMarked(SeparatorBits(LoadWord(&text[i])));
        }
    }
    for (; i < text.size(); ++i) {
        count += IsSeparator(text[i]) ? 1 : 0;
    }
    return count;
}

// The position of the first comma or CR at or after `from`, or the text's size.
std::size_t FindSeparator(std::string_view text, std::size_t from) {
    if constexpr (word_scan::kAvailable) {
        for (; from + 8 <= text.size(); from += 8) {
            const std::uint64_t bits = SeparatorBits(LoadWord(&text[from]));
            if (bits != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
            }
        }
    }
    for (; from < text.size(); ++from) {
        if (IsSeparator(text[from])) {
            return from;
        }
    }
    return text.size();
}

std::uint64_t HashEntry(std::string_view entry) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15;
    std::uint64_t hash = entry.size();
    std::size_t i = 0;
    for (; i + 8 <= entry.size(); i += 8) {
        hash = (hash ^ LoadWord(&entry[i])) * kMultiplier;
        hash ^= hash >> 32;
    }
    if (i < entry.size()) {
        std::uint64_t tail = 0;
        for (std::size_t k = i; k < entry.size(); ++k) {
            tail = (tail << 8) | static_cast<unsigned char>(entry[k]);
        }
        hash = (hash ^ tail) * kMultiplier;
    }
    return hash ^ (hash >> 29);
}

struct DistinctEntries {
    std::vector<std::string_view> inOrder;  // in the order of their first occurrence
    bool lastRepeated = false;              // the last of them occurs more than once
};

// Cuts the box text at every comma, CR LF pair and lone CR, and keeps each entry the first time
// it occurs: one probe of a hash set per entry, so a list of one repeated entry is as fast as a
// list of distinct ones. The set, by open addressing, is sized once for every entry to be
// distinct and so is at most half full.
template <typename Index>
DistinctEntries FindDistinctEntries(std::string_view boxText, std::size_t entryCount) {
    constexpr Index kFree = std::numeric_limits<Index>::max();
    const int bits = std::bit_width(entryCount) + 1;
    std::vector<Index> slots(std::size_t{1} << bits, kFree);
    const std::size_t mask = slots.size() - 1;

    DistinctEntries distinct;
    std::vector<std::string_view>& inOrder = distinct.inOrder;
    inOrder.reserve(entryCount);  // untouched beyond what is used, so cheap for repeats
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = FindSeparator(boxText, begin);
        const std::string_view entry = boxText.substr(begin, end - begin);
        std::size_t slot = (HashEntry(entry) >> (64 - bits)) & mask;
        for (;;) {
            const Index index = slots[slot];
            if (index == kFree) {
                slots[slot] = static_cast<Index>(inOrder.size());
                inOrder.push_back(entry);
                distinct.lastRepeated = false;
                break;
            }
            if (inOrder[index] == entry) {
                distinct.lastRepeated = distinct.lastRepeated || index == inOrder.size() - 1;
                break;
            }
            slot = (slot + 1) & mask;
        }
        if (end == boxText.size()) {
            return distinct;
        }
        begin =
            end +
            (boxText[end] == '\r' && end + 1 < boxText.size() && boxText[end + 1] == '\n' ? 2 : 1);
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
    // Taking an item drops it and every later entry equal to it, so the items are the distinct
    // entries in order.
    const std::size_t entryCount = CountSeparators(boxText) + 1;
    const DistinctEntries distinct = entryCount < std::numeric_limits<std::uint32_t>::max()
                                         ? FindDistinctEntries<std::uint32_t>(boxText, entryCount)
                                         : FindDistinctEntries<std::size_t>(boxText, entryCount);

    // A last entry of spaces only, alone when its turn comes, is what a trailing line break or
    // comma leaves behind: no item.
    std::size_t itemCount = distinct.inOrder.size();
    if (!distinct.lastRepeated && IsBlank(distinct.inOrder.back())) {
        --itemCount;
    }
    std::vector<std::string> items;
    items.reserve(itemCount);
    for (std::size_t i = 0; i < itemCount; ++i) {
        const std::string_view item = distinct.inOrder[i];
        if (!IdentifierLengthIsValid(kind, item)) {
            AppendReportLine(report, IdentifierLengthMessage(kind));
        }
        items.emplace_back(item);
    }
    return items;
}

}  // namespace qevxml
