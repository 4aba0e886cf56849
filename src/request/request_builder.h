// The request builder: every rule, the error report, the document.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report_origin.h"
#include "request_values.h"

namespace qevxml {

// Shows one message to the user and returns when it has been closed.
using MessageBoxCallable = std::function<void(const std::string& message)>;

// Shows a report together with where each of its lines comes from (ReportOrigin, declared in
// report_origin.h: one per line, in the report's order) and returns when it has been closed.
using ReportCallable =
    std::function<void(const std::string& report, const std::vector<ReportOrigin>& origins)>;

inline constexpr std::string_view kNoSearchCriteriaMessage =
    "**You must include search criteria (DUNS, CAGE, TaxpayerIdentificationNumber, "
    "SocialSecurityNumber, or DateTime) for QEVRecords.";
inline constexpr std::string_view kOneKindOnlyMessage =
    "**You can only search by one type of criteria per transaction (DUNS, CAGE, "
    "TaxpayerIdentificationNumber, or SocialSecurityNumber).  DateTime is an exception, and can "
    "be used in combination with any of the forementioned search critiera to search a specific "
    "record to see if it has been updated since a specific date.";
inline constexpr std::string_view kNothingRequestedMessage =
    "**You must specify at least one piece of RequestedData to be returned from QEV.";
inline constexpr std::string_view kWrongProductMessage =
    "**The only valid ProductRequest is MASTERXML.  Please correct and try again.";
inline constexpr std::string_view kMissingCredentialsMessage =
    "**UserID and Password are required.  Please correct and try again.";

// "**UserID contains characters that cannot be sent in an XML request. ..." for the field name.
std::string UnsendableCharactersMessage(std::string_view fieldName);

struct RequestBuild {
    std::string requestText;  // empty exactly when varERRORMsg is not
    std::string varERRORMsg;  // one line per problem, each ending in CR LF
    // Exactly one per line of varERRORMsg, in the same order. Their texts view the values given
    // to BuildRequest.
    std::vector<ReportOrigin> origins;
};

// Applies every rule in order and either reports every problem or formats the document.
RequestBuild BuildRequest(const RequestFormValues& values);

// BuildRequest, then: a non-empty report is shown whole, once, with the origins of its lines,
// and the empty text is returned; otherwise the document is returned and nothing is shown.
std::string CreateRequestXML(const RequestFormValues& values, const ReportCallable& showReport);

}  // namespace qevxml
