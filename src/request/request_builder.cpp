#include "request_builder.h"

#include <algorithm>
#include <array>

#include "date_time.h"
#include "identifier_list.h"
#include "request_xml.h"
#include "text.h"

namespace qevxml {

namespace {

struct NamedField {
    std::string_view name;
    std::string RequestFormValues::*field;
};

// The fields whose text reaches the document, in record order. The status list offers only its
// own entries, but the record can hold any text, and the document must stay well-formed.
constexpr std::array<NamedField, 10> kSentFields = {{
    {"UserID", &RequestFormValues::varUserID},
    {"Password", &RequestFormValues::varPassword},
    {"ProductRequest", &RequestFormValues::varProductRequest},
    {"StartDateTime", &RequestFormValues::varStartDateTime},
    {"EndDateTime", &RequestFormValues::varEndDateTime},
    {"CurrentRegistrationStatus", &RequestFormValues::varCurrentRegStatus},
    {"DUNS", &RequestFormValues::varDUNS},
    {"CAGE", &RequestFormValues::varCAGE},
    {"SocialSecurityNumber", &RequestFormValues::varSSN},
    {"TaxpayerIdentificationNumber", &RequestFormValues::varTIN},
}};

}  // namespace

std::string UnsendableCharactersMessage(std::string_view fieldName) {
    std::string message = "**";
    message.append(fieldName);
    message.append(
        " contains characters that cannot be sent in an XML request. Please correct and try "
        "again.");
    return message;
}

RequestBuild BuildRequest(const RequestFormValues& values) {
    RequestBuild build;
    std::string& report = build.varERRORMsg;

    // Views into the values' own box texts, which outlive the build.
    IdentifierItemViews items;
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        items[static_cast<std::size_t>(info.kind)] =
            ParseIdentifierViews(info.kind, values.*info.field, report);
    }
    const auto kindsWithItems = static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](const auto& list) { return !list.empty(); }));

    ApplyDateTimeRules(values.varStartDateTime, values.varEndDateTime, kindsWithItems > 0, report);

    if (kindsWithItems == 0 && values.varStartDateTime.empty()) {
        AppendReportLine(report, kNoSearchCriteriaMessage);
    }
    if (kindsWithItems > 1) {
        AppendReportLine(report, kOneKindOnlyMessage);
    }
    if (std::all_of(values.varRequestedData.begin(), values.varRequestedData.end(),
                    [](CheckValue value) { return value == kUnticked; })) {
        AppendReportLine(report, kNothingRequestedMessage);
    }
    if (AsciiUpper(values.varProductRequest) != "MASTERXML") {
        AppendReportLine(report, kWrongProductMessage);
    }
    if (values.varUserID.empty() || values.varPassword.empty()) {
        AppendReportLine(report, kMissingCredentialsMessage);
    }
    for (const NamedField& sent : kSentFields) {
        if (!IsXmlCharacterData(values.*sent.field)) {
            AppendReportLine(report, UnsendableCharactersMessage(sent.name));
        }
    }

    if (report.empty()) {
        build.requestText = FormatRequestXML(values, items);
    }
    return build;
}

std::string CreateRequestXML(const RequestFormValues& values,
                             const MessageBoxCallable& showMessageBox) {
    RequestBuild build = BuildRequest(values);
    if (!build.varERRORMsg.empty()) {
        showMessageBox(build.varERRORMsg);
        return {};
    }
    return std::move(build.requestText);
}

}  // namespace qevxml
