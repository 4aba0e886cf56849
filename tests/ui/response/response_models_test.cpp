// The tree and table models show what the service sent as plain characters, and only the start
// of a long text.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTextDocument>

#include "send/response_document.h"
#include "ui/response/record_table_model.h"
#include "ui/response/response_tree_model.h"

namespace qevxml {
namespace {

// What a tooltip of that text draws, as Qt reads it: rich text where Qt takes it for such.
QString Drawn(const QVariant& toolTip) {
    const QString text = toolTip.toString();
    if (!Qt::mightBeRichText(text)) {
        return text;
    }
    QTextDocument document;
    // Rendering decodes entities and drops real tags, so the result equals the source characters
    // only if the tooltip had been escaped.
    document.setHtml(text);
    return document.toPlainText();
}

class ResponseModelsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // QGuiApplication keeps references to argc and argv, so they are static and live as long
        // as it does.
        static int argc = 1;
        static char name[] = "response_models_test";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
};

TEST_F(ResponseModelsTest, ToolTipsShowMarkupAsCharacters) {
    const ResponseDocument document = ParseResponse(
        "<r><x v='&lt;b&gt;bold&lt;/b&gt;'>&lt;img src=\"file:///dev/zero\"&gt;</x>"
        "<x>&lt;a href=\"http://h/\"&gt;link&lt;/a&gt;  two  blanks\nand a line</x></r>");
    ASSERT_TRUE(document.shown.wellFormed) << document.shown.error;
    const ResponseTreeModel tree(document.shown.tree, nullptr);
    const QModelIndex root = tree.index(0, 0, {});
    // Column 1 holds an element's text followed by its attributes, as the expected "@v=" shows.
    const QModelIndex first = tree.index(0, 1, root);
    EXPECT_EQ(Drawn(tree.data(first, Qt::ToolTipRole)),
              QStringLiteral("<img src=\"file:///dev/zero\">  @v=<b>bold</b>"));
    const RecordTable records = FindRecordTable(document.shown.tree);
    const RecordTableModel table(records, nullptr);
    // Column 0 is the v attribute and column 1 the element's text. The last case has double blanks
    // and a line break, which HTML would collapse if the tooltip did not preserve them.
    const struct {
        int row;
        int column;
        QString drawn;
    } cases[] = {
        {0, 0, QStringLiteral("<b>bold</b>")},
        {0, 1, QStringLiteral("<img src=\"file:///dev/zero\">")},
        {1, 1, QStringLiteral("<a href=\"http://h/\">link</a>  two  blanks\nand a line")},
    };
    for (const auto& c : cases) {
        const QModelIndex cell = table.index(c.row, c.column);
        EXPECT_EQ(Drawn(table.data(cell, Qt::ToolTipRole)), c.drawn) << c.drawn.toStdString();
        EXPECT_EQ(table.data(cell, Qt::DisplayRole).toString(), c.drawn);
    }
    // An empty cell asks for no tooltip at all.
    EXPECT_TRUE(table.data(table.index(1, 0), Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(ResponseModelsTest, LongTextsShowTheirStartAndStayWhole) {
    // 10 << 20 is 10,485,760 characters, far beyond what a cell shows.
    const std::string huge(10 << 20, 'z');
    const std::string body =
        "<r><x>" + huge + "</x><x a='" + huge + "'>\xc3\xab" + huge + "</x></r>";
    const ResponseDocument document = ParseResponse(body);
    ASSERT_TRUE(document.shown.wellFormed) << document.shown.error;
    const QString start = QString(kShownCharacters, u'z') + QStringLiteral("\u2026");
    const ResponseTreeModel tree(document.shown.tree, nullptr);
    const QModelIndex root = tree.index(0, 0, {});
    const RecordTable records = FindRecordTable(document.shown.tree);
    const RecordTableModel table(records, nullptr);
    // The text of the first x in the tree, the same text in the table, and the a attribute of the
    // second record: each begins with the run of z.
    const QModelIndex cells[] = {tree.index(0, 1, root), table.index(0, 0), table.index(1, 1)};
    for (const QModelIndex& cell : cells) {
        EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), start);
        EXPECT_EQ(Drawn(cell.data(Qt::ToolTipRole)), start);
    }
    const QString shown = tree.index(1, 1, root).data(Qt::DisplayRole).toString();
    // The extra one is the ellipsis. The leading accented letter takes two bytes but counts as one
    // character of the cut.
    EXPECT_EQ(shown.size(), kShownCharacters + 1);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u00ebzz")));
    // Cutting belongs to the models: the record table and the CSV made from it keep the whole
    // text.
    EXPECT_EQ(records.Cell(1, 0), "\xc3\xab" + huge);
    // The first record has no a attribute, so its row ends with a comma and an empty field.
    EXPECT_EQ(ToCsv(records), "x,@a\r\n" + huge + ",\r\n\xc3\xab" + huge + "," + huge + "\r\n");
}

}  // namespace
}  // namespace qevxml
