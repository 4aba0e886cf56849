#include "request_xml.h"

#include <array>
#include <cstddef>

namespace qevxml {

namespace {

struct IdentifierElements {
    std::string_view list;
    std::string_view value;
};

// In kIdentifierKinds order. The value elements of the two number kinds are short.
constexpr std::array<IdentifierElements, kIdentifierKinds.size()> kIdentifierElements = {{
    {"DUNS", "DUNSValue"},
    {"CAGE", "CAGEValue"},
    {"SocialSecurityNumber", "SSNValue"},
    {"TaxpayerIdentificationNumber", "TINValue"},
}};

std::string_view XmlEntity(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '\r':
            return "&#13;";
        default:
            return {};
    }
}

// Runs of plain characters go in whole: a value rarely holds anything to escape.
void AppendEscapedXml(std::string& out, std::string_view value) {
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::string_view entity = XmlEntity(value[i]);
        if (!entity.empty()) {
            out.append(value.substr(plainFrom, i - plainFrom));
            out.append(entity);
            plainFrom = i + 1;
        }
    }
    out.append(value.substr(plainFrom));
}

class DocumentWriter {
  public:
    void Reserve(std::size_t size) { document_.reserve(size); }
    void Raw(std::string_view text) { document_.append(text); }
    void Open(std::string_view name) {
        document_.push_back('<');
        document_.append(name);
        document_.push_back('>');
    }
    void Close(std::string_view name) {
        document_.append("</");
        document_.append(name);
        document_.push_back('>');
    }
    void Escaped(std::string_view value) { AppendEscapedXml(document_, value); }
    void Element(std::string_view name, std::string_view value) {
        Open(name);
        Escaped(value);
        Close(name);
    }
    std::string Take() { return std::move(document_); }

  private:
    std::string document_;
};

bool IsTicked(const RequestFormValues& values, const RequestedDataItem& item) {
    return values.varRequestedData[static_cast<std::size_t>(item.position - 1)] == kTicked;
}

// Enough for a document without escapes, so that a long list is written without regrowing.
std::size_t UnescapedSize(const RequestFormValues& values, const IdentifierItems& items) {
    constexpr std::size_t kFixedParts = 4096;  // declaration, tags, all 33 requested items
    std::size_t size = kFixedParts + values.varUserID.size() + values.varPassword.size() +
                       values.varProductRequest.size() + values.varStartDateTime.size() +
                       values.varEndDateTime.size() + values.varCurrentRegStatus.size();
    for (std::size_t kind = 0; kind < items.size(); ++kind) {
        const std::size_t tags = 2 * kIdentifierElements[kind].value.size() + 5;
        for (const std::string& item : items[kind]) {
            size += item.size() + tags;
        }
    }
    return size;
}

}  // namespace

std::string EscapeXmlText(std::string_view value) {
    std::string escaped;
    escaped.reserve(value.size());
    AppendEscapedXml(escaped, value);
    return escaped;
}

std::string FormatRequestXML(const RequestFormValues& values, const IdentifierItems& items) {
    DocumentWriter xml;
    xml.Reserve(UnescapedSize(values, items));
    xml.Raw(R"(<?xml version="1.0" encoding="UTF-8"?><QEVXMLRequest version="2.07">)");

    xml.Open("Identification");
    xml.Element("UserID", values.varUserID);
    xml.Element("Password", values.varPassword);
    xml.Element("ProductRequest", values.varProductRequest);
    xml.Close("Identification");

    xml.Open("QEVRecords");
    for (std::size_t kind = 0; kind < items.size(); ++kind) {
        if (items[kind].empty()) {
            continue;
        }
        xml.Open(kIdentifierElements[kind].list);
        // A list can hold many thousand items: its tags are put together once.
        const std::string_view name = kIdentifierElements[kind].value;
        const std::string openTag = "<" + std::string(name) + ">";
        const std::string closeTag = "</" + std::string(name) + ">";
        for (const std::string& item : items[kind]) {
            xml.Raw(openTag);
            xml.Escaped(item);
            xml.Raw(closeTag);
        }
        xml.Close(kIdentifierElements[kind].list);
    }
    if (!values.varStartDateTime.empty() || !values.varEndDateTime.empty()) {
        xml.Open("DateTime");
        if (!values.varStartDateTime.empty()) {
            xml.Element("StartDateTime", values.varStartDateTime);
        }
        if (!values.varEndDateTime.empty()) {
            xml.Element("EndDateTime", values.varEndDateTime);
        }
        xml.Close("DateTime");
    }
    if (!values.varCurrentRegStatus.empty()) {
        xml.Element("CurrentRegistrationStatus", values.varCurrentRegStatus);
    }
    xml.Close("QEVRecords");

    xml.Open("RequestedData");
    for (const RequestedDataGroupInfo& group : kRequestedDataGroups) {
        const std::span<const RequestedDataItem> groupItems = ItemsOfGroup(group.group);
        bool opened = false;
        const bool grouped = group.group != RequestedDataGroup::kNone;
        for (const RequestedDataItem& item : groupItems) {
            if (!IsTicked(values, item)) {
                continue;
            }
            if (grouped && !opened) {
                xml.Open(group.element);
                opened = true;
            }
            xml.Element(item.element, "Y");
        }
        if (opened) {
            xml.Close(group.element);
        }
    }
    xml.Close("RequestedData");
    xml.Close("QEVXMLRequest");
    return xml.Take();
}

}  // namespace qevxml
