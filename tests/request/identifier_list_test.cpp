/*
 * Checks how the text of an identifier box becomes a list of distinct items, and how each item of
 * a wrong length adds its kind's message to the report. The table-driven SplitTest covers
 * separators, repeats and blank entries, and the other tests cover length bounds, character
 * counting and long lists. A last distinct entry that is empty or all spaces and occurs once is
 * dropped, which is why a trailing line break adds no item. A blank entry anywhere else, or one
 * that is repeated, is kept and its length is tested.
 */
#include "request/identifier_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request_test_support.h"

namespace qevxml {
namespace {

using testing::LengthMessage;
using testing::ParsedItems;

struct SplitCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    IdentifierKind kind;
    std::string boxText;
    std::vector<std::string> items;
    int reported;  // lines the kind's message adds to the report
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// Takes one box through ParseIdentifierList and checks its three results together: the items, the
// report text and the origins.
TEST_P(SplitTest, GivesItemsAndOneLinePerReportedItem) {
    const SplitCase& c = GetParam();
    std::string report;
    std::vector<ReportOrigin> origins;
    const IdentifierViews items = ParseIdentifierList(c.kind, c.boxText, report, &origins);
    // The items are views, so they are copied into strings to compare with the table.
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.end()), c.items);
    // Each report line has one origin, so both are checked against the same number.
    EXPECT_EQ(origins.size(), static_cast<std::size_t>(c.reported));

    // Bad items of one kind give identical lines: "1\r\n22\r\n333" must yield the DUNS message
    // three times, not once.
    std::string expected;
    for (int i = 0; i < c.reported; ++i) {
        expected += std::string(LengthMessage(c.kind)) + "\r\n";
    }
    EXPECT_EQ(report, expected);
}

using K = IdentifierKind;

