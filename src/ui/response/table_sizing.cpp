/*
 * Sets one row height and a width for each column, measured in the view's font from the header and
 * a sample of cells; the view must have its model by then.
 */
#include "ui/response/table_sizing.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace qevxml {

void SizeTableToSample(QTableView& view) {
    const QAbstractItemModel* model = view.model();
    if (model == nullptr) {
        return;
    }
    const QFontMetrics metrics = view.fontMetrics();
    QHeaderView* rows = view.verticalHeader();
    // With fixed rows the header needs no cell's contents to know a height.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(metrics.height() + 8);

    // Room for the cell's margins on both sides and the grid line.
    const int padding =
        2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 8;
    const int headerPadding =
        padding + 2 * view.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &view);
    // A table of 3 rows is read whole; one without rows gets its widths from the headers alone.
    const int sampled = std::min(model->rowCount(), kSampledRows);
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString name = model->headerData(column, Qt::Horizontal, Qt::DisplayRole)
                                 .toString()
                                 .left(kSampledCharacters);
        // With padding 14 and headerPadding 22, a header of 60 pixels asks for 82 and a cell of 90
        // raises that to 104; a cell of 600 asks for 614 and is capped at 480.
        int width = metrics.horizontalAdvance(name) + headerPadding;
        for (int row = 0; row < sampled; ++row) {
            const QString text =
                model->index(row, column).data(Qt::DisplayRole).toString().left(kSampledCharacters);
            width = std::max(width, metrics.horizontalAdvance(text) + padding);
        }
        view.setColumnWidth(column, std::min(width, kWidestColumn));
    }
}

}  // namespace qevxml
