// The records an answer repeats as a table model for the Table tab.
#pragma once

#include <QAbstractTableModel>

#include "send/response_document.h"

namespace qevxml {

// A row per record and a column per field, the table's column names as the headers and the
// rows numbered from 1. The table must outlive the model.
//   columns {"@id", "name"}, one record {7, Ann}  gives  header "@id" | "name", row 1: 7 | Ann
class RecordTableModel : public QAbstractTableModel {
  public:
    RecordTableModel(const RecordTable& table, QObject* parent);

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const RecordTable& table_;
};

}  // namespace qevxml
