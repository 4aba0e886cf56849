#include "ui/response/response_tree_model.h"

#include <QString>

#include "ui/widgets/text_edge.h"

namespace qevxml {

ResponseTreeModel::ResponseTreeModel(const ResponseTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), rowInParent_(tree.nodes.size(), 0) {
    for (const ResponseNode& node : tree.nodes) {
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            rowInParent_[static_cast<std::size_t>(node.children[i])] = static_cast<int>(i);
        }
    }
}

QModelIndex ResponseTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return row == 0 && !tree_.nodes.empty() ? createIndex(row, column, quintptr{0})
                                                : QModelIndex();
    }
    const auto& children = Node(parent).children;
    if (row < 0 || static_cast<std::size_t>(row) >= children.size()) {
        return {};
    }
    return createIndex(row, column, static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
}

QModelIndex ResponseTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) {
        return {};
    }
    const std::int32_t parent = Node(child).parent;
    if (parent < 0) {
        return {};
    }
    return createIndex(rowInParent_[static_cast<std::size_t>(parent)], 0,
                       static_cast<quintptr>(parent));
}

int ResponseTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return tree_.nodes.empty() ? 0 : 1;
    }
    return parent.column() == 0 ? static_cast<int>(Node(parent).children.size()) : 0;
}

int ResponseTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 2;
}

QVariant ResponseTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const ResponseNode& node = Node(index);
    if (index.column() == 0) {
        return FromUtf8(tree_.NameOf(node));
    }
    QString value = FromUtf8(node.text);
    for (const auto& [name, text] : node.attributes) {
        value += QStringLiteral("  @%1=%2").arg(FromUtf8(name), FromUtf8(text));
    }
    return value.trimmed();
}

QVariant ResponseTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == 0 ? tr("Element") : tr("Value");
}

const ResponseNode& ResponseTreeModel::Node(const QModelIndex& index) const {
    return tree_.nodes[static_cast<std::size_t>(index.internalId())];
}

}  // namespace qevxml
