#include "request_xml.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "word_scan.h"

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

using word_scan::BytesEqualTo;
using word_scan::LoadWord;

std::uint64_t EntityBits(std::uint64_t word) {
    return BytesEqualTo(word, '&') | BytesEqualTo(word, '<') | BytesEqualTo(word, '>') |
           BytesEqualTo(word, '\r');
}

bool IsEntityByte(char c) {
    return c == '&' || c == '<' || c == '>' || c == '\r';
}

// The position of the first byte at or after `from` that is written as an entity, or the size.
std::size_t FindEntityByte(std::string_view value, std::size_t from) {
    if constexpr (word_scan::kAvailable) {
        for (; from + 8 <= value.size(); from += 8) {
            const std::uint64_t bits = EntityBits(LoadWord(&value[from]));
            if (bits != 0) {
                return from + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
            }
        }
    }
    for (; from < value.size(); ++from) {
        if (IsEntityByte(value[from])) {
            return from;
        }
    }
    return value.size();
}

std::size_t EscapedSize(std::string_view value) {
    std::size_t size = value.size();
    for (std::size_t i = FindEntityByte(value, 0); i < value.size();
         i = FindEntityByte(value, i + 1)) {
        size += XmlEntity(value[i]).size() - 1;
    }
    return size;
}

// Values rarely hold anything to escape, so the document is laid out twice by the same code:
// once to count its size as if nothing needed escaping (no value is read, only its size), once
// to write it into a string of that size. Only when a value turns out to hold an entity byte is
// the size counted exactly and the document written again.
class SizeCounter {
  public:
    explicit SizeCounter(bool exact) : exact_(exact) {}
    void Raw(std::string_view text) { size_ += text.size(); }
    void Escaped(std::string_view value) { size_ += exact_ ? EscapedSize(value) : value.size(); }
    std::size_t Size() const { return size_; }

  private:
    bool exact_;
    std::size_t size_ = 0;
};

class BufferWriter {
  public:
    BufferWriter(std::string& buffer, bool escaping) : out_(buffer.data()), escaping_(escaping) {}
    void Raw(std::string_view text) {
        std::memcpy(out_, text.data(), text.size());
        out_ += text.size();
    }
    void Escaped(std::string_view value) {
        std::size_t plainFrom = 0;
        std::size_t entity = FindEntityByte(value, 0);
        if (!escaping_ && entity < value.size()) {
            // The size counted leaves no room for entities: stop writing and say so.
            sawEntity_ = true;
        }
        if (sawEntity_) {
            return;
        }
        // Runs of plain characters go in whole.
        for (; entity < value.size(); entity = FindEntityByte(value, plainFrom)) {
            Raw(value.substr(plainFrom, entity - plainFrom));
            Raw(XmlEntity(value[entity]));
            plainFrom = entity + 1;
        }
        Raw(value.substr(plainFrom));
    }
    bool SawEntity() const { return sawEntity_; }

  private:
    char* out_;
    bool escaping_;
    bool sawEntity_ = false;
};

template <typename Sink>
class DocumentLayout {
  public:
    explicit DocumentLayout(Sink& sink) : sink_(sink) {}
    void Raw(std::string_view text) { sink_.Raw(text); }
    void Escaped(std::string_view value) { sink_.Escaped(value); }
    void Open(std::string_view name) {
        sink_.Raw("<");
        sink_.Raw(name);
        sink_.Raw(">");
    }
    void Close(std::string_view name) {
        sink_.Raw("</");
        sink_.Raw(name);
        sink_.Raw(">");
    }
    void Element(std::string_view name, std::string_view value) {
        Open(name);
        Escaped(value);
        Close(name);
    }

  private:
    Sink& sink_;
};

bool IsTicked(const RequestFormValues& values, const RequestedDataItem& item) {
    return values.varRequestedData[static_cast<std::size_t>(item.position - 1)] == kTicked;
}

template <typename Sink>
void LayOutIdentifierLists(DocumentLayout<Sink>& xml, const IdentifierItemViews& items) {
    for (std::size_t kind = 0; kind < items.size(); ++kind) {
        if (items[kind].empty()) {
            continue;
        }
        xml.Open(kIdentifierElements[kind].list);
        // A list can hold many thousand items: its tags are put together once.
        const std::string_view name = kIdentifierElements[kind].value;
        const std::string openTag = "<" + std::string(name) + ">";
        const std::string closeTag = "</" + std::string(name) + ">";
        for (const std::string_view item : items[kind]) {
            xml.Raw(openTag);
            xml.Escaped(item);
            xml.Raw(closeTag);
        }
        xml.Close(kIdentifierElements[kind].list);
    }
}

template <typename Sink>
void LayOutRequestedData(DocumentLayout<Sink>& xml, const RequestFormValues& values) {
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
}

template <typename Sink>
void LayOutDocument(Sink& sink, const RequestFormValues& values, const IdentifierItemViews& items) {
    DocumentLayout<Sink> xml(sink);
    xml.Raw(R"(<?xml version="1.0" encoding="UTF-8"?><QEVXMLRequest version="2.07">)");

    xml.Open("Identification");
    xml.Element("UserID", values.varUserID);
    xml.Element("Password", values.varPassword);
    xml.Element("ProductRequest", values.varProductRequest);
    xml.Close("Identification");

    xml.Open("QEVRecords");
    LayOutIdentifierLists(xml, items);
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

    LayOutRequestedData(xml, values);
    xml.Close("QEVXMLRequest");
}

}  // namespace

std::string EscapeXmlText(std::string_view value) {
    std::string escaped(EscapedSize(value), '\0');
    BufferWriter(escaped, true).Escaped(value);
    return escaped;
}

namespace {

// Filled once with zeros, then overwritten: C++20 has no way to size a string unfilled.
std::string LayOutIntoString(const RequestFormValues& values, const IdentifierItemViews& items,
                             bool escaping, bool& sawEntity) {
    SizeCounter counter(escaping);
    LayOutDocument(counter, values, items);
    std::string document(counter.Size(), '\0');
    BufferWriter writer(document, escaping);
    LayOutDocument(writer, values, items);
    sawEntity = writer.SawEntity();
    return document;
}

}  // namespace

std::string FormatRequestXML(const RequestFormValues& values, const IdentifierItemViews& items) {
    bool sawEntity = false;
    std::string document = LayOutIntoString(values, items, false, sawEntity);
    if (sawEntity) {
        document = LayOutIntoString(values, items, true, sawEntity);
    }
    return document;
}

std::string FormatRequestXML(const RequestFormValues& values, const IdentifierItems& items) {
    IdentifierItemViews views;
    for (std::size_t kind = 0; kind < items.size(); ++kind) {
        views[kind].assign(items[kind].begin(), items[kind].end());
    }
    return FormatRequestXML(values, views);
}

}  // namespace qevxml
