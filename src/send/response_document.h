// The service's answer read as XML: pretty-printed text, the element tree, the document a
// string-wrapping answer carries, and repeated records as a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace qevxml {

// A run of a text buffer that its owner keeps.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};

struct ResponseAttribute {
    std::uint32_t name = 0;  // into ResponseTree::names
    TextSpan value;          // into ResponseTree::text
};

// Small and fixed in size: an answer may hold millions of elements.
struct ResponseNode {
    std::uint32_t name = 0;  // into ResponseTree::names
    std::int32_t parent = -1;
    std::uint32_t firstChild = 0;  // into ResponseTree::children
    std::uint32_t childCount = 0;
    std::uint32_t firstAttribute = 0;  // into ResponseTree::attributes
    std::uint32_t attributeCount = 0;
    TextSpan text;  // its own character data, blank-only runs left out
};

struct ResponseTree {
    std::vector<std::string> names;
    std::vector<ResponseNode> nodes;            // nodes[0] is the root element, then document order
    std::vector<std::int32_t> children;         // each node's children in order, a run per node
    std::vector<ResponseAttribute> attributes;  // each node's in order, a run per node
    std::string text;                           // every text and attribute value, UTF-8

    const std::string& NameOf(const ResponseNode& node) const { return names[node.name]; }
    const std::string& NameOf(const ResponseAttribute& at) const { return names[at.name]; }
    std::string_view TextOf(TextSpan span) const {
        return std::string_view(text).substr(span.offset, span.size);
    }
    std::string_view TextOf(const ResponseNode& node) const { return TextOf(node.text); }
    std::span<const std::int32_t> ChildrenOf(const ResponseNode& node) const {
        return std::span(children).subspan(node.firstChild, node.childCount);
    }
    std::span<const ResponseAttribute> AttributesOf(const ResponseNode& node) const {
        return std::span(attributes).subspan(node.firstAttribute, node.attributeCount);
    }
};

struct ResponseXml {
    bool wellFormed = false;
    std::string error;   // why it is not XML, with line and column
    std::string pretty;  // one element or text per line, indented; lines end in LF
    ResponseTree tree;
};

struct ResponseDocument {
    ResponseXml shown;  // the inner document where the answer wraps one, else the answer
    bool wrapped = false;
    ResponseXml outer;  // the answer itself, where it wraps a document
};

// More attributes than this on one element make the answer not shown as XML: the reader's own
// duplicate check costs the square of their number.
constexpr std::size_t kMostAttributes = 1000;

// Never fails: a body that is not XML gives wellFormed false and the reason. A stop requested
// while it reads (its window closed) ends the reading soon, with wellFormed false and the error
// "reading stopped".
ResponseDocument ParseResponse(std::string_view body, std::stop_token stop = {});

struct RecordCell {
    std::uint32_t column = 0;
    TextSpan text;  // into RecordTable::text
};

struct RecordRow {
    std::size_t firstCell = 0;  // into RecordTable::cells
    std::size_t cellCount = 0;
};

// Rows hold only the cells their record has, so a table costs what its records hold, whatever
// the number of columns.
struct RecordTable {
    std::string recordName;
    std::vector<std::string> columns;
    std::vector<RecordRow> rows;
    std::vector<RecordCell> cells;  // row by row, each row's by ascending column
    std::string text;

    std::span<const RecordCell> CellsOf(const RecordRow& row) const {
        return std::span(cells).subspan(row.firstCell, row.cellCount);
    }
    std::string_view TextOf(TextSpan span) const {
        return std::string_view(text).substr(span.offset, span.size);
    }
    // Empty where the record has no such field.
    std::string_view Cell(std::size_t row, std::size_t column) const;
};

// The element whose parent holds the most children of its own name (at least two) as
// records: one row each, one column per attribute and per child field, in order of first
// appearance. Empty rows and columns when there are none, or when a stop is requested.
RecordTable FindRecordTable(const ResponseTree& tree, std::stop_token stop = {});

// RFC 4180: a header row, CR LF after every row, fields quoted where they hold a comma, a
// double quote or a line break, quotes doubled. UTF-8.
std::string ToCsv(const RecordTable& table);

}  // namespace qevxml
