// CreateRequestXML on any values: either the empty text and a report of "**" lines, shown once,
// or a document that an XML parser accepts and that reads back as the values typed. The input
// holds, as texts of FieldReader, the ten text fields in record order and then the check values,
// one byte each ('0' is 0, '1' is 1, '2' is 2, other bytes other values).
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz_support.h"
#include "request/date_time.h"
#include "request/identifier_list.h"
#include "request/request_builder.h"

namespace qevxml::fuzz {
namespace {

// The order of this list is the order of the texts in a seed, so moving a field changes what
// existing seeds mean. Input that ends early leaves the remaining fields empty, because Next
// returns an empty text at the end.
RequestFormValues DecodeValues(const std::uint8_t* data, std::size_t size) {
    FieldReader reader(data, size);
    RequestFormValues values;
    for (std::string RequestFormValues::*field :
         {&RequestFormValues::varUserID, &RequestFormValues::varPassword,
          &RequestFormValues::varProductRequest, &RequestFormValues::varStartDateTime,
          &RequestFormValues::varEndDateTime, &RequestFormValues::varCurrentRegStatus,
          &RequestFormValues::varDUNS, &RequestFormValues::varCAGE, &RequestFormValues::varSSN,
          &RequestFormValues::varTIN}) {
        values.*field = reader.Next();
    }
    const std::string checks = reader.Next();
    // Stops at the shorter of the two: surplus bytes are ignored, and values without a byte keep
    // their default.
    for (std::size_t i = 0; i < checks.size() && i < values.varRequestedData.size(); ++i) {
        // Values outside 0 to 2 are wanted as well: 'A' is 65 and gives 65 - 48 = 17.
        values.varRequestedData[i] = static_cast<CheckValue>(checks[i] - '0');
    }
    return values;
}

// A document as a parser sees it: "<Name", ">Name" and text pieces, adjacent texts joined.
using Events = std::vector<std::string>;

// Collects events in the notation that ParsedEvents produces, so the two lists can be compared
// directly. It does not check nesting; the caller must pair each Open with a Close.
class ExpectedDocument {
  public:
    void Open(std::string_view name) { events_.push_back("<" + std::string(name)); }
    void Close(std::string_view name) { events_.push_back(">" + std::string(name)); }
    void Element(std::string_view name, std::string_view text) {
        Open(name);
        // A parser reports no characters for an empty element, so an empty text must not leave a
        // "=" event.
        if (!text.empty()) {
            events_.push_back("=" + std::string(text));
        }
        Close(name);
    }
    // Moves the list out, so it is the last call on the object.
    Events Take() { return std::move(events_); }

