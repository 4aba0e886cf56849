/*
 * Turns one values record into either a finished XML document or a report of everything wrong with
 * it. BuildRequest parses the identifier boxes first, since later rules depend on which kinds hold
 * items, then runs the remaining rules without stopping at a failure. Report text and origins grow
 * in step, and the document is formatted only if the text is still empty at the end.
 */
#include "request_builder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

#include "date_time.h"
#include "identifier_list.h"
#include "internal/text_position.h"
#include "request_xml.h"
#include "text.h"

namespace qevxml {

namespace {

constexpr std::string_view kOnlyValidProduct = "MASTERXML";

// Where the field's first character that XML cannot carry stands, if it holds one.
std::optional<ReportOrigin> UnsendableOrigin(std::string_view text, ReportSubject subject,
                                             bool multiLine) {
    const auto found = FindUnsendableCharacter(text);
    if (!found) {
        return std::nullopt;
    }
    const internal::TextPosition at = internal::TextCursor(text, multiLine).At(found->offset);
    ReportOrigin origin = FieldOrigin(subject);
    origin.kind = ReportOrigin::Kind::UnsendableCharacter;
    origin.line = at.line;
    origin.column = at.column;
    origin.length = 1;
    origin.codePoint = found->codePoint;
    origin.invalidByte = found->invalidByte;
    return origin;
}

// Report lines and their origins always go in together.
void AddLine(RequestBuild& build, std::string_view message, const ReportOrigin& origin) {
    AppendReportLine(build.varERRORMsg, message);
    build.origins.push_back(origin);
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

    // Views into the values' own box texts, which outlive the build.
    IdentifierItems items;
    // Filled from the front in table order; only the first kindsWithItemsCount slots mean
    // anything.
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

    // An end date alone is no criterion, while any text in the start field, even a malformed one,
    // keeps this line out.
    if (kindsWithItemsCount == 0 && values.varStartDateTime.empty()) {
        AddLine(build, kNoSearchCriteriaMessage, FieldOrigin(ReportSubject::DUNS));
    }
    // Items in DUNS, SSN and TIN give one line, not two, and its origin is SSN.
    if (kindsWithItemsCount > 1) {
        // The user keeps the first kind and mends the next.
        AddLine(build, kOneKindOnlyMessage, FieldOrigin(kindsWithItems[1]));
    }
    if (std::all_of(values.varRequestedData.begin(), values.varRequestedData.end(),
                    [](CheckValue value) { return value == kUnticked; })) {
        AddLine(build, kNothingRequestedMessage, FieldOrigin(ReportSubject::RequestedData));
    }
    // Only the comparison ignores case: the document carries the product as the user typed it.
    if (AsciiUpper(values.varProductRequest) != kOnlyValidProduct) {
        AddLine(build, kWrongProductMessage, FieldOrigin(ReportSubject::ProductRequest));
    }
    // When both are empty, one line covers them and points at UserID.
    if (values.varUserID.empty() || values.varPassword.empty()) {
        AddLine(build, kMissingCredentialsMessage,
                FieldOrigin(values.varUserID.empty() ? ReportSubject::UserID
                                                     : ReportSubject::Password));
    }
    // The status list offers only its own entries, but the record can hold any text, and the
    // document must stay well-formed.
    for (const SingleLineFieldInfo& info : kSingleLineFieldInfo) {
        if (const auto origin = UnsendableOrigin(values.*info.field, info.subject, false)) {
            AddLine(build, UnsendableCharactersMessage(info.caption), *origin);
        }
    }
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        if (const auto origin = UnsendableOrigin(values.*info.field, info.subject, true)) {
            AddLine(build, UnsendableCharactersMessage(info.labelCaption), *origin);
        }
    }

    // Formatting must come after the character checks: escaping replaces only &, <, > and CR, and
    // would let other characters through unchanged.
    if (build.varERRORMsg.empty()) {
        build.requestText = FormatRequestXML(values, items);
    }
    return build;
}

std::string CreateRequestXML(const RequestFormValues& values, const ReportCallable& showReport) {
    RequestBuild build = BuildRequest(values);
    if (!build.varERRORMsg.empty()) {
        // Both arguments belong to the local build, so a callback that needs them after it returns
        // must copy them.
        showReport(build.varERRORMsg, build.origins);
        return {};
    }
    // A member of a local is not moved implicitly on return; without std::move a long document
    // would be copied.
    return std::move(build.requestText);
}

}  // namespace qevxml