// The blank-entry cases hang on repetition. "123456789\r\n\r\n" is cut into the number and two
// empty entries, so the empty one is repeated and stays as an item. In
// "123456789\r\n\r\n123456789" the empty entry occurs once and is the last distinct one, so it is
// dropped although it stands in the middle of the box.
INSTANTIATE_TEST_SUITE_P(
    Lists, SplitTest,
    ::testing::Values(
        SplitCase{"Empty", K::DUNS, "", {}, 0}, SplitCase{"SpacesOnly", K::DUNS, "     ", {}, 0},
        SplitCase{"SpacesKeptInItem", K::DUNS, "   \r\n  ", {"   "}, 1},
        SplitCase{"OnlyALineBreak", K::DUNS, "\r\n", {""}, 1},
        SplitCase{"OnlyALineBreakTin", K::TIN, "\r\n", {""}, 0},
        SplitCase{"TrailingLineBreakAddsNothing", K::DUNS, "123456789\r\n", {"123456789"}, 0},
        SplitCase{"TwoTrailingLineBreaks", K::DUNS, "123456789\r\n\r\n", {"123456789", ""}, 1},
        // An empty entry is an item like any other, and the entries after it follow.
        SplitCase{"EmptyLineBetween",
                  K::DUNS,
                  "123456789\r\n\r\n987654321",
                  {"123456789", "", "987654321"},
                  1},
        SplitCase{"LeadingComma", K::DUNS, ",123456789", {"", "123456789"}, 1},
        SplitCase{
            "EmptyLineThenOnlyRepeats", K::DUNS, "123456789\r\n\r\n123456789", {"123456789"}, 0},
        SplitCase{"LineOfSpacesBetween",
                  K::DUNS,
                  "123456789\r\n  \r\n987654321",
                  {"123456789", "  ", "987654321"},
                  1},
        SplitCase{"DuplicatesCollapse",
                  K::DUNS,
                  "123456789\r\n987654321\r\n123456789",
                  {"123456789", "987654321"},
                  0},
        // An entry that ends with or contains an earlier item is an item of its own.
        SplitCase{"EndingWithEarlierItem", K::TIN, "AB\r\nCAB\r\nD", {"AB", "CAB", "D"}, 0},
        SplitCase{"ContainsEarlierItem", K::TIN, "B\r\nAB\r\nB", {"B", "AB"}, 0},
        SplitCase{"EntryEndingWithAnEarlierDuns",
                  K::DUNS,
                  "123456789\r\n1234123456789\r\n987654321",
                  {"123456789", "1234123456789", "987654321"},
                  0},
        SplitCase{"SingleCharacter", K::CAGE, "X", {"X"}, 1},
        SplitCase{"SingleCharacterTin", K::TIN, "X", {"X"}, 0},
        SplitCase{"CommasOnOneLine", K::DUNS, "123456789,987654321", {"123456789", "987654321"}, 0},
        SplitCase{"LeadingBlankKept", K::DUNS, " 123456789", {" 123456789"}, 1},
        SplitCase{
            "LoneLfStaysInItem", K::DUNS, "123456789\n987654321", {"123456789\n987654321"}, 1},
        SplitCase{
            "LoneCrSeparates", K::DUNS, "123456789\r987654321", {"123456789", "987654321"}, 0},
        SplitCase{"CaseSensitive", K::CAGE, "abc12\r\nABC12", {"abc12", "ABC12"}, 0},
        SplitCase{"ThreeBadItemsThreeLines", K::DUNS, "1\r\n22\r\n333", {"1", "22", "333"}, 3},
        SplitCase{"TabIsNotBlank", K::TIN, "\t", {"\t"}, 0},
        SplitCase{"NonAsciiCountsCharacters", K::CAGE, "Zoë12", {"Zoë12"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct LengthCase {
    IdentifierKind kind;
    std::size_t length;
    bool valid;
};

// DUNS takes 9 or 13 characters, CAGE 5, SSN 9 and TIN 0 to 30, so the table holds each bound with
// its neighbours. The lengths from 63 up guard against a test that wraps at 64: 73 must not pass
// as 9.
TEST(IdentifierLength, IsTestedAtEveryBound) {
    const LengthCase cases[] = {
        {K::DUNS, 8, false},      {K::DUNS, 9, true},  {K::DUNS, 10, false},
        {K::DUNS, 12, false},     {K::DUNS, 13, true}, {K::DUNS, 14, false},
        {K::CAGE, 4, false},      {K::CAGE, 5, true},  {K::CAGE, 6, false},
        {K::SSN, 8, false},       {K::SSN, 9, true},   {K::SSN, 10, false},
        {K::TIN, 0, true},        {K::TIN, 30, true},  {K::TIN, 31, false},
        {K::TIN, 63, false},      {K::TIN, 64, false}, {K::TIN, 9 + 64, false},
        {K::DUNS, 9 + 64, false},
    };
    for (const LengthCase& c : cases) {
        // Letters pass as well as digits: only the length is tested.
        const std::string item(c.length, 'A');
        std::string report;
        // The line break leaves an empty last entry, which is dropped when the item has
        // characters. For length 0 it makes the box "\r\n", which holds one empty item; without it
        // the box would be empty and no length would be tested.
        const auto items = ParsedItems(c.kind, item + "\r\n", report);
        EXPECT_EQ(report.empty(), c.valid)
            << "kind " << static_cast<int>(c.kind) << " length " << c.length;
        // The items of a box with only a line break are covered by the OnlyALineBreak cases.
        if (c.length > 0) {
            EXPECT_EQ(items, std::vector<std::string>{item});
        }
    }
}

TEST(IdentifierLength, CountsCharactersNotBytes) {
    std::string report;
    ParsedItems(K::SSN, "ÄÖÜäöüßéè", report);  // 9 characters, 18 bytes
    EXPECT_EQ(report, "");
}

TEST(IdentifierList, LongItemsAreKeptWhole) {
    const std::string longItem(100'000, '7');
    std::string report;
    // The last "123" repeats the first, so two items remain, and only the long one exceeds the 30
    // characters allowed for a TIN.
    const auto items = ParsedItems(K::TIN, "123\r\n" + longItem + "\r\n123", report);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1], longItem);
    EXPECT_EQ(report, std::string(kTinLengthMessage) + "\r\n");
}

// Separators and repeats at every offset of a long list, where the box is read eight bytes at a
// time: entries of 1 to 20 characters, each separator kind in turn, each entry then repeated.
TEST(IdentifierList, SplitsLongListsAtEveryOffset) {
    const char* const separators[] = {",", "\r\n", "\r"};
    std::vector<std::string> entries;
    std::string box;
    for (int length = 1; length <= 20; ++length) {
        // Each entry repeats its own letter, from "B" to twenty times "U", so no two are equal.
        // All are within the TIN bound and leave the report empty.
        entries.emplace_back(static_cast<std::size_t>(length), static_cast<char>('A' + length));
        // The separator lengths vary along with the entry lengths, which shifts each entry against
        // the eight-byte steps: length 1 is followed by CR LF, 2 by a lone CR and 3 by a comma.
        box += entries.back() + separators[length % 3];
    }
    // This pass adds only repeats, so the expected items are those of the first pass.
    for (const std::string& entry : entries) {
        box += entry + "\r\n";
    }
    std::string report;
    EXPECT_EQ(ParsedItems(K::TIN, box, report), entries);
    EXPECT_EQ(report, "");

    // The same with a last entry of spaces that occurs once: what a trailing line break leaves.
    EXPECT_EQ(ParsedItems(K::TIN, box + "   ", report), entries);
}

TEST(IdentifierList, ManyDistinctAndRepeatedItemsKeepTheirOrder) {
    std::vector<std::string> expected;
    std::string box;
    for (int i = 0; i < 5000; ++i) {
        // The largest value is 139587081, so every number has nine digits and is a valid DUNS.
        expected.push_back(std::to_string(100'000'000 + i * 7919));
    }
    // The second and third rounds bring only known items; the order must stay that of the first
    // round.
    for (int round = 0; round < 3; ++round) {
        for (const std::string& item : expected) {
            box += item + "\r\n";
        }
    }
    std::string report;
    EXPECT_EQ(ParsedItems(K::DUNS, box, report), expected);
    EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace qevxml
