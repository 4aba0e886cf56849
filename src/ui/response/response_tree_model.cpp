/*
 * Shows a ResponseTree, whose nodes lie in one vector, as a two-column item model. Each model
 * index carries its node's position in that vector, so Node finds the element directly and parent
 * follows the node's own link. Rows within a parent are worked out once, in the constructor, so
 * the tree must not change afterwards. Texts are shortened before they reach a cell or tooltip.
 */
#include "ui/response/response_tree_model.h"

#include <QString>

#include "ui/widgets/text_edge.h"

namespace qevxml {

namespace {

// A UTF-8 character takes at most four bytes.
constexpr std::size_t kShownBytes = static_cast<std::size_t>(kShownCharacters) * 4;

const QString kEllipsis = QStringLiteral("\u2026");

// Continuation bytes have the form 10xxxxxx; a character never starts with one.
bool IsContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// At most kShownCharacters, never half a surrogate pair, and "…" where it was cut.
QString Cut(QString text, bool cut) {
    if (text.size() > kShownCharacters) {
        qsizetype end = kShownCharacters;
        if (text[end - 1].isHighSurrogate()) {
            --end;
        }
        text.truncate(end);
        cut = true;
    }
    return cut ? text + kEllipsis : text;
}

}  // namespace

QString ShownText(std::string_view utf8) {
    const bool cut = utf8.size() > kShownBytes;
    if (cut) {
        std::size_t end = kShownBytes;
        // Steps back to the start of a character that straddles the limit. If a three-byte one
        // starts at byte 3999, byte 4000 is a continuation, so end becomes 3999 and the whole
        // character is left out.
        while (end > 0 && IsContinuationByte(utf8[end])) {
            --end;
        }
        utf8 = utf8.substr(0, end);
    }
    return Cut(FromUtf8(utf8), cut);
}

QString PlainToolTip(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // The paragraph tag makes Qt treat the tooltip as rich text, where the escapes show as plain
    // characters; pre-wrap keeps spaces and line breaks while long lines still wrap.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

// The root is no node's child and keeps the initial row 0. The stored rows let parent answer
// without searching the siblings.
ResponseTreeModel::ResponseTreeModel(const ResponseTree& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), rowInParent_(tree.nodes.size(), 0) {
    for (const ResponseNode& node : tree.nodes) {
        const auto children = tree.ChildrenOf(node);
        for (std::size_t i = 0; i < children.size(); ++i) {
            rowInParent_[static_cast<std::size_t>(children[i])] = static_cast<int>(i);
        }
    }
}

QModelIndex ResponseTreeModel::index(int row, int column, const QModelIndex& parent) const {
    // An invalid parent stands for the level above the root, whose only row is the root.
    if (!parent.isValid()) {
        return row == 0 && !tree_.nodes.empty() ? createIndex(row, column, quintptr{0})
                                                : QModelIndex();
    }
    const auto children = tree_.ChildrenOf(Node(parent));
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
    // Parents are given in column 0, the only column that has children.
    return createIndex(rowInParent_[static_cast<std::size_t>(parent)], 0,
                       static_cast<quintptr>(parent));
}

int ResponseTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return tree_.nodes.empty() ? 0 : 1;
    }
    return parent.column() == 0 ? static_cast<int>(Node(parent).childCount) : 0;
}

int ResponseTreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return 2;
}

QVariant ResponseTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const ResponseNode& node = Node(index);
    const QString shown = index.column() == 0 ? ShownText(tree_.NameOf(node)) : Value(node);
    return role == Qt::ToolTipRole ? PlainToolTip(shown) : shown;
}

// Built only as far as it is shown: an element may have a text of megabytes or thousands of
// attributes.
QString ResponseTreeModel::Value(const ResponseNode& node) const {
    QString value = ShownText(tree_.TextOf(node));
    // Stops once the value is over the limit, so at most one attribute more than needed is
    // decoded.
    for (const ResponseAttribute& attribute : tree_.AttributesOf(node)) {
        if (value.size() > kShownCharacters) {
            break;
        }
        value +=
            QStringLiteral("  @%1=%2")
                .arg(ShownText(tree_.NameOf(attribute)), ShownText(tree_.TextOf(attribute.value)));
    }
    // Without a text of its own, the value would start with the two spaces that precede the first
    // attribute.
    value = value.trimmed();
    return Cut(value, false);
}

QVariant ResponseTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    return section == 0 ? tr("Element") : tr("Value");
}

// index must be valid and from this model. An invalid one has the id 0 and would pass for the
// root, so callers test for it first.
const ResponseNode& ResponseTreeModel::Node(const QModelIndex& index) const {
    return tree_.nodes[static_cast<std::size_t>(index.internalId())];
}

}  // namespace qevxml