  private:
    Events events_;
};

// Spells out element names and order by itself instead of asking the request builder, so that a
// change there shows up as a difference. A deliberate change to the document's layout has to be
// made here too.
Events ExpectedEvents(const RequestFormValues& values, const IdentifierItems& items) {
    ExpectedDocument doc;
    doc.Open("QEVXMLRequest");
    doc.Open("Identification");
    doc.Element("UserID", values.varUserID);
    doc.Element("Password", values.varPassword);
    doc.Element("ProductRequest", values.varProductRequest);
    doc.Close("Identification");
    doc.Open("QEVRecords");
    // Both arrays are indexed by the numeric value of IdentifierKind, like "items", so their order
    // must follow that enumeration.
    constexpr std::string_view kLists[] = {"DUNS", "CAGE", "SocialSecurityNumber",
                                           "TaxpayerIdentificationNumber"};
    constexpr std::string_view kValues[] = {"DUNSValue", "CAGEValue", "SSNValue", "TINValue"};
    for (std::size_t kind = 0; kind < items.size(); ++kind) {
        // A kind without items leaves no trace, not even an empty list element.
        if (items[kind].empty()) {
            continue;
        }
        doc.Open(kLists[kind]);
        for (const std::string_view item : items[kind]) {
            doc.Element(kValues[kind], item);
        }
        doc.Close(kLists[kind]);
    }
    // The DateTime element appears once either date is typed, and holds only the dates that are
    // not empty.
    if (!values.varStartDateTime.empty() || !values.varEndDateTime.empty()) {
        doc.Open("DateTime");
        if (!values.varStartDateTime.empty()) {
            doc.Element("StartDateTime", values.varStartDateTime);
        }
        if (!values.varEndDateTime.empty()) {
            doc.Element("EndDateTime", values.varEndDateTime);
        }
        doc.Close("DateTime");
    }
    if (!values.varCurrentRegStatus.empty()) {
        doc.Element("CurrentRegistrationStatus", values.varCurrentRegStatus);
    }
    doc.Close("QEVRecords");
    doc.Open("RequestedData");
    for (const RequestedDataGroupInfo& group : kRequestedDataGroups) {
        bool opened = false;
        // The whole catalogue is scanned for each group, so groups follow the order of
        // kRequestedDataGroups, and items within a group follow the catalogue.
        for (const RequestedDataItem& item : RequestedDataCatalogue) {
            // Positions count from 1, so position 1 reads varRequestedData[0]. Only the value 1
            // requests an item; 0, 2 and other values leave it out.
            if (item.group != group.group ||
                values.varRequestedData[static_cast<std::size_t>(item.position - 1)] != 1) {
                continue;
            }
            // The group element is opened at its first requested item, so a group with none is
            // absent. For Ungrouped "opened" stays false, which leaves its items directly under
            // RequestedData and also skips the Close.
            if (!opened && group.group != RequestedDataGroup::Ungrouped) {
                doc.Open(group.element);
                opened = true;
            }
            doc.Element(item.element, "Y");
        }
        if (opened) {
            doc.Close(group.element);
        }
    }
    doc.Close("RequestedData");
    doc.Close("QEVXMLRequest");
    return doc.Take();
}

Events ParsedEvents(const std::string& document) {
    // fromRawData does not copy the bytes, so "document" must stay alive and unchanged while the
    // reader is in use.
    QXmlStreamReader reader(
        QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
    Events events;
    bool declared = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartDocument:
                // Version and encoding must both match, and no event may come before the
                // declaration; otherwise "declared" stays false and the check after the loop
                // fails.
                declared = reader.documentVersion() == u"1.0" &&
                           reader.documentEncoding() == u"UTF-8" && events.empty();
                break;
            case QXmlStreamReader::StartElement:
                // An empty event list marks the root element, which must have exactly one
                // attribute; other elements have none. The test has to come before the push below,
                // which ends that state.
                FUZZ_CHECK(reader.attributes().size() == (events.empty() ? 1 : 0),
                           "unexpected attributes");
                if (events.empty()) {
                    FUZZ_CHECK(reader.attributes().value(QStringLiteral("version")) == u"2.07",
                               "root version is not 2.07");
                }
                events.push_back("<" + reader.name().toString().toStdString());
                break;
            case QXmlStreamReader::EndElement:
                events.push_back(">" + reader.name().toString().toStdString());
                break;
            case QXmlStreamReader::Characters: {
                // Whitespace is kept like other text, so line breaks or indentation between
                // elements would show up as a difference from the expected events.
                const std::string text = reader.text().toString().toStdString();
                // The parser may deliver one text in pieces: "ab" and then "cd" become "=abcd".
                // Events begin with "<", ">" or "=", so front() has a character to read.
                if (!events.empty() && events.back().front() == '=') {
                    events.back() += text;
                } else {
                    events.push_back("=" + text);
                }
                break;
            }
            case QXmlStreamReader::EndDocument:
                break;
            default:
                FUZZ_CHECK(false, "comment, DTD, processing instruction or entity in document");
        }
    }
    if (reader.hasError()) {
        std::fprintf(stderr, "parser: %s at offset %lld\n",
                     reader.errorString().toStdString().c_str(),
                     static_cast<long long>(reader.characterOffset()));
    }
    FUZZ_CHECK(!reader.hasError(), "document not well-formed");
    FUZZ_CHECK(declared, "declaration missing or not first");
    return events;
}

void PrintEvents(const char* title, const Events& events) {
    std::fprintf(stderr, "%s:\n", title);
    // The brackets make spaces at the ends of a text visible.
    for (const std::string& e : events) {
        std::fprintf(stderr, "  [%s]\n", e.c_str());
    }
}

// The full set of lines a failed build may report. A message added to the request layer must be
// added here, or the first input that causes it fails the check.
std::unordered_set<std::string> KnownMessages() {
    std::unordered_set<std::string> known;
    for (const IdentifierKind kind : kIdentifierKinds) {
        known.emplace(kIdentifierKindInfo[static_cast<std::size_t>(kind)].lengthMessage);
    }
    for (const std::string_view message :
         {kStartWithoutCompanionMessage, kStartShapeMessage, kEndWithoutStartMessage,
          kEndShapeMessage, kNoSearchCriteriaMessage, kOneKindOnlyMessage, kNothingRequestedMessage,
          kWrongProductMessage, kMissingCredentialsMessage}) {
        known.emplace(message);
    }
    for (const std::string_view field : {"UserID", "Password", "ProductRequest", "StartDateTime",
                                         "EndDateTime", "CurrentRegistrationStatus", "DUNS", "CAGE",
                                         "SocialSecurityNumber", "TaxpayerIdentificationNumber"}) {
        known.insert(UnsendableCharactersMessage(field));
    }
    return known;
}

// Each report line's origin is of the kind its message says, about the field its message names.
void CheckOrigins(const RequestFormValues& values, const std::vector<std::string>& lines,
                  const std::vector<ReportOrigin>& origins) {
    // Lines and origins are matched by index below, so their numbers must agree first.
    FUZZ_CHECK(origins.size() == lines.size(), "not one origin per report line");
    using Kind = ReportOrigin::Kind;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ReportOrigin& origin = origins[i];
        // Field is the kind for messages that none of the tests below recognises.
        Kind expected = Kind::Field;
        for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
            if (lines[i] == info.lengthMessage) {
                expected = Kind::IdentifierLength;
                FUZZ_CHECK(origin.subject == info.subject, "length origin names another box");
                const std::string& box = values.*info.field;
                // Compares addresses: the origin's view must lie within the typed box in "values",
                // not in a copy of it.
                FUZZ_CHECK(origin.text.data() >= box.data() &&
                               origin.text.data() + origin.text.size() <= box.data() + box.size(),
                           "length origin text outside its box");
            }
            // Only the identifier boxes are in this table, so the subject is checked for them
            // alone. The search for the message's wording further down covers the other fields,
            // such as UserID.
            if (lines[i] == UnsendableCharactersMessage(info.labelCaption)) {
                expected = Kind::UnsendableCharacter;
                FUZZ_CHECK(origin.subject == info.subject, "character origin names another box");
            }
        }
        if (lines[i] == kStartShapeMessage || lines[i] == kEndShapeMessage) {
            expected = Kind::DateTimeShape;
            // One branch serves both messages; "start" picks the field whose whole text the origin
            // must hold.
            const bool start = lines[i] == kStartShapeMessage;
            FUZZ_CHECK(origin.text == (start ? values.varStartDateTime : values.varEndDateTime),
                       "shape origin is not the field's text");
            FUZZ_CHECK(origin.length == CodePoints(origin.text), "shape origin length");
        }
        if (lines[i].find(" contains characters that cannot be sent") != std::string::npos) {
            expected = Kind::UnsendableCharacter;
            FUZZ_CHECK(origin.length == 1 && origin.line >= 1 && origin.column >= 1,
                       "character origin without a place");
        }
        // The report line is passed as the description, so a failure shows which message had the
        // wrong kind.
        FUZZ_CHECK(origin.kind == expected, lines[i].c_str());
    }
}

}  // namespace
}  // namespace qevxml::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qevxml;
    using namespace qevxml::fuzz;
    // Built on the first input and kept, since the messages do not depend on the input.
    static const std::unordered_set<std::string> known = KnownMessages();
    // Must outlive the origins and items below, which hold views into its strings.
    const RequestFormValues values = DecodeValues(data, size);

    std::vector<std::string> shown;
    std::vector<ReportOrigin> origins;
    const std::string request = CreateRequestXML(
        values, [&](const std::string& report, const std::vector<ReportOrigin>& lines) {
            // Reports are collected, not just counted, so that one check covers both a missing and
            // a repeated call.
            shown.push_back(report);
            origins = lines;
        });

    // The empty text is the sign of a failed build. Its report is checked for form, then for known
    // messages, and last for the origins.
    if (request.empty()) {
        FUZZ_CHECK(shown.size() == 1, "a failed build must show its report exactly once");
        const std::vector<std::string> lines = CheckedReportLines(shown.front());
        FUZZ_CHECK(!lines.empty(), "empty report for a failed build");
        for (const std::string& line : lines) {
            FUZZ_CHECK(known.contains(line), line.c_str());
        }
        CheckOrigins(values, lines, origins);
        return 0;
    }

    // In the other case the callback must not have run at all.
    FUZZ_CHECK(shown.empty(), "a message shown for a valid request");
    IdentifierItems items;
    std::string ignored;
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        // The boxes are split by the same parser the request layer offers, so this target tests
        // how items are written, not how they are split. The report is required by the call but
        // not used here.
        items[static_cast<std::size_t>(info.kind)] =
            ParseIdentifierList(info.kind, values.*info.field, ignored);
    }
    const Events expected = ExpectedEvents(values, items);
    const Events parsed = ParsedEvents(request);
    // FUZZ_CHECK prints only the condition before it aborts, so both lists are written out first.
    if (parsed != expected) {
        PrintEvents("expected", expected);
        PrintEvents("parsed", parsed);
    }
    FUZZ_CHECK(parsed == expected, "document does not read back as the values typed");
    return 0;
}
