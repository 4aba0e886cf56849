/*
 * Checks BuildRequest, which turns the form's values into either a request document or a report of
 * every problem, and CreateRequestXML, which hands such a report to a callable. The tests start
 * from valid or start-state values, change a few fields and compare the report lines and their
 * origins with tables. Each report line has exactly one origin at the same index, and the document
 * is empty whenever there is a report. Origins hold views of the form's values, so the values must
 * outlive the build.
 */
#include "request/request_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "request/date_time.h"
#include "request/identifier_list.h"
#include "request_test_support.h"

namespace qevxml {

// Readable failures for the origin tables.
void PrintTo(const ReportOrigin& o, std::ostream* out) {
    *out << "{subject " << static_cast<int>(o.subject) << ", kind " << static_cast<int>(o.kind)
         << ", line " << o.line << ", entry " << o.entryInLine << ", column " << o.column
         << ", length " << o.length << ", text \"" << o.text << "\", code point " << o.codePoint
         << (o.invalidByte ? " (byte)" : "") << "}";
}

namespace {

using testing::ReportLineCount;
using testing::ReportLines;
using testing::StartValues;
using testing::ValidValues;

const std::string_view kDuns = kDunsLengthMessage;
constexpr const char* kDate = "1999-03-23-12:20:46";

using Change = std::function<void(RequestFormValues&)>;

// Sets values to the valid values after a change and builds them; the build's origins view them.
RequestBuild BuildChanged(RequestFormValues& values, const Change& change) {
    // Starting afresh from the valid values means that a case reports only what its own change
    // causes.
    values = ValidValues();
    change(values);
    return BuildRequest(values);
}

struct ReportCase {
    const char* name;
    Change change;
    std::string report;
};

// The report lines follow a fixed order: identifier lengths by kind, a start or end without its
// companion, the shapes of the two times, the search criteria, the requested data, the product and
// the credentials. Characters that cannot be sent come after all of these and have their own tests
// below.
TEST(BuildRequest, ReportsEveryProblemInRuleOrder) {
    const ReportCase cases[] = {
        {"Valid", [](auto&) {}, ""},
        {"StartState", [](auto& v) { v = StartValues(); },
         ReportLines({kNoSearchCriteriaMessage, kNothingRequestedMessage})},
        {"DunsAndCage", [](auto& v) { v.varCAGE = "1ABC2"; }, ReportLines({kOneKindOnlyMessage})},
        {"AllFourKinds",
         [](auto& v) {
             // With the DUNS of the valid values all four kinds are filled, yet the message comes
             // once, not once for each extra kind.
             v.varCAGE = "1ABC2";
             v.varSSN = "123456789";
             v.varTIN = "12";
         },
         ReportLines({kOneKindOnlyMessage})},
        {"EmptyDunsItemAndCage",
         [](auto& v) {
             // A lone line break is one empty item. It is reported for its length and still counts
             // as a filled kind, so the CAGE beside it breaks the one-kind rule too.
             v.varDUNS = "\r\n";
             v.varCAGE = "1ABC2";
         },
         ReportLines({kDuns, kOneKindOnlyMessage})},
        {"StartAndEndOnly",
         [](auto& v) {
             // A start and an end together are a sufficient search without any identifier.
             v.varDUNS.clear();
             v.varStartDateTime = kDate;
             v.varEndDateTime = kDate;
         },
         ""},
        {"EndAlone",
         [](auto& v) {
             // An end alone is not a search criterion, so it brings its own message and the one
             // for missing criteria.
             v = StartValues();
             v.varEndDateTime = kDate;
         },
         ReportLines(
             {kEndWithoutStartMessage, kNoSearchCriteriaMessage, kNothingRequestedMessage})},
        {"StartAloneWithTick",
         [](auto& v) {
             // Unlike an end alone, a start alone brings only its companion message and not the
             // one for missing criteria.
             v.varDUNS.clear();
             v.varStartDateTime = kDate;
         },
         ReportLines({kStartWithoutCompanionMessage})},
        {"StartWithEmptyDunsItem",
         [](auto& v) {
             // Even an item of the wrong length is companion enough for a start, so only the
             // length is reported.
             v.varDUNS = "\r\n";
             v.varStartDateTime = kDate;
         },
         ReportLines({kDuns})},
        {"LowerCaseProduct", [](auto& v) { v.varProductRequest = "masterxml"; }, ""},
        {"EmptyProduct", [](auto& v) { v.varProductRequest.clear(); },
         ReportLines({kWrongProductMessage})},
        {"ProductWithBlank", [](auto& v) { v.varProductRequest = "MASTERXML "; },
         ReportLines({kWrongProductMessage})},
        {"BlankUserId", [](auto& v) { v.varUserID = " "; }, ""},
        {"NoCredentials",
         [](auto& v) {
             v.varUserID.clear();
             v.varPassword.clear();
         },
         ReportLines({kMissingCredentialsMessage})},
        {"GrayedCountsAsRequested",
         [](auto& v) {
             // Box 0 is the only one ticked in the valid values, so without the grayed box nothing
             // would be requested.
             v.varRequestedData[0] = kUnticked;
             v.varRequestedData[5] = kGrayed;
         },
         ""},
        {"FourLines",
         [](auto& v) {
             v.varDUNS = "1234\r\n12345";
             v.varEndDateTime = kDate;
             v.varPassword.clear();
         },
         ReportLines({kDuns, kDuns, kEndWithoutStartMessage, kMissingCredentialsMessage})},
        {"EveryRule",
         [](auto& v) {
             // Breaks as many rules at once as can go together. Because both times are set,
             // neither companion message appears, and because identifiers are present, the one for
             // missing criteria cannot appear either.
             v = RequestFormValues{};
             v.varDUNS = "1";
             v.varCAGE = "2";
             v.varSSN = "3";
             v.varTIN = std::string(31, 'T');
             v.varStartDateTime = "x";
             v.varEndDateTime = "y";
         },
         ReportLines({kDuns, kCageLengthMessage, kSsnLengthMessage, kTinLengthMessage,
                      kStartShapeMessage, kEndShapeMessage, kOneKindOnlyMessage,
                      kNothingRequestedMessage, kWrongProductMessage, kMissingCredentialsMessage})},
    };
    for (const ReportCase& c : cases) {
        // Declared outside the helper so that the values outlive the build, whose origins view
        // them.
        RequestFormValues values;
        const RequestBuild build = BuildChanged(values, c.change);
        EXPECT_EQ(build.varERRORMsg, c.report) << c.name;
        EXPECT_EQ(build.origins.size(), ReportLineCount(build.varERRORMsg)) << c.name;
        // There is a document exactly when the report is empty.
        EXPECT_EQ(build.requestText.empty(), !c.report.empty()) << c.name;
    }
}

// A field can appear twice, once for its own rule and once for its characters. The character lines
// come last, one for each field, in the order UserID, Password, ProductRequest, StartDateTime,
// TaxpayerIdentificationNumber, which is not the order of the assignments below.
TEST(BuildRequest, ReportsCharactersThatXmlCannotCarryPerFieldInRecordOrder) {
    RequestFormValues values = ValidValues();
    values.varTIN = std::string("12\x01", 3);
    values.varUserID = "bad\x1b";
    values.varPassword = "\xff";                         // not UTF-8
    // U+FFFE is well-formed UTF-8 but is no XML character. It also makes the product name differ,
    // so this field gets two lines.
    values.varProductRequest = "MASTERXML\xef\xbf\xbe";  // U+FFFE
    // The explicit length keeps the NUL; without it the string would be empty and the start would
    // count as not given.
    values.varStartDateTime = std::string("\0", 1);
    values.varDUNS.clear();
    const RequestBuild build = BuildRequest(values);
    EXPECT_EQ(
        build.varERRORMsg,
        ReportLines({kStartShapeMessage, kWrongProductMessage,
                     UnsendableCharactersMessage("UserID"), UnsendableCharactersMessage("Password"),
                     UnsendableCharactersMessage("ProductRequest"),
                     UnsendableCharactersMessage("StartDateTime"),
                     UnsendableCharactersMessage("TaxpayerIdentificationNumber")}));
    EXPECT_EQ(build.origins.size(), ReportLineCount(build.varERRORMsg));
    EXPECT_EQ(UnsendableCharactersMessage("DUNS"),
              "**DUNS contains characters that cannot be sent in an XML request. Please correct "
              "and try again.");

    // Tab, LF, CR and any other valid character are fine.
    values = ValidValues();
    values.varUserID = "\tA\nB\rC é 日本 \xf0\x9f\x98\x80";
    EXPECT_EQ(BuildRequest(values).varERRORMsg, "");
}

// Found by fuzzing: a status that no list entry holds went into the document unchecked.
TEST(BuildRequest, ReportsAStatusThatXmlCannotCarry) {
    RequestFormValues values = ValidValues();
    // Length 7 takes in the NUL after the six letters. The status has no other rule here, so only
    // the character check reports it.
    values.varCurrentRegStatus = std::string("ACTIVE\0", 7);
    // This one character gives three lines: an end without a start, a wrong shape and a character
    // that cannot be sent.
    values.varEndDateTime = "\x01";
    const RequestBuild build = BuildRequest(values);
    EXPECT_EQ(build.varERRORMsg,
              ReportLines({kEndWithoutStartMessage, kEndShapeMessage,
                           UnsendableCharactersMessage("EndDateTime"),
                           UnsendableCharactersMessage("CurrentRegistrationStatus")}));
    EXPECT_EQ(build.origins.size(), ReportLineCount(build.varERRORMsg));
    EXPECT_EQ(build.requestText, "");
}

using Kind = ReportOrigin::Kind;
using S = ReportSubject;

// Expected origin of a line that concerns a field as a whole: only the subject is set, and the
// position, length and text keep their defaults.
ReportOrigin Whole(ReportSubject subject) {
    ReportOrigin origin;
    origin.subject = subject;
    return origin;
}

// Expected origin of an identifier of the wrong length. The length is counted in characters and
// passed separately, because the size of the text is in bytes: "Zoë" has length 3 but four bytes.
// The origin only views the text, so callers pass literals, which outlive it.
ReportOrigin Entry(ReportSubject subject, std::size_t line, std::size_t entryInLine,
                   std::size_t column, std::size_t length, std::string_view text) {
    ReportOrigin origin = Whole(subject);
    origin.kind = Kind::IdentifierLength;
    origin.line = line;
    origin.entryInLine = entryInLine;
    origin.column = column;
    origin.length = length;
    origin.text = text;
    return origin;
}

// Expected origin of a field's first character that cannot be sent. With invalidByte set,
// codePoint holds the value of a byte that is not valid UTF-8: "é\xff" gives column 2 and 0xFF.
ReportOrigin Character(ReportSubject subject, std::size_t line, std::size_t column,
                       std::uint32_t codePoint, bool invalidByte = false) {
    ReportOrigin origin = Whole(subject);
    origin.kind = Kind::UnsendableCharacter;
    origin.line = line;
    origin.column = column;
    origin.length = 1;
    origin.codePoint = codePoint;
    origin.invalidByte = invalidByte;
    return origin;
}

// Expected origin of a time of the wrong shape, which is always placed at the start of its field
// and covers all of it. The length is in characters, as for an entry.
ReportOrigin Shape(ReportSubject subject, std::string_view text, std::size_t characters) {
    ReportOrigin origin = Whole(subject);
    origin.kind = Kind::DateTimeShape;
    origin.line = 1;
    origin.column = 1;
    origin.length = characters;
    origin.text = text;
    return origin;
}

struct OriginCase {
    const char* name;
    Change change;
    std::vector<ReportOrigin> origins;
};

TEST(BuildRequest, SaysWhereEachReportLineComesFrom) {
    const OriginCase cases[] = {
        {"StartState",
         [](auto& v) { v = StartValues(); },
         {Whole(S::DUNS), Whole(S::RequestedData)}},
        {"BadDunsEntriesByLineAndPlace",
         [](auto& v) { v.varDUNS = "123456789\r\n12,123456789,12\r\n1234567\r\n 12\r\n"; },
         {Entry(S::DUNS, 2, 1, 1, 2, "12"), Entry(S::DUNS, 3, 0, 1, 7, "1234567"),
          Entry(S::DUNS, 4, 0, 1, 3, " 12")}},
        {"ColumnsCountCharacters",
         [](auto& v) { v.varDUNS = "Zoë,ÄÖ\r\n123456789,ab"; },
         {Entry(S::DUNS, 1, 1, 1, 3, "Zoë"), Entry(S::DUNS, 1, 2, 5, 2, "ÄÖ"),
          Entry(S::DUNS, 2, 2, 11, 2, "ab")}},
        {"LoneCrSeparatesWithinALine",
         [](auto& v) { v.varDUNS = "123456789\r12"; },
         {Entry(S::DUNS, 1, 2, 11, 2, "12")}},
        {"EmptyLine",
         [](auto& v) { v.varDUNS = "123456789\r\n\r\n987654321"; },
         {Entry(S::DUNS, 2, 0, 1, 0, "")}},
        {"LeadingComma",
         [](auto& v) { v.varDUNS = ",123456789"; },
         {Entry(S::DUNS, 1, 1, 1, 0, "")}},
        {"EachKindItsBox",
         [](auto& v) {
             // The last origin belongs to the one-kind rule, which points at the second kind that
             // has items. CAGE is the first here, so it names SSN, and TIN adds nothing more.
             v.varDUNS.clear();
             v.varCAGE = "1ABC2\r\nABC";
             v.varSSN = "12-34-5678";
             v.varTIN = "1\r\n" + std::string(31, 'T');
         },
         {Entry(S::CAGE, 2, 0, 1, 3, "ABC"), Entry(S::SSN, 1, 0, 1, 10, "12-34-5678"),
          Entry(S::TIN, 2, 0, 1, 31, std::string_view("TTTTTTTTTTTTTTTTTTTTTTTTTTTTTTT")),
          Whole(S::SSN)}},
        {"SecondKindWithItems",
         [](auto& v) {
             // SSN is now the first kind with items, so the rule points at TIN.
             v.varDUNS.clear();
             v.varSSN = "123456789";
             v.varTIN = "12";
         },
         {Whole(S::TIN)}},
        {"StartAloneOfWrongShape",
         [](auto& v) {
             // The last digit is an Arabic-Indic six: the text has the right 19 characters, but
             // only ASCII digits fit the shape. The missing companion comes first, and both lines
             // point at the start.
             v.varDUNS.clear();
             v.varStartDateTime = "1999-03-23-12:20:4٦";
         },
         {Whole(S::StartDateTime), Shape(S::StartDateTime, "1999-03-23-12:20:4٦", 19)}},
        {"EndAloneOfWrongShape",
         [](auto& v) {
             // The last origin stands for the missing search criteria, which point at the DUNS box
             // when no kind is filled.
             v.varDUNS.clear();
             v.varEndDateTime = "1999-03-23";
         },
         {Whole(S::EndDateTime), Shape(S::EndDateTime, "1999-03-23", 10), Whole(S::DUNS)}},
        {"Product", [](auto& v) { v.varProductRequest = "XML"; }, {Whole(S::ProductRequest)}},
        {"UserIdMissing", [](auto& v) { v.varUserID.clear(); }, {Whole(S::UserID)}},
        {"PasswordMissing", [](auto& v) { v.varPassword.clear(); }, {Whole(S::Password)}},
        {"BothMissing",
         [](auto& v) {
             // One message covers both credentials, so it has one origin, and the user ID comes
             // before the password.
             v.varUserID.clear();
             v.varPassword.clear();
         },
         {Whole(S::UserID)}},
        {"NothingRequested",
         [](auto& v) { v.varRequestedData[0] = kUnticked; },
         {Whole(S::RequestedData)}},
        {"UnsendableCharacters",
         [](auto& v) {
             v.varUserID = "ab\x07";
             v.varPassword = "é\xff";
             v.varProductRequest = "MASTERXML\xef\xbf\xbe";
             v.varCurrentRegStatus = std::string("ACTIVE\0", 7);
             v.varTIN = "\r\n\r\n12\xed\xa0\x80";
             v.varDUNS.clear();
         },
         {Whole(S::ProductRequest), Character(S::UserID, 1, 3, 0x07),
          Character(S::Password, 1, 2, 0xFF, true), Character(S::ProductRequest, 1, 10, 0xFFFE),
          Character(S::CurrentRegStatus, 1, 7, 0), Character(S::TIN, 3, 3, 0xED, true)}},
        // A single-line field counts a line break as two characters of its one line.
        {"SingleLineFieldHasOneLine",
         [](auto& v) {
             // The second entry is two characters long, so it is reported for its length and again
             // for the control character. The DUNS items also serve as the start's companion, so
             // no line for that appears.
             v.varDUNS = "123456789\r\n1\x1f";
             v.varStartDateTime = "ab\r\nc\x01";
         },
         {Entry(S::DUNS, 2, 0, 1, 2, "1\x1f"), Shape(S::StartDateTime, "ab\r\nc\x01", 6),
          Character(S::StartDateTime, 1, 6, 0x01), Character(S::DUNS, 2, 2, 0x1F)}},
    };
    for (const OriginCase& c : cases) {
        RequestFormValues values;
        const RequestBuild build = BuildChanged(values, c.change);
        // Compares whole origins in order, so a field that should have kept its default fails as
        // well.
        EXPECT_EQ(build.origins, c.origins) << c.name;
        EXPECT_EQ(build.origins.size(), ReportLineCount(build.varERRORMsg)) << c.name;
    }
}

// The entries' texts view the box, and many bad entries are placed in one pass.
TEST(BuildRequest, PlacesAHundredThousandBadEntries) {
    RequestFormValues values = ValidValues();
    values.varDUNS.clear();
    constexpr int kLines = 10'000;
    for (int line = 0; line < kLines; ++line) {
        for (int entry = 0; entry < 10; ++entry) {
            // Every number has eight digits, one too few for a DUNS, and no two are equal, so each
            // of them must be reported.
            values.varDUNS +=
                (entry == 0 ? "" : ",") + std::to_string(10'000'000 + line * 10 + entry);
        }
        values.varDUNS += "\r\n";
    }
    const RequestBuild build = BuildRequest(values);
    ASSERT_EQ(build.origins.size(), 100'000u);
    EXPECT_EQ(ReportLineCount(build.varERRORMsg), 100'000u);
    const ReportOrigin& last = build.origins.back();
    // Nine entries of eight digits and a comma fill 81 columns, so the tenth starts at column 82.
    // Its number is 10000000 + 9999 * 10 + 9.
    EXPECT_EQ(last, Entry(S::DUNS, kLines, 10, 82, 8, "10099999"));
    // The text must view the box itself and not a copy: the last entry's eight digits and the CR
    // LF are the final ten bytes.
    EXPECT_EQ(last.text.data(), values.varDUNS.data() + values.varDUNS.size() - 10);
}

TEST(CreateRequestXML, ShowsTheReportWithItsOrigins) {
    std::vector<std::string> reports;
    std::vector<std::vector<ReportOrigin>> origins;
    // Copies both arguments, so the checks can run after the call has returned.
    const ReportCallable record = [&](const std::string& report,
                                      const std::vector<ReportOrigin>& lines) {
        reports.push_back(report);
        origins.push_back(lines);
    };
    const RequestFormValues start = StartValues();
    // An empty return value goes together with one call of the callable, which gets the same
    // report that BuildRequest gives.
    EXPECT_EQ(CreateRequestXML(start, record), "");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], BuildRequest(start).varERRORMsg);
    EXPECT_EQ(origins[0], (std::vector<ReportOrigin>{Whole(S::DUNS), Whole(S::RequestedData)}));

    reports.clear();
    // Valid values give the document, and the callable must not be called at all.
    EXPECT_EQ(CreateRequestXML(ValidValues(), record), BuildRequest(ValidValues()).requestText);
    EXPECT_TRUE(reports.empty());
}

// Two problems must arrive in a single call as one text, not in a call for each line.
TEST(CreateRequestXML, ShowsTheWholeReportOnceAndReturnsNothing) {
    std::vector<std::string> shown;
    const auto record = [&shown](const std::string& message, const std::vector<ReportOrigin>&) {
        shown.push_back(message);
    };

    EXPECT_EQ(CreateRequestXML(StartValues(), record), "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], ReportLines({kNoSearchCriteriaMessage, kNothingRequestedMessage}));
    // The last line ends with CR LF too, so the report is a run of complete lines.
    EXPECT_EQ(shown[0].substr(shown[0].size() - 2), "\r\n");

    shown.clear();
    const std::string document = CreateRequestXML(ValidValues(), record);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(document, BuildRequest(ValidValues()).requestText);
    // Looks into the document itself, since the comparison above would also hold if both texts
    // were empty.
    EXPECT_NE(document.find("<DUNSValue>123456789</DUNSValue>"), std::string::npos);
}

}  // namespace
}  // namespace qevxml
