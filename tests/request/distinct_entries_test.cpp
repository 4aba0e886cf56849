/*
 * Checks how FindDistinctEntries cuts a text at commas, CR LF pairs and lone CRs and keeps one
 * view for each different entry, in order of first occurrence. One table runs texts through it and
 * compares the entries and the two flags, and a second test looks at addresses to see which
 * occurrence is kept. The last test covers the word helpers, which mark the bytes of an eight-byte
 * word that equal a given byte.
 */
#include "request/internal/distinct_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "request/internal/word_scan.h"

namespace qevxml::internal {
namespace {

TEST(FindDistinctEntries, KeepsEachEntryWhereItFirstOccurs) {
    using Views = std::vector<std::string_view>;
    const struct {
        const char* name;
        std::string text;
        Views entries;
        // Tells whether the last entry of the result occurs again, not whether the text ends with
        // a repeat: "a,b,b" gives true for b, but "x,,y," gives false, because y occurs once.
        bool lastRepeated;
        bool ascii;
    } cases[] = {
        {"Empty", "", {""}, false, true},
        {"OneEntry", "abc", {"abc"}, false, true},
        {"EverySeparator", "a,b\r\nc\rd", {"a", "b", "c", "d"}, false, true},
        {"LoneLfIsNoSeparator", "a\nb", {"a\nb"}, false, true},
        {"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}, false, true},
        {"Repeats", "a,b,a,b,c", {"a", "b", "c"}, false, true},
        {"LastRepeated", "a,b,b", {"a", "b"}, true, true},
        {"LastRepeatedEarlier", "x,,y,", {"x", "", "y"}, false, true},
        {"EarlierEntryRepeated", ",a,", {"", "a"}, false, true},
        {"CaseSensitive", "ab,AB", {"ab", "AB"}, false, true},
        // Eight-byte pieces of long entries that differ only in their last piece or their length.
        {"LongEntries",
         "0123456789abcdefX,0123456789abcdefY,0123456789abcdef,0123456789abcdefX",
         {"0123456789abcdefX", "0123456789abcdefY", "0123456789abcdef"},
         false,
         true},
        {"NulIsAByte", std::string("a\0,a", 4), {std::string_view("a\0", 2), "a"}, false, true},
        {"NonAscii", "é,e", {"é", "e"}, false, false},
    };
    for (const auto& c : cases) {
        const DistinctEntries found = FindDistinctEntries(c.text);
        EXPECT_EQ(found.inOrder, c.entries) << c.name;
        EXPECT_EQ(found.lastRepeated, c.lastRepeated) << c.name;
        EXPECT_EQ(found.ascii, c.ascii) << c.name;
        for (const std::string_view entry : found.inOrder) {
            EXPECT_TRUE(entry.data() >= c.text.data() &&
                        entry.data() + entry.size() <= c.text.data() + c.text.size())
                << c.name << ": entries view the text";
        }
    }
}

TEST(FindDistinctEntries, ViewsTheFirstOccurrence) {
    const std::string text = "b,a,b,a";
    const DistinctEntries found = FindDistinctEntries(text);
    ASSERT_EQ(found.inOrder.size(), 2u);
    EXPECT_EQ(found.inOrder[0].data(), text.data());
    // Equal contents cannot tell the occurrences apart, so the address decides: "a" stands at
    // offsets 2 and 6.
    EXPECT_EQ(found.inOrder[1].data(), text.data() + 2);
}

TEST(WordScan, MarksEachEqualByte) {
    const struct {
        // Read through data() only: a view made from a literal ends at its first NUL, so the
        // fourth word has size 6 although its eighth byte is a comma that counts.
        std::string_view word;  // eight bytes
        char c;
        unsigned marked;
    } cases[] = {
        {"abcdefgh", 'x', 0},
        {"a,b,c,d,", ',', 4},
        {",,,,,,,,", ',', 8},
        {"\x80\x81,\xff\x7f\x01\x00,", ',', 2},
        {"\x80\x80\x80\x80\x80\x80\x80\x80", '\x80', 8},
        {"\xff\xff\xff\xff\xff\xff\xff\x00", '\0', 1},
    };
    for (const auto& c : cases) {
        const std::uint64_t marks = word_scan::BytesEqualTo(word_scan::LoadWord(c.word.data()),
                                                            static_cast<unsigned char>(c.c));
        EXPECT_EQ(word_scan::CountMarked(marks), c.marked) << c.word;
        // The count alone would not show stray bits outside the mask.
        EXPECT_EQ(marks & ~word_scan::kHighBits, 0u) << c.word;
    }
}

}  // namespace
}  // namespace qevxml::internal
