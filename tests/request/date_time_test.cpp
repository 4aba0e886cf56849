/*
 * Checks the date-time text of a request in two steps: the shape of a single value, then the rules
 * for a start and an end given together. The second step appends its messages to a report and
 * records an origin for each line. Both tests run through tables, where a new case is one more
 * row.
 */
#include "request/date_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "request_test_support.h"

namespace qevxml {
namespace {

using testing::ReportLines;

// The shape is 19 characters: digits, with "-" at positions 5, 8 and 11 and ":" at 14 and 17.
TEST(CheckRequestDateTime, TestsTheShapeOnly) {
    const struct {
        const char* value;
        bool valid;
    } cases[] = {
        {"1999-03-23-12:20:46", true},
        {"9999-99-99-99:99:99", true},  // no calendar or clock range
        {"0000-00-00-00:00:00", true},
        {"1999-03-23 12:20:46", false},   // blank at position 11
        {"1999-3-23-12:20:46", false},    // 18 characters
        {" 1999-03-23-12:20:46", false},  // 20 characters
        {"1999-03-23-12:20:46 ", false},
        {"1999-MM-23-12:20:46", false},
        {"1999-1X-23-12:20:46", false},
        {"1999-X1-23-12:20:46", false},
        {"+999-03-23-12:20:46", false},
        {"1999/03/23-12:20:46", false},
        {"1999-03-23-12-20-46", false},
        {"1999-03-23-12:20:4٦", false},  // a non-ASCII digit
        {"                   ", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckRequestDateTime(c.value), c.valid) << '"' << c.value << '"';
    }
}

constexpr const char* kValid = "1999-03-23-12:20:46";

// A start needs an end or an identifier beside it, and even a malformed end will do; an end needs
// a start whatever the identifiers. The message on the missing partner precedes the one on shape.
// Three blanks count as given, so they draw both.
TEST(DateTimeRules, AppendTheirMessagesInOrder) {
    const struct {
        const char* name;
        std::string start;
        std::string end;
        bool identifiers;
        std::string report;
    } cases[] = {
        {"NothingGiven", "", "", false, ""},
        {"StartWithIdentifier", kValid, "", true, ""},
        {"StartAndEnd", kValid, "2008-06-12-14:30:00", false, ""},
        {"StartAlone", kValid, "", false, ReportLines({kStartWithoutCompanionMessage})},
        {"InvalidEndIsACompanion", kValid, "x", false, ReportLines({kEndShapeMessage})},
        {"EndWithoutStart", "", kValid, true, ReportLines({kEndWithoutStartMessage})},
        {"ShortEndAlone", "", "1999-03-23", false,
         ReportLines({kEndWithoutStartMessage, kEndShapeMessage})},
        {"BlankStartAlone", "   ", "", false,
         ReportLines({kStartWithoutCompanionMessage, kStartShapeMessage})},
    };
    for (const auto& c : cases) {
        std::string report;
        std::vector<ReportOrigin> origins;
        ApplyDateTimeRules(c.start, c.end, c.identifiers, report, &origins);
        EXPECT_EQ(report, c.report) << c.name;
        // Report and origins must stay in step, one origin to a line, also when both are empty.
        EXPECT_EQ(origins.size(), testing::ReportLineCount(report)) << c.name;
    }
}

}  // namespace
}  // namespace qevxml
