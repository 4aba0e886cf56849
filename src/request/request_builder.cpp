#include "request_builder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "date_time.h"
#include "identifier_list.h"
#include "internal/text_position.h"
#include "request_xml.h"
#include "text.h"

namespace qevxml {

namespace {

constexpr std::string_view kOnlyValidProduct = "MASTERXML";

struct SentField {
    std::string_view name;  // in messages
    std::string RequestFormValues::*field;
    ReportSubject subject;
};

// The single-line fields whose text reaches the document, in record order; the identifier boxes
// follow them. The status list offers only its own entries, but the record can hold any text,
// and the document must stay well-formed.
constexpr std::array<SentField, 6> kSingleLineFields = {{
    {"UserID", &RequestFormValues::varUserID, ReportSubject::UserID},
    {"Password", &RequestFormValues::varPassword, ReportSubject::Password},
    {"ProductRequest", &RequestFormValues::varProductRequest, ReportSubject::ProductRequest},
    {"StartDateTime", &RequestFormValues::varStartDateTime, ReportSubject::StartDateTime},
    {"EndDateTime", &RequestFormValues::varEndDateTime, ReportSubject::EndDateTime},
    {"CurrentRegistrationStatus", &RequestFormValues::varCurrentRegStatus,
     ReportSubject::CurrentRegStatus},
}};

// Appends report lines with their origins, which always go together.
class ReportWriter {
  public:
    explicit ReportWriter(RequestBuild& build) : build_(build) {}

    void Add(std::string_view message, ReportSubject subject) {
        AppendReportLine(build_.varERRORMsg, message);
        build_.origins.emplace_back().subject = subject;
    }

    // The field's first character that XML cannot carry, if any, with its place.
    void CheckSendable(std::string_view name, std::string_view text, ReportSubject subject,
                       bool multiLine) {
        const auto found = FindUnsendableCharacter(text);
        if (!found) {
            return;
        }
        AppendReportLine(build_.varERRORMsg, UnsendableCharactersMessage(name));
        const internal::TextPosition at = internal::TextCursor(text, multiLine).At(found->offset);
        ReportOrigin& origin = build_.origins.emplace_back();
        origin.subject = subject;
        origin.kind = ReportOrigin::Kind::UnsendableCharacter;
        origin.line = at.line;
        origin.column = at.column;
        origin.length = 1;
        origin.codePoint = found->codePoint;
        origin.invalidByte = found->invalidByte;
    }

  private:
    RequestBuild& build_;
};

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
    ReportWriter report(build);

    // Views into the values' own box texts, which outlive the build.
    IdentifierItems items;
    std::array<ReportSubject, kIdentifierKinds.size()> kindsWithItems{};
    std::size_t kindsWithItemsCount = 0;
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        IdentifierViews& list = items[static_cast<std::size_t>(info.kind)];
        list =
            ParseIdentifierList(info.kind, values.*info.field, build.varERRORMsg, &build.origins);
        if (!list.empty()) {
            kindsWithItems[kindsWithItemsCount++] = info.subject;
        }
    }

    ApplyDateTimeRules(values.varStartDateTime, values.varEndDateTime, kindsWithItemsCount > 0,
                       build.varERRORMsg, &build.origins);

    if (kindsWithItemsCount == 0 && values.varStartDateTime.empty()) {
        report.Add(kNoSearchCriteriaMessage, ReportSubject::DUNS);
    }
    if (kindsWithItemsCount > 1) {
        // The user keeps the first kind and mends the next.
        report.Add(kOneKindOnlyMessage, kindsWithItems[1]);
    }
    if (std::all_of(values.varRequestedData.begin(), values.varRequestedData.end(),
                    [](CheckValue value) { return value == kUnticked; })) {
        report.Add(kNothingRequestedMessage, ReportSubject::RequestedData);
    }
    if (AsciiUpper(values.varProductRequest) != kOnlyValidProduct) {
        report.Add(kWrongProductMessage, ReportSubject::ProductRequest);
    }
    if (values.varUserID.empty() || values.varPassword.empty()) {
        report.Add(kMissingCredentialsMessage,
                   values.varUserID.empty() ? ReportSubject::UserID : ReportSubject::Password);
    }
    for (const SentField& sent : kSingleLineFields) {
        report.CheckSendable(sent.name, values.*sent.field, sent.subject, false);
    }
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        report.CheckSendable(info.labelCaption, values.*info.field, info.subject, true);
    }

    if (build.varERRORMsg.empty()) {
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
