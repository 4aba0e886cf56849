#include "request_builder.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "date_time.h"
#include "identifier_list.h"
#include "internal/text_position.h"
#include "request_xml.h"
#include "text.h"

namespace qevxml {

namespace {

struct NamedField {
    std::string_view name;
    std::string RequestFormValues::*field;
    ReportSubject subject;
    bool multiLine;
};

// The fields whose text reaches the document, in record order. The status list offers only its
// own entries, but the record can hold any text, and the document must stay well-formed.
constexpr std::array<NamedField, 10> kSentFields = {{
    {"UserID", &RequestFormValues::varUserID, ReportSubject::UserID, false},
    {"Password", &RequestFormValues::varPassword, ReportSubject::Password, false},
    {"ProductRequest", &RequestFormValues::varProductRequest, ReportSubject::ProductRequest, false},
    {"StartDateTime", &RequestFormValues::varStartDateTime, ReportSubject::StartDateTime, false},
    {"EndDateTime", &RequestFormValues::varEndDateTime, ReportSubject::EndDateTime, false},
    {"CurrentRegistrationStatus", &RequestFormValues::varCurrentRegStatus,
     ReportSubject::CurrentRegStatus, false},
    {"DUNS", &RequestFormValues::varDUNS, ReportSubject::DUNS, true},
    {"CAGE", &RequestFormValues::varCAGE, ReportSubject::CAGE, true},
    {"SocialSecurityNumber", &RequestFormValues::varSSN, ReportSubject::SSN, true},
    {"TaxpayerIdentificationNumber", &RequestFormValues::varTIN, ReportSubject::TIN, true},
}};

ReportOrigin UnsendableOrigin(const NamedField& sent, std::string_view text,
                              const UnsendableCharacter& found) {
    const internal::TextPosition at = internal::TextCursor(text, sent.multiLine).At(found.offset);
    return {.subject = sent.subject,
            .kind = ReportOrigin::Kind::UnsendableCharacter,
            .line = at.line,
            .column = at.column,
            .length = 1,
            .codePoint = found.codePoint,
            .invalidByte = found.invalidByte};
}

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
    std::vector<ReportOrigin>& origins = build.origins;
    const auto add = [&](std::string_view message, ReportSubject subject) {
        AppendReportLine(report, message);
        origins.push_back({.subject = subject});
    };

    // Views into the values' own box texts, which outlive the build.
    IdentifierItemViews items;
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        items[static_cast<std::size_t>(info.kind)] =
            ParseIdentifierViews(info.kind, values.*info.field, report, &origins);
    }
    const auto kindsWithItems = static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](const auto& list) { return !list.empty(); }));

    ApplyDateTimeRules(values.varStartDateTime, values.varEndDateTime, kindsWithItems > 0, report,
                       &origins);

    if (kindsWithItems == 0 && values.varStartDateTime.empty()) {
        add(kNoSearchCriteriaMessage, ReportSubject::DUNS);
    }
    if (kindsWithItems > 1) {
        // The user keeps the first kind and mends the second.
        const auto second =
            std::find_if(std::next(std::find_if(items.begin(), items.end(),
                                                [](const auto& list) { return !list.empty(); })),
                         items.end(), [](const auto& list) { return !list.empty(); });
        add(kOneKindOnlyMessage,
            kIdentifierKindInfo[static_cast<std::size_t>(second - items.begin())].subject);
    }
    if (std::all_of(values.varRequestedData.begin(), values.varRequestedData.end(),
                    [](CheckValue value) { return value == kUnticked; })) {
        add(kNothingRequestedMessage, ReportSubject::RequestedData);
    }
    if (AsciiUpper(values.varProductRequest) != "MASTERXML") {
        add(kWrongProductMessage, ReportSubject::ProductRequest);
    }
    if (values.varUserID.empty() || values.varPassword.empty()) {
        add(kMissingCredentialsMessage,
            values.varUserID.empty() ? ReportSubject::UserID : ReportSubject::Password);
    }
    for (const NamedField& sent : kSentFields) {
        const std::string& text = values.*sent.field;
        if (const auto found = FindUnsendableCharacter(text)) {
            AppendReportLine(report, UnsendableCharactersMessage(sent.name));
            origins.push_back(UnsendableOrigin(sent, text, *found));
        }
    }

    if (report.empty()) {
        build.requestText = FormatRequestXML(values, items);
    }
    return build;
}

std::string CreateRequestXML(const RequestFormValues& values,
                             const MessageBoxCallable& showMessageBox) {
    return CreateRequestXML(
        values, [&showMessageBox](const std::string& report, const std::vector<ReportOrigin>&) {
            showMessageBox(report);
        });
}

std::string CreateRequestXML(const RequestFormValues& values, const ReportCallable& showReport) {
    RequestBuild build = BuildRequest(values);
    if (!build.varERRORMsg.empty()) {
        showReport(build.varERRORMsg, build.origins);
        return {};
    }
    return std::move(build.requestText);
}

}  // namespace qevxml
