#include "request/request_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "request/date_time.h"
#include "request/identifier_list.h"
#include "request_test_support.h"

namespace qevxml {
namespace {

using testing::ReportLines;
using testing::StartValues;
using testing::ValidValues;

const std::string_view kDuns = IdentifierLengthMessage(IdentifierKind::DUNS);
constexpr const char* kDate = "1999-03-23-12:20:46";

struct ReportCase {
    const char* name;
    std::function<void(RequestFormValues&)> change;
    std::string report;
};

TEST(BuildRequest, ReportsEveryProblemInRuleOrder) {
    const ReportCase cases[] = {
        {"Valid", [](auto&) {}, ""},
        {"StartState", [](auto& v) { v = StartValues(); },
         ReportLines({kNoSearchCriteriaMessage, kNothingRequestedMessage})},
        {"DunsAndCage", [](auto& v) { v.varCAGE = "1ABC2"; }, ReportLines({kOneKindOnlyMessage})},
        {"AllFourKinds",
         [](auto& v) {
             v.varCAGE = "1ABC2";
             v.varSSN = "123456789";
             v.varTIN = "12";
         },
         ReportLines({kOneKindOnlyMessage})},
        {"EmptyDunsItemAndCage",
         [](auto& v) {
             v.varDUNS = "\r\n";
             v.varCAGE = "1ABC2";
         },
         ReportLines({kDuns, kOneKindOnlyMessage})},
        {"StartAndEndOnly",
         [](auto& v) {
             v.varDUNS.clear();
             v.varStartDateTime = kDate;
             v.varEndDateTime = kDate;
         },
         ""},
        {"EndAlone",
         [](auto& v) {
             v = StartValues();
             v.varEndDateTime = kDate;
         },
         ReportLines(
             {kEndWithoutStartMessage, kNoSearchCriteriaMessage, kNothingRequestedMessage})},
        {"StartAloneWithTick",
         [](auto& v) {
             v.varDUNS.clear();
             v.varStartDateTime = kDate;
         },
         ReportLines({kStartWithoutCompanionMessage})},
        {"StartWithEmptyDunsItem",
         [](auto& v) {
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
             v = RequestFormValues{};
             v.varDUNS = "1";
             v.varCAGE = "2";
             v.varSSN = "3";
             v.varTIN = std::string(31, 'T');
             v.varStartDateTime = "x";
             v.varEndDateTime = "y";
         },
         ReportLines({kDuns, IdentifierLengthMessage(IdentifierKind::CAGE),
                      IdentifierLengthMessage(IdentifierKind::SSN),
                      IdentifierLengthMessage(IdentifierKind::TIN), kStartShapeMessage,
                      kEndShapeMessage, kOneKindOnlyMessage, kNothingRequestedMessage,
                      kWrongProductMessage, kMissingCredentialsMessage})},
    };
    for (const ReportCase& c : cases) {
        RequestFormValues values = ValidValues();
        c.change(values);
        const RequestBuild build = BuildRequest(values);
        EXPECT_EQ(build.varERRORMsg, c.report) << c.name;
        EXPECT_EQ(build.requestText.empty(), !c.report.empty()) << c.name;
    }
}

TEST(BuildRequest, ReportsCharactersThatXmlCannotCarryPerFieldInRecordOrder) {
    RequestFormValues values = ValidValues();
    values.varTIN = std::string("12\x01", 3);
    values.varUserID = "bad\x1b";
    values.varPassword = "\xff";                         // not UTF-8
    values.varProductRequest = "MASTERXML\xef\xbf\xbe";  // U+FFFE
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
    values.varCurrentRegStatus = std::string("ACTIVE\0", 7);
    values.varEndDateTime = "\x01";
    const RequestBuild build = BuildRequest(values);
    EXPECT_EQ(build.varERRORMsg,
              ReportLines({kEndWithoutStartMessage, kEndShapeMessage,
                           UnsendableCharactersMessage("EndDateTime"),
                           UnsendableCharactersMessage("CurrentRegistrationStatus")}));
    EXPECT_EQ(build.requestText, "");
}

TEST(CreateRequestXML, ShowsTheWholeReportOnceAndReturnsNothing) {
    std::vector<std::string> shown;
    const auto record = [&shown](const std::string& message) { shown.push_back(message); };

    EXPECT_EQ(CreateRequestXML(StartValues(), record), "");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], ReportLines({kNoSearchCriteriaMessage, kNothingRequestedMessage}));
    EXPECT_EQ(shown[0].substr(shown[0].size() - 2), "\r\n");

    shown.clear();
    const std::string document = CreateRequestXML(ValidValues(), record);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(document, BuildRequest(ValidValues()).requestText);
    EXPECT_NE(document.find("<DUNSValue>123456789</DUNSValue>"), std::string::npos);
}

}  // namespace
}  // namespace qevxml
