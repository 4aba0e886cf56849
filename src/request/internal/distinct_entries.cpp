#include "distinct_entries.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "entry_rule.h"
#include "word_scan.h"

namespace qevxml::internal {

namespace {

using entry_rule::IsSeparator;
using entry_rule::SeparatorBits;
using word_scan::LoadWord;

struct BoxSummary {
    std::size_t entryCount = 1;
    bool ascii = true;  // then every entry's length in characters is its size in bytes
};

// Counts the entries (commas and CRs, a CR LF pair once, plus one) and, in the same pass, sees
// whether the text is plain ASCII, so that no entry needs its characters counted.
BoxSummary SummariseBox(std::string_view text) {
    BoxSummary summary;
    std::uint64_t highBits = 0;
    std::size_t i = 0;
    if constexpr (word_scan::kAvailable) {
        for (; i + 8 <= text.size(); i += 8) {
            const std::uint64_t word = LoadWord(&text[i]);
            summary.entryCount += word_scan::CountMarked(SeparatorBits(word));
            highBits |= word;
        }
    }
    for (; i < text.size(); ++i) {
        summary.entryCount += IsSeparator(text[i]) ? 1 : 0;
        highBits |= static_cast<unsigned char>(text[i]);
    }
    summary.ascii = (highBits & word_scan::kHighBits) == 0;
    return summary;
}

constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15;

constexpr std::uint64_t MixWord(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * kHashMultiplier;
    return hash ^ (hash >> 32);
}

struct ScannedEntry {
    std::size_t end;  // the position of its separator, or the text's size
    std::uint64_t hash;
};

// Finds where the entry that starts at `begin` ends and hashes it in the same pass: the words
// that are searched for a separator are the words that are hashed. The hash takes the entry's
// bytes in eight-byte pieces counted from its start, the last piece cut at the separator (and
// so possibly empty), then its length: equal entries hash alike wherever they stand.
ScannedEntry ScanEntry(std::string_view text, std::size_t begin) {
    std::uint64_t hash = 0;
    std::size_t i = begin;
    if constexpr (word_scan::kAvailable) {
        for (; i + 8 <= text.size(); i += 8) {
            const std::uint64_t word = LoadWord(&text[i]);
            const std::uint64_t bits = SeparatorBits(word);
            if (bits != 0) {
                const auto kept = static_cast<unsigned>(std::countr_zero(bits)) / 8;
                const std::uint64_t piece =
                    kept == 0 ? 0 : word & (~std::uint64_t{0} >> (64 - 8 * kept));
                const std::size_t end = i + kept;
                return {end, MixWord(MixWord(hash, piece), end - begin)};
            }
            hash = MixWord(hash, word);
        }
    }
    std::uint64_t piece = 0;
    unsigned shift = 0;
    for (; i < text.size() && !IsSeparator(text[i]); ++i) {
        piece |= std::uint64_t{static_cast<unsigned char>(text[i])} << shift;
        shift += 8;
        if (shift == 64) {
            hash = MixWord(hash, piece);
            piece = 0;
            shift = 0;
        }
    }
    return {i, MixWord(MixWord(hash, piece), i - begin)};
}

// Hints that a slot of the set will be read soon; a no-op where the compiler has no such hint.
inline void PrefetchSlot(const void* slot) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(slot);
#else
    (void)slot;
#endif
}

// One probe of a hash set per entry, so a list of one repeated entry is as fast as a list of
// distinct ones. The set, by open addressing, is sized once for every entry to be distinct and so
// is at most half full.
template <typename Index>
DistinctEntries FindDistinctEntriesIndexedBy(std::string_view boxText, std::size_t entryCount) {
    constexpr Index kFree = std::numeric_limits<Index>::max();
    const int bits = std::bit_width(entryCount) + 1;
    std::vector<Index> slots(std::size_t{1} << bits, kFree);
    const std::size_t mask = slots.size() - 1;

    DistinctEntries distinct;
    std::vector<std::string_view>& inOrder = distinct.inOrder;
    inOrder.reserve(entryCount);  // untouched beyond what is used, so cheap for repeats

    // Entries are scanned a few ahead of the one looked up, and each one's slot is fetched
    // meanwhile: a long list's set outgrows the cache, and a wait for memory on every entry
    // would otherwise cost more than the rest of the work on it.
    struct Scanned {
        std::string_view entry;
        std::size_t slot;
    };
    constexpr std::size_t kAhead = 8;
    std::array<Scanned, kAhead> ahead;
    std::size_t scanned = 0;
    std::size_t begin = 0;
    bool textLeft = true;
    const auto scanNext = [&] {
        const auto [end, hash] = ScanEntry(boxText, begin);
        const std::size_t slot = (hash >> (64 - bits)) & mask;
        PrefetchSlot(&slots[slot]);
        ahead[scanned++ % kAhead] = {boxText.substr(begin, end - begin), slot};
        if (end == boxText.size()) {
            textLeft = false;
        } else {
            begin = end + entry_rule::SeparatorLength(boxText, end);
        }
    };
    while (textLeft && scanned < kAhead) {
        scanNext();
    }
    for (std::size_t next = 0; next < scanned; ++next) {
        const auto [entry, firstSlot] = ahead[next % kAhead];
        if (textLeft) {
            scanNext();  // into the place just read
        }
        for (std::size_t slot = firstSlot;; slot = (slot + 1) & mask) {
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
        }
    }
    return distinct;
}

}  // namespace

DistinctEntries FindDistinctEntries(std::string_view text) {
    const BoxSummary box = SummariseBox(text);
    DistinctEntries distinct =
        box.entryCount < std::numeric_limits<std::uint32_t>::max()
            ? FindDistinctEntriesIndexedBy<std::uint32_t>(text, box.entryCount)
            : FindDistinctEntriesIndexedBy<std::size_t>(text, box.entryCount);
    distinct.ascii = box.ascii;
    // Reserved for every entry to be distinct: give back what many repeats left unused.
    if (distinct.inOrder.size() < distinct.inOrder.capacity() / 2) {
        distinct.inOrder.shrink_to_fit();
    }
    return distinct;
}

}  // namespace qevxml::internal
