// The element tree of an answer as an item model, laid out only as far as the view opens it.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <string_view>
#include <vector>

#include "send/response_document.h"

namespace qevxml {

// How much of a text from the service a cell shows; Save and CSV keep it whole.
constexpr qsizetype kShownCharacters = 1000;

// The start of a UTF-8 text for a cell: at most kShownCharacters, and "…" where it goes on.
// Only that start is decoded, so a field of megabytes costs no more than a short one.
QString ShownText(std::string_view utf8);

// A cell's text as a tooltip: escaped, so that markup from the service (an image, a link)
// shows as the characters it is. Empty for an empty text, which wants no tooltip.
QString PlainToolTip(const QString& text);

// One row per element under its parent, the root the single top row; two columns, the
// element's name and its value: its own text, then its attributes. The tree must outlive the
// model.
//   <a x="1">t<b/></a>  gives  a | "t  @x=1"  with one child row  b | ""
class ResponseTreeModel : public QAbstractItemModel {
  public:
    ResponseTreeModel(const ResponseTree& tree, QObject* parent);

    QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const ResponseNode& Node(const QModelIndex& index) const;
    QString Value(const ResponseNode& node) const;

    const ResponseTree& tree_;
    std::vector<int> rowInParent_;
};

}  // namespace qevxml
