#include <algorithm>
#include <limits>
#include <stop_token>

#include "send/response_document.h"

namespace qevxml {

namespace {

constexpr std::uint32_t kNoColumn = std::numeric_limits<std::uint32_t>::max();
// Often enough to stop soon, seldom enough to cost nothing.
constexpr std::size_t kStopCheckEvery = 4096;

struct Records {
    std::int32_t parent = -1;
    std::uint32_t name = 0;
};

// The parent and name with the most children of that name; parent -1 when no name repeats.
Records MostRepeated(const ResponseTree& tree, const std::stop_token& stop) {
    Records best;
    std::size_t bestCount = 1;
    std::vector<std::uint32_t> counts(tree.names.size(), 0);
    for (std::size_t parent = 0; parent < tree.nodes.size(); ++parent) {
        if (parent % kStopCheckEvery == 0 && stop.stop_requested()) {
            return {};
        }
        const auto children = tree.ChildrenOf(tree.nodes[parent]);
        if (children.size() <= bestCount) {
            continue;
        }
        for (const std::int32_t child : children) {
            const std::uint32_t name = tree.nodes[static_cast<std::size_t>(child)].name;
            if (const std::size_t count = ++counts[name]; count > bestCount) {
                bestCount = count;
                best = {static_cast<std::int32_t>(parent), name};
            }
        }
        // Only the names counted go back to zero: a parent of many names must not make every
        // later parent cost as much.
        for (const std::int32_t child : children) {
            counts[tree.nodes[static_cast<std::size_t>(child)].name] = 0;
        }
    }
    return best;
}

// Builds the table from the records' fields; a column per name, found by the name's number.
class TableBuilder {
  public:
    TableBuilder(const ResponseTree& tree, Records records)
        : tree_(tree),
          records_(records),
          fieldColumn_(tree.names.size(), kNoColumn),
          attributeColumn_(tree.names.size(), kNoColumn) {
        table_.recordName = tree.names[records.name];
    }

    void AddRecord(const ResponseNode& record) {
        row_.clear();
        for (const ResponseAttribute& attribute : tree_.AttributesOf(record)) {
            row_.push_back({Column(attributeColumn_, attribute.name, "@"),
                            Copy(tree_.TextOf(attribute.value))});
        }
        if (record.childCount == 0) {
            row_.push_back({Column(fieldColumn_, records_.name, ""), Copy(tree_.TextOf(record))});
        }
        for (const std::int32_t field : tree_.ChildrenOf(record)) {
            const ResponseNode& node = tree_.nodes[static_cast<std::size_t>(field)];
            row_.push_back({Column(fieldColumn_, node.name, ""), TextContent(node)});
        }
        std::stable_sort(row_.begin(), row_.end(), [](const RecordCell& a, const RecordCell& b) {
            return a.column < b.column;
        });
        RecordRow& row = table_.rows.emplace_back();
        row.firstCell = table_.cells.size();
        for (std::size_t i = 0; i < row_.size();) {
            std::size_t end = i + 1;
            while (end < row_.size() && row_[end].column == row_[i].column) {
                ++end;
            }
            table_.cells.push_back(end == i + 1 ? row_[i] : Joined(i, end));
            i = end;
        }
        row.cellCount = table_.cells.size() - row.firstCell;
    }

    RecordTable Take() { return std::move(table_); }

  private:
    std::uint32_t Column(std::vector<std::uint32_t>& columnOf, std::uint32_t name,
                         const char* prefix) {
        if (columnOf[name] == kNoColumn) {
            columnOf[name] = static_cast<std::uint32_t>(table_.columns.size());
            table_.columns.push_back(prefix + tree_.names[name]);
        }
        return columnOf[name];
    }

    TextSpan Copy(std::string_view text) {
        const TextSpan span{table_.text.size(), text.size()};
        table_.text += text;
        return span;
    }

    // A field named twice in one record keeps both values.
    RecordCell Joined(std::size_t begin, std::size_t end) {
        RecordCell cell{row_[begin].column, {table_.text.size(), 0}};
        for (std::size_t i = begin; i < end; ++i) {
            if (i > begin) {
                table_.text += "; ";
            }
            // Copied by offset: the text may move as it grows.
            table_.text.append(table_.text, row_[i].text.offset, row_[i].text.size);
        }
        cell.text.size = table_.text.size() - cell.text.offset;
        return cell;
    }

    // All of a node's text, its descendants' included in document order, joined by blanks.
    // Iterative: a response may nest deeper than the stack would hold.
    TextSpan TextContent(const ResponseNode& node) {
        const std::size_t start = table_.text.size();
        pending_.assign(1, &node);
        while (!pending_.empty()) {
            const ResponseNode* next = pending_.back();
            pending_.pop_back();
            if (next->text.size > 0) {
                if (table_.text.size() > start) {
                    table_.text += ' ';
                }
                table_.text += tree_.TextOf(*next);
            }
            const auto children = tree_.ChildrenOf(*next);
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                pending_.push_back(&tree_.nodes[static_cast<std::size_t>(*child)]);
            }
        }
        return {start, table_.text.size() - start};
    }

    const ResponseTree& tree_;
    Records records_;
    RecordTable table_;
    std::vector<std::uint32_t> fieldColumn_;
    std::vector<std::uint32_t> attributeColumn_;
    std::vector<RecordCell> row_;
    std::vector<const ResponseNode*> pending_;
};

void AppendCsvField(std::string& csv, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        csv += field;
        return;
    }
    csv += '"';
    for (const char character : field) {
        if (character == '"') {
            csv += '"';
        }
        csv += character;
    }
    csv += '"';
}

}  // namespace

std::string_view RecordTable::Cell(std::size_t row, std::size_t column) const {
    const auto cells = CellsOf(rows[row]);
    const auto found = std::lower_bound(
        cells.begin(), cells.end(), column,
        [](const RecordCell& cell, std::size_t wanted) { return cell.column < wanted; });
    return found != cells.end() && found->column == column ? TextOf(found->text)
                                                           : std::string_view();
}

RecordTable FindRecordTable(const ResponseTree& tree, std::stop_token stop) {
    const Records records = MostRepeated(tree, stop);
    if (records.parent < 0) {
        return {};
    }
    TableBuilder builder(tree, records);
    std::size_t seen = 0;
    for (const std::int32_t child :
         tree.ChildrenOf(tree.nodes[static_cast<std::size_t>(records.parent)])) {
        if (++seen % kStopCheckEvery == 0 && stop.stop_requested()) {
            return {};
        }
        const ResponseNode& record = tree.nodes[static_cast<std::size_t>(child)];
        if (record.name == records.name) {
            builder.AddRecord(record);
        }
    }
    return builder.Take();
}

std::string ToCsv(const RecordTable& table) {
    std::string csv;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0) {
            csv += ',';
        }
        AppendCsvField(csv, table.columns[i]);
    }
    csv += "\r\n";
    for (const RecordRow& row : table.rows) {
        const auto cells = table.CellsOf(row);
        auto cell = cells.begin();
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            if (column > 0) {
                csv += ',';
            }
            if (cell != cells.end() && cell->column == column) {
                AppendCsvField(csv, table.TextOf(cell->text));
                ++cell;
            }
        }
        csv += "\r\n";
    }
    return csv;
}

}  // namespace qevxml
