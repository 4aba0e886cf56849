#include "request_xml.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "markup_escape.h"

namespace qevxml {

namespace {

constexpr std::string_view kHead =
    R"(<?xml version="1.0" encoding="UTF-8"?><QEVXMLRequest version="2.07">)";

// At most what the document holds besides the values and the items' own tags: the fixed
// elements' tags (well under 1 KB) and every requested-data element.
constexpr std::size_t kFixedPartBound = [] {
    std::size_t size = kHead.size() + 1024;
    for (const RequestedDataItem& item : RequestedDataCatalogue) {
        size += 2 * item.element.size() + 6;  // <E>Y</E>
    }
    for (const RequestedDataGroupInfo& group : kRequestedDataGroups) {
        size += 2 * group.element.size() + 5;
    }
    return size;
}();

// The document's size when nothing needs escaping, so that it is reserved once. Counted rather
// than bounded by the boxes' sizes: a few megabytes too many can take a long list's document
// past the size where the allocator hands out fresh pages, which costs more than the count.
std::size_t ReservedSize(const RequestFormValues& values, const IdentifierItems& items) {
    std::size_t size = kFixedPartBound;
    for (const SingleLineFieldInfo& info : kSingleLineFieldInfo) {
        size += (values.*info.field).size();
    }
    for (const IdentifierKindInfo& info : kIdentifierKindInfo) {
        const std::size_t tags = 2 * info.valueElement.size() + 5;
        for (const std::string_view item : items[static_cast<std::size_t>(info.kind)]) {
            size += tags + item.size();
        }
    }
    return size;
}

class XmlWriter {
  public:
    explicit XmlWriter(std::size_t reserve) { out_.reserve(reserve); }

    void Raw(std::string_view text) { out_.append(text); }
    void Open(std::string_view name) { out_.append("<").append(name).append(">"); }
    void Close(std::string_view name) { out_.append("</").append(name).append(">"); }
    void Escaped(std::string_view value) { AppendXmlText(out_, value); }
    void Element(std::string_view name, std::string_view value) {
        Open(name);
        Escaped(value);
        Close(name);
    }
    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
};

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of `"<" + std::string(name)`.
std::string Tag(std::string_view opening, std::string_view name) {
    std::string tag;
    tag.reserve(opening.size() + name.size() + 1);
    tag.append(opening).append(name).push_back('>');
    return tag;
}

void WriteIdentifierLists(XmlWriter& xml, const IdentifierItems& items) {
    for (std::size_t kind = 0; kind < items.size(); ++kind) {
        if (items[kind].empty()) {
            continue;
        }
        const IdentifierKindInfo& info = kIdentifierKindInfo[kind];
        xml.Open(info.listElement);
        // A list can hold a million items: their tags are put together once.
        const std::string openTag = Tag("<", info.valueElement);
        const std::string closeTag = Tag("</", info.valueElement);
        for (const std::string_view item : items[kind]) {
            xml.Raw(openTag);
            xml.Escaped(item);
            xml.Raw(closeTag);
        }
        xml.Close(info.listElement);
    }
}

// The single-line fields of one group in table order. Identification is written whole; a
// search criterion only when it holds text, and its group only around one that does.
void WriteFieldGroup(XmlWriter& xml, const RequestFormValues& values, std::string_view group) {
    const bool whole = group == kIdentificationElement;
    bool opened = false;
    for (const SingleLineFieldInfo& info : kSingleLineFieldInfo) {
        const std::string& value = values.*info.field;
        if (info.group != group || (!whole && value.empty())) {
            continue;
        }
        if (!opened && !group.empty()) {
            xml.Open(group);
        }
        opened = true;
        xml.Element(info.element, value);
    }
    if (opened && !group.empty()) {
        xml.Close(group);
    }
}

bool IsTicked(const RequestFormValues& values, const RequestedDataItem& item) {
    return values.varRequestedData[static_cast<std::size_t>(item.position - 1)] == kTicked;
}

void WriteRequestedData(XmlWriter& xml, const RequestFormValues& values) {
    xml.Open("RequestedData");
    for (const RequestedDataGroupInfo& group : kRequestedDataGroups) {
        const bool grouped = !group.element.empty();
        bool opened = false;
        for (const RequestedDataItem& item : ItemsOfGroup(group.group)) {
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

}  // namespace

std::string FormatRequestXML(const RequestFormValues& values, const IdentifierItems& items) {
    XmlWriter xml(ReservedSize(values, items));
    xml.Raw(kHead);

    WriteFieldGroup(xml, values, kIdentificationElement);

    xml.Open("QEVRecords");
    WriteIdentifierLists(xml, items);
    // The search criteria's groups in table order, each once.
    for (auto info = kSingleLineFieldInfo.begin(); info != kSingleLineFieldInfo.end(); ++info) {
        const auto sameGroup = [&](const SingleLineFieldInfo& earlier) {
            return earlier.group == info->group;
        };
        if (info->group != kIdentificationElement &&
            std::none_of(kSingleLineFieldInfo.begin(), info, sameGroup)) {
            WriteFieldGroup(xml, values, info->group);
        }
    }
    xml.Close("QEVRecords");

    WriteRequestedData(xml, values);
    xml.Close("QEVXMLRequest");
    return xml.Take();
}

}  // namespace qevxml
