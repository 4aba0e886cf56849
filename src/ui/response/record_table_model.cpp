/*
 * Presents a RecordTable to a view, read-only and without copying it. Each cell and header is read
 * from the table on request and shortened by ShownText, so long fields stay cheap to show.
 */
#include "ui/response/record_table_model.h"

#include "ui/response/response_tree_model.h"

namespace qevxml {

RecordTableModel::RecordTableModel(const RecordTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

// A flat table: cells have no children, so a valid parent has no rows or columns.
int RecordTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}

int RecordTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
}

QVariant RecordTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const QString shown = ShownText(table_.Cell(static_cast<std::size_t>(index.row()),
                                                static_cast<std::size_t>(index.column())));
    // The tooltip carries the same shortened text as the cell, escaped.
    return role == Qt::ToolTipRole ? PlainToolTip(shown) : shown;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    // section must be a column of the table; it isn't checked here.
    return ShownText(table_.columns[static_cast<std::size_t>(section)]);
}

}  // namespace qevxml
