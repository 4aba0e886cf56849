#include "ui/response/record_table_model.h"

#include "ui/widgets/text_edge.h"

namespace qevxml {

RecordTableModel::RecordTableModel(const RecordTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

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
    return FromUtf8(table_.rows[static_cast<std::size_t>(index.row())]
                               [static_cast<std::size_t>(index.column())]);
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    return FromUtf8(table_.columns[static_cast<std::size_t>(section)]);
}

}  // namespace qevxml
