// The service's answer read as XML: pretty-printed text, the element tree, the document a
// string-wrapping answer carries, and repeated records as a table.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qevxml {

struct ResponseNode {
    std::uint32_t name = 0;  // into ResponseTree::names
    std::int32_t parent = -1;
    std::vector<std::int32_t> children;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;  // its own character data, blank-only runs left out
};

struct ResponseTree {
    std::vector<std::string> names;
    std::vector<ResponseNode> nodes;  // nodes[0] is the root element
    const std::string& NameOf(const ResponseNode& node) const { return names[node.name]; }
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

// Never fails: a body that is not XML gives wellFormed false and the reason. A stop requested
// while it reads (its window closed) ends the reading soon, with wellFormed false and the error
// "reading stopped".
ResponseDocument ParseResponse(std::string_view body, std::stop_token stop = {});

struct RecordTable {
    std::string recordName;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;  // one cell per column
};

// The element whose parent holds the most children of its own name (at least two) as
// records: one row each, one column per attribute and per child field, in order of first
// appearance. Empty rows and columns when there are none.
RecordTable FindRecordTable(const ResponseTree& tree);

// RFC 4180: a header row, CR LF after every row, fields quoted where they hold a comma, a
// double quote or a line break, quotes doubled. UTF-8.
std::string ToCsv(const RecordTable& table);

}  // namespace qevxml
