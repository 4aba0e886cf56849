/*
 * Checks how byte offsets in a text are turned into line, column and entry numbers. One cursor
 * answers a case's offsets in increasing order, so the cases also cover what it carries from one
 * question to the next.
 */
#include "request/internal/text_position.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace qevxml::internal {
namespace {

struct Expected {
    std::size_t offset;
    std::size_t line;
    std::size_t column;
    // Counts from 1 where a separator divides the line, and is 0 where the line holds a single
    // entry. In "ab,\r\ncd" offset 0 gives 1, because of the comma after it, and offset 5 gives 0.
    std::size_t entryInLine;
};

// Offsets are bytes but columns are characters: in "Zoë,日本,x" the x is at byte 12 and in column 8.
// In single-line mode CR LF starts no new line, and both its characters count as columns.
TEST(TextCursor, PlacesOffsetsByLineColumnAndEntry) {
    const struct {
        const char* name;
        std::string text;
        bool multiLine;
        std::vector<Expected> asked;  // in increasing order, all asked of one cursor
    } cases[] = {
        {"OneEntry", "abc", true, {{0, 1, 1, 0}, {2, 1, 3, 0}}},
        {"Lines", "ab\r\ncd\r\nef", true, {{0, 1, 1, 0}, {4, 2, 1, 0}, {9, 3, 2, 0}}},
        {"Entries",
         "a,bb,c\r\nd,e",
         true,
         {{2, 1, 3, 2}, {5, 1, 6, 3}, {8, 2, 1, 1}, {10, 2, 3, 2}}},
        {"CommaAfterOnly", "ab,\r\ncd", true, {{0, 1, 1, 1}, {5, 2, 1, 0}}},
        {"LoneCrSeparates", "a\rb\r\nc", true, {{2, 1, 3, 2}, {5, 2, 1, 0}}},
        {"LoneLfIsACharacter", "a\nb", true, {{2, 1, 3, 0}}},
        {"ColumnsCountCharacters", "Zoë,日本,x", true, {{5, 1, 5, 2}, {12, 1, 8, 3}}},
        {"EmptyLines", "\r\n\r\nx", true, {{0, 1, 1, 0}, {2, 2, 1, 0}, {4, 3, 1, 0}}},
        {"SameOffsetTwice", "a,b", true, {{2, 1, 3, 2}, {2, 1, 3, 2}}},
        {"EndOfText", "ab,", true, {{3, 1, 4, 2}}},
        {"SingleLine", "ab\r\ncd", false, {{5, 1, 6, 0}}},
    };
    for (const auto& c : cases) {
        TextCursor cursor(c.text, c.multiLine);
        for (const Expected& e : c.asked) {
            const TextPosition at = cursor.At(e.offset);
            EXPECT_EQ(at.line, e.line) << c.name << " at " << e.offset;
            EXPECT_EQ(at.column, e.column) << c.name << " at " << e.offset;
            EXPECT_EQ(at.entryInLine, e.entryInLine) << c.name << " at " << e.offset;
        }
    }
}

}  // namespace
}  // namespace qevxml::internal
