// Where each report line comes from, as the report box lists it: one line per report line, in
// the report's order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "output_test_support.h"
#include "request/date_time.h"
#include "request/identifier_list.h"
#include "request/request_builder.h"
#include "ui/form/report_details.h"

namespace qevxml::testing {
namespace {

// Runs edited request forms through BuildRequest and checks that ReportDetails names the source of
// each line in the error report. Every case starts from a fresh OneDunsRequestValues, applies its
// own change, then compares two texts of the same build: varERRORMsg and the details made from its
// origins. Both are split at CRLF and compared as whole lists, so order and count matter as much
// as wording.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        // Steps over both characters of the break, so a closing CRLF adds no empty line: "a\r\n"
        // gives one entry. Without a closing break the rest of the text is the last entry.
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

std::string DunsMessage() {
    return std::string(kDunsLengthMessage);
}

struct DetailsCase {
    const char* name;
    std::function<void(RequestFormValues&)> change;
    std::vector<std::string> report;
    // Runs parallel to report: entry n here explains entry n there.
    std::vector<std::string> details;
};

TEST(ReportDetails, EachReportLineSaysWhereItComesFrom) {
    const DetailsCase cases[] = {
        {"bad DUNS numbers by line and by place in a line",
         [](RequestFormValues& v) { v.varDUNS = "123456789\r\n12345\r\n123456789,12,12"; },
         {DunsMessage(), DunsMessage()},
         {"DUNS box, line 2: \"12345\" (5 characters)",
          "DUNS box, line 3, entry 2: \"12\" (2 characters)"}},
        {"a long entry is cut in the details, not in its length",
         [](RequestFormValues& v) { v.varDUNS = std::string(100, '7'); },
         {DunsMessage()},
         {"DUNS box, line 1: \"" + std::string(kQuotedCharacters, '7') + "...\" (100 characters)"}},
        {"a character XML cannot carry, by its code point",
         [](RequestFormValues& v) {
             // The bell is the fifth character because places count from 1 after "WOLF".
             v.varPassword = "WOLF\aGRIN";
             v.varCAGE = "";
             v.varDUNS =
                 "1234\xC3\xA9"
                 "6789\r\n12\x1b"
                 "456789";
         },
         {UnsendableCharactersMessage("Password"), UnsendableCharactersMessage("DUNS")},
         {"Password: character 5 is U+0007", "DUNS box, line 2, character 3 is U+001B"}},
        {"a byte that is not UTF-8",
         [](RequestFormValues& v) { v.varUserID = "TEST\xED\xA0\x80"; },
         {UnsendableCharactersMessage("UserID")},
         {"UserID: character 5 is the byte 0xED, which is not UTF-8"}},
        {"date-times of the wrong shape, controls shown as their pictures",
         [](RequestFormValues& v) {
             v.varStartDateTime = "1999-03-23 12:20:46";
             // The tab is expected back as U+2409, bytes E2 90 89.
             v.varEndDateTime = "2000-01-01\t00:00:00";
         },
         {std::string(kStartShapeMessage), std::string(kEndShapeMessage)},
         {"StartDateTime: \"1999-03-23 12:20:46\"",
          "EndDateTime: \"2000-01-01\xE2\x90\x89"
          "00:00:00\""}},
        {"rules about a field as a whole name its control",
         [](RequestFormValues& v) {
             // Clears the starting values too, so that four rules fail at once.
             v = {};
             v.varProductRequest = "MASTER";
         },
         {std::string(kNoSearchCriteriaMessage), std::string(kNothingRequestedMessage),
          std::string(kWrongProductMessage), std::string(kMissingCredentialsMessage)},
         {"DUNS box", "RequestedData check boxes", "ProductRequest box", "UserID box"}},
    };
    for (const DetailsCase& c : cases) {
        SCOPED_TRACE(c.name);
        RequestFormValues values = OneDunsRequestValues();
        c.change(values);
        const RequestBuild build = BuildRequest(values);
        EXPECT_EQ(Lines(build.varERRORMsg), c.report);
        EXPECT_EQ(Lines(ReportDetails(build.origins)), c.details);
    }
}

}  // namespace
}  // namespace qevxml::testing
