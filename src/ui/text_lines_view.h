// A read-only view of long texts that lays out only the lines on screen, so that a report of a
// million lines opens at once. Its texts stand one below the other with a rule between them;
// each line wraps at the view's width, and the mouse selects within one text.
#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qevxml {

class TextLinesView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit TextLinesView(QWidget* parent = nullptr);
    ~TextLinesView() override;

    // Adds a text (UTF-8) below those already shown. Its lines end in CR LF or LF; a break at
    // the end starts no further line.
    void AddText(std::string text);

    // Removes every text.
    void Clear();

    // Formats (colours) for a line's text, asked for each line as it comes on screen.
    using LineFormatter = std::function<QList<QTextLayout::FormatRange>(const QString& line)>;
    void SetLineFormatter(LineFormatter formatter);

    // Selects the next (or previous) place of needle, ignoring case, after (before) the
    // selection or from the top (bottom), wrapping round once, and scrolls it into view.
    // False when needle occurs nowhere.
    bool Find(const QString& needle, bool backward);

    int TextCount() const { return static_cast<int>(texts_.size()); }
    const std::string& Text(int text) const { return texts_[static_cast<std::size_t>(text)].bytes; }
    int LineCount(int text) const;
    QString Line(int text, int line) const;

    // The lines on screen, top to bottom; a rule between texts shows as the empty text.
    QStringList VisibleLines();

    // The selection, its lines joined with line feeds; empty when nothing is selected.
    QString SelectedText() const;
    void SelectAll(int text);

    // The width the widest of the first lines needs, and the height that all lines need at a
    // width, counted no further than limit (for sizing the view to short texts).
    int WidestLine(int firstLines) const;
    int HeightAtWidth(int width, int limit) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct Piece {
        std::string bytes;
        std::vector<std::size_t> lineStarts;
        int firstRow;
    };
    // A row is one line of a text, or the rule between two texts.
    struct RowPlace {
        int text;  // -1 for a rule
        int line;
    };
    struct VisibleRow {
        int row;
        int top;
        int height;
        std::unique_ptr<QTextLayout> layout;  // none for a rule
    };
    struct Position {
        int row = -1;
        int column = 0;
        auto operator<=>(const Position&) const = default;
    };

    int RowCount() const;
    RowPlace PlaceOf(int row) const;
    QString RowText(int row) const;
    std::unique_ptr<QTextLayout> LayoutRow(int row, int width) const;
    int RowHeight(int row, int width) const;
    int TextWidth() const;
    void UpdateScrollRange();
    void UpdateVisibleRows();
    Position PositionAt(const QPoint& point);
    // The rows of the text that holds row.
    std::pair<int, int> RowsOfTextAt(int row) const;

    void ScrollToRow(int row);

    std::vector<Piece> texts_;
    LineFormatter formatter_;
    std::vector<VisibleRow> visible_;
    bool visibleStale_ = true;
    Position anchor_;
    Position cursor_;
};

}  // namespace qevxml
