// Column widths and row heights for the records table, cheap however large the table.
#pragma once

class QTableView;

namespace qevxml {

// Each column as wide as its header or the widest of the first rows' texts, those cut to a
// few hundred characters and the width capped, and rows of one fixed height. Sizing to the
// contents would lay out whole values: one field of 10 MB froze the window for seconds.
void SizeTableToSample(QTableView& view);

// How many rows and how many characters of each cell the sizing reads, and the widest column.
inline constexpr int kSampledRows = 50;
inline constexpr int kSampledCharacters = 200;
inline constexpr int kWidestColumn = 480;

}  // namespace qevxml
