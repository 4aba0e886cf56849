// FindRecordTable and ToCsv on any body: every row holds its cells once each by ascending
// column, and the CSV read back by the rules of RFC 4180 gives exactly the header and the cells.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "send/response_document.h"

namespace {

// A strict RFC 4180 reader: CR LF ends every record; quoted fields double their quotes.
std::vector<std::vector<std::string>> ReadCsv(std::string_view csv) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t at = 0;
    while (at < csv.size()) {
        // An opening quote counts only at the start of a field; inside the quotes, commas and line
        // breaks are plain content.
        if (csv[at] == '"') {
            ++at;
            for (;;) {
                FUZZ_CHECK(at < csv.size(), "quoted field ends");
                if (csv[at] == '"') {
                    // Two quotes stand for one and the field goes on, while a single one closes
                    // it: "a""b" reads as a"b. The bounds test comes first because the closing
                    // quote may be the last byte.
                    if (at + 1 < csv.size() && csv[at + 1] == '"') {
                        field += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                field += csv[at++];
            }
        } else {
            while (at < csv.size() && csv[at] != ',' && csv[at] != '\r') {
                FUZZ_CHECK(csv[at] != '"' && csv[at] != '\n', "bare quote or line feed");
                field += csv[at++];
            }
        }
        // Both kinds of field stop here on the byte after them, which must exist before it is read
        // below.
        FUZZ_CHECK(at < csv.size(), "record ends in CR LF");
        record.push_back(std::move(field));
        // A moved-from string has no guaranteed content, so it is cleared before the next field is
        // appended to it.
        field.clear();
        if (csv[at] == ',') {
            ++at;
            continue;
        }
        // Anything but a comma or CR LF after a closing quote fails here, as does a CR on its own.
        FUZZ_CHECK(csv.substr(at, 2) == "\r\n", "CR LF after a record");
        at += 2;
        records.push_back(std::move(record));
        record.clear();
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const qevxml::RecordTable table =
        qevxml::FindRecordTable(qevxml::ParseResponse(body).shown.tree);
    if (table.rows.empty()) {
        FUZZ_CHECK(table.columns.empty(), "no columns without records");
        return 0;
    }
    FUZZ_CHECK(table.rows.size() >= 2, "records repeat");
    std::size_t cellsSeen = 0;
    for (const qevxml::RecordRow& row : table.rows) {
        // The running total makes the rows cover the cells without gap or overlap: rows of 2 and 3
        // cells must start at 0 and 2, and the total of 5 is compared with the cell count after
        // the loop.
        FUZZ_CHECK(row.firstCell == cellsSeen, "rows hold the cells in turn");
        cellsSeen += row.cellCount;
        const auto cells = table.CellsOf(row);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            FUZZ_CHECK(cells[i].column < table.columns.size(), "a cell in a column");
            // Strictly ascending columns rule out duplicates as well as disorder, yet let a row
            // skip columns.
            FUZZ_CHECK(i == 0 || cells[i - 1].column < cells[i].column, "cells by column, once");
            FUZZ_CHECK(cells[i].text.offset + cells[i].text.size <= table.text.size(),
                       "a cell's text in the table");
        }
    }
    FUZZ_CHECK(cellsSeen == table.cells.size(), "every cell in a row");
    const std::vector<std::vector<std::string>> read = ReadCsv(qevxml::ToCsv(table));
    // This comes before the indexing below, which relies on read[0] and read[i + 1] existing.
    FUZZ_CHECK(read.size() == table.rows.size() + 1, "a header and a record per row");
    FUZZ_CHECK(read[0] == table.columns, "the header is the columns");
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        // A row may have fewer cells than there are columns, but its record must still be full
        // width: cells in columns 0 and 2 of three still need three fields.
        FUZZ_CHECK(read[i + 1].size() == table.columns.size(), "a field per column");
        for (std::size_t column = 0; column < table.columns.size(); ++column) {
            FUZZ_CHECK(read[i + 1][column] == table.Cell(i, column), "the record is the row");
        }
    }
    return 0;
}
