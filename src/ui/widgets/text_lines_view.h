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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qevxml {

class TextLinesView : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit TextLinesView(QWidget* parent = nullptr);
    ~TextLinesView() override;

    // Adds a text (UTF-8) below those already shown, named for a screen reader. Its lines end in
    // CR LF or LF; a break at the end starts no further line.
    void AddText(std::string text, QString name = {});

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
    const QString& TextName(int text) const { return texts_[static_cast<std::size_t>(text)].name; }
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

    // Each text as a screen reader reads it: its lines joined by line feeds, counted in UTF-16
    // code units. Ranges are cut from the lines they cover, so no call builds the whole text:
    //   lines "ab", "c\u00E9"  -> CharacterCount 5, TextRange(1, 4) == "b\nc"
    // The line index behind the offsets is made on first use, in one pass over the text.
    qsizetype CharacterCount(int text) const;
    QString TextRange(int text, qsizetype start, qsizetype end) const;
    // The line that holds offset (the line feed after a line belongs to it), and where it starts.
    int LineAtOffset(int text, qsizetype offset) const;
    qsizetype LineOffset(int text, int line) const;

    // The selection and the cursor as offsets in a text; false, or -1, where they are in another.
    bool SelectionIn(int text, qsizetype* start, qsizetype* end) const;
    qsizetype CursorIn(int text) const;
    // Selects from anchor to cursor (an empty selection places the cursor) and scrolls the
    // cursor into view.
    void Select(int text, qsizetype anchor, qsizetype cursor);
    // Scrolls the line that holds offset into view, unless it is on screen already.
    void ScrollToOffset(int text, qsizetype offset);
    // Where a character is drawn, in the viewport's coordinates; empty when it is not on screen.
    QRect CharacterRect(int text, qsizetype offset);
    // Where the text's lines on screen stand, in the viewport's coordinates; empty when none is.
    QRect TextRect(int text);
    // The offset drawn at a point of the viewport; -1 where another text or no text is.
    qsizetype OffsetAt(int text, const QPoint& point);
    // The text that holds the cursor, or the first.
    int CurrentText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    struct Piece {
        std::string bytes;
        std::vector<std::size_t> lineStarts;
        int firstRow;
        QString name;
        // Where each line starts in UTF-16 units with line feeds between lines, and one entry
        // more; empty until a screen reader asks.
        mutable std::vector<qsizetype> lineOffsets;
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
    // A selection with its start before its end, whichever way it was made.
    struct Span {
        Position start;
        Position end;
    };

    const Piece& PieceAt(int text) const { return texts_[static_cast<std::size_t>(text)]; }
    std::string_view LineBytes(const Piece& piece, std::size_t line) const;
    const std::vector<qsizetype>& LineOffsets(int text) const;
    Position PositionOf(int text, qsizetype offset) const;
    qsizetype OffsetOf(int text, const Position& position) const;
    // Empty when nothing, or nothing but the cursor, is selected.
    std::optional<Span> OrderedSelection() const;
    // Tells a screen reader where the selection and the cursor are now.
    void AnnounceSelection();
    int RowCount() const;
    RowPlace PlaceOf(int row) const;
    QString RowText(int row) const;
    std::unique_ptr<QTextLayout> LayoutRow(int row, int width) const;
    int RowHeight(int row, int width) const;
    // A line's height at least: a rule, which has no layout, is one line high.
    int LayoutHeight(const QTextLayout* layout) const;
    int TextWidth() const;
    void UpdateScrollRange();
    void UpdateVisibleRows();
    // Not cut off by the viewport's bottom edge.
    bool FullyShown(const VisibleRow& row) const;
    // Whether the row is on screen, whole; lays out the rows on screen first.
    bool RowFullyShown(int row);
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
