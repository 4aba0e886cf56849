/*
 * Runs each text through FindDistinctEntries, turns every view it returns into an offset in the
 * text and asks a TextCursor for the position there. The positions are then compared with a table,
 * so a change to the separators on one side alone shows up here. Lines end only at CR LF; a comma
 * or a lone CR starts a new entry in the same line.
 */
#include "request/internal/entry_rule.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "request/internal/distinct_entries.h"
#include "request/internal/text_position.h"

namespace qevxml::internal {
namespace {

struct PlacedEntry {
    std::string entry;
    std::size_t line;
    // Counts characters from 1, not bytes: in "é,ü" the ü has column 3 although its byte offset is
    // also 3. A lone CR or LF takes up one column.
    std::size_t column;
    // Is 0 for an entry alone in its line, otherwise its place counted from 1: in "a,\r\nb,c" the
    // b has 1 and the c has 2.
    std::size_t entryInLine;
};

// The scanner that finds a box's entries and the cursor that places them must cut alike: each
// entry the scanner finds (all distinct here, so none is dropped) stands where the cursor says.
TEST(EntryRule, ScannerAndCursorCutAtTheSameSeparators) {
    const struct {
        const char* name;
        std::string text;
        std::vector<PlacedEntry> entries;
    } cases[] = {
        {"Comma", "a,b", {{"a", 1, 1, 1}, {"b", 1, 3, 2}}},
        {"CrLf", "a\r\nb", {{"a", 1, 1, 0}, {"b", 2, 1, 0}}},
        {"LoneCr", "a\rb", {{"a", 1, 1, 1}, {"b", 1, 3, 2}}},
        {"LoneLfIsNoSeparator", "a\nb", {{"a\nb", 1, 1, 0}}},
        {"CrBeforeCrLf", "a\r\r\nb", {{"a", 1, 1, 1}, {"", 1, 3, 2}, {"b", 2, 1, 0}}},
        {"LfCr", "a\n\rb", {{"a\n", 1, 1, 1}, {"b", 1, 4, 2}}},
        {"CommaBeforeCrLf",
         "a,\r\nb,c",
         {{"a", 1, 1, 1}, {"", 1, 3, 2}, {"b", 2, 1, 1}, {"c", 2, 3, 2}}},
        {"LeadingComma", ",a", {{"", 1, 1, 1}, {"a", 1, 2, 2}}},
        {"TrailingLoneCr", "a\r", {{"a", 1, 1, 1}, {"", 1, 3, 2}}},
        {"TrailingCrLf", "a\r\n", {{"a", 1, 1, 0}, {"", 2, 1, 0}}},
        {"NonAscii", "é,ü\r\n日本", {{"é", 1, 1, 1}, {"ü", 1, 3, 2}, {"日本", 2, 1, 0}}},
        // Separators at every place in an eight-byte word, for the word-at-a-time scan.
        {"LongEntries",
         "abcdefgh,ijklmnopq\r\nrstuvwxyzABCDEF\rGHIJKLMNOPQRSTU,V",
         {{"abcdefgh", 1, 1, 1},
          {"ijklmnopq", 1, 10, 2},
          {"rstuvwxyzABCDEF", 2, 1, 1},
          {"GHIJKLMNOPQRSTU", 2, 17, 2},
          {"V", 2, 33, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DistinctEntries found = FindDistinctEntries(c.text);
        TextCursor cursor(c.text, true);
        std::vector<PlacedEntry> placed;
        for (const std::string_view entry : found.inOrder) {
            // The views point into c.text, so the difference is a byte offset; the offsets rise
            // because the entries come in text order.
            const TextPosition at =
                cursor.At(static_cast<std::size_t>(entry.data() - c.text.data()));
            placed.push_back({std::string(entry), at.line, at.column, at.entryInLine});
        }
        // Stops here on a mismatch, since the loop indexes both vectors by one counter.
        ASSERT_EQ(placed.size(), c.entries.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].entry, c.entries[i].entry) << "entry " << i;
            EXPECT_EQ(placed[i].line, c.entries[i].line) << "entry " << i;
            EXPECT_EQ(placed[i].column, c.entries[i].column) << "entry " << i;
            EXPECT_EQ(placed[i].entryInLine, c.entries[i].entryInLine) << "entry " << i;
        }
    }
}

}  // namespace
}  // namespace qevxml::internal
