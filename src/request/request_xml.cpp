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

void AppendEscapedXml(std::string& out, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '&':
                out.append("&amp;");
                break;
            case '<':
                out.append("&lt;");
                break;
            case '>':
                out.append("&gt;");
                break;
            case '\r':
                out.append("&#13;");
                break;
            default:
                out.push_back(c);
        }
    }
}

class DocumentWriter {
  public:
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
    void Element(std::string_view name, std::string_view value) {
        Open(name);
        AppendEscapedXml(document_, value);
        Close(name);
    }
    std::string Take() { return std::move(document_); }

  private:
    std::string document_;
};

bool IsTicked(const RequestFormValues& values, const RequestedDataItem& item) {
    return values.varRequestedData[static_cast<std::size_t>(item.position - 1)] == kTicked;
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
        for (const std::string& item : items[kind]) {
            xml.Element(kIdentifierElements[kind].value, item);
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
