/*
 * Keeps texts as UTF-8 bytes with an index of line starts, and shows them as one sequence of rows:
 * each line is a row, and a separator row stands between neighbouring texts. The scroll bar's
 * value is the row at the top. Scrolling, resizing or changing the contents just marks visible_ as
 * stale; painting, hit testing and the rectangle queries first call UpdateVisibleRows(), which
 * lays out the rows on screen again. The selection is the pair anchor_ and cursor_, in rows and
 * columns, while the accessible interface counts characters from a text's start; PositionOf() and
 * OffsetOf() convert between the two.
 */
#include "ui/widgets/text_lines_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "ui/widgets/text_edge.h"
#include "ui/widgets/text_lines_accessible.h"

namespace qevxml {

namespace {

// Space in pixels left and right of the text. Painting and CharacterRect() add it, PositionAt()
// subtracts it and TextWidth() takes off both sides, so these must stay in step or clicks land
// beside the drawn characters.
constexpr int kMargin = 4;

}  // namespace

// Rows are wrapped to the width of the view, so there is nothing to scroll to sideways and the
// horizontal bar stays off.
TextLinesView::TextLinesView(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallTextLinesAccessibility();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
}

TextLinesView::~TextLinesView() = default;

// Appends a text after one separator row, unless it is the first: texts of 3 and 2 lines take rows
// 0 to 2 and 4 to 5, with the separator at 3. Rows already there keep their numbers, so a
// selection stays valid. A line feed at the very end opens no further line: "a\nb\n" gives the
// starts 0 and 2, and an empty text has no lines at all.
void TextLinesView::AddText(std::string text, QString name) {
    Piece piece{std::move(text), {}, RowCount() + (texts_.empty() ? 0 : 1), std::move(name), {}};
    const std::string& bytes = piece.bytes;
    std::size_t start = 0;
    while (start < bytes.size()) {
        piece.lineStarts.push_back(start);
        const void* end = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
        if (end == nullptr) {
            break;
        }
        start = static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()) + 1;
    }
    texts_.push_back(std::move(piece));
    visibleStale_ = true;
    UpdateScrollRange();
    viewport()->update();
}

void TextLinesView::Clear() {
    texts_.clear();
    visible_.clear();
    // Both ends hold row numbers of the texts just dropped, so they must go with them.
    anchor_ = cursor_ = {};
    visibleStale_ = true;
    verticalScrollBar()->setValue(0);
    UpdateScrollRange();
    viewport()->update();
}

void TextLinesView::SetLineFormatter(LineFormatter formatter) {
    formatter_ = std::move(formatter);
    visibleStale_ = true;
    viewport()->update();
}

void TextLinesView::ScrollToRow(int row) {
    if (!RowFullyShown(row)) {
        // A few lines of context above the found one.
        verticalScrollBar()->setValue(std::max(0, row - 3));
    }
    visibleStale_ = true;
    // Needed even when nothing scrolled: Find() changes the selection just before it calls
    // ScrollToRow(), and the new highlight has to be painted.
    viewport()->update();
}

// Searches row by row, ignoring case, so a match never spans two lines. It starts next to the
// current selection, or at the first or last row without one, wraps around at the ends, and
// selects what it finds; that selection is where the next call goes on from. Without a match the
// selection stays as it was.
bool TextLinesView::Find(const QString& needle, bool backward) {
    const int rows = RowCount();
    if (needle.isEmpty() || rows == 0) {
        return false;
    }
    const std::optional<Span> selection = OrderedSelection();
    constexpr int kWholeLine = std::numeric_limits<int>::max();
    int row = selection ? (backward ? selection->start.row : selection->end.row)
                        : (backward ? rows - 1 : 0);
    // Forward: the first column a match may start at; backward: the last.
    int from = selection ? (backward ? selection->start.column - 1 : selection->end.column)
                         : (backward ? kWholeLine : 0);
    // Every row once, and the starting row again for what lies on its other side.
    for (int step = 0; step <= rows; ++step) {
        const QString line = RowText(row);
        qsizetype at = -1;
        if (backward) {
            // The last column where the needle still fits. It is negative when the line is shorter
            // than the needle, or when the selection starts at column 0 and from is -1; the row is
            // then skipped, since lastIndexOf() would count a negative position from the end.
            const qsizetype limit = std::min<qsizetype>(from, line.size() - needle.size());
            if (limit >= 0) {
                at = line.lastIndexOf(needle, limit, Qt::CaseInsensitive);
            }
        } else if (from <= line.size()) {
            at = line.indexOf(needle, from, Qt::CaseInsensitive);
        }
        if (at >= 0) {
            anchor_ = {row, static_cast<int>(at)};
            cursor_ = {row, static_cast<int>(at + needle.size())};
            ScrollToRow(row);
            return true;
        }
        row = backward ? (row + rows - 1) % rows : (row + 1) % rows;
        from = backward ? kWholeLine : 0;
    }
    return false;
}

int TextLinesView::LineCount(int text) const {
    return static_cast<int>(texts_[static_cast<std::size_t>(text)].lineStarts.size());
}

// Cuts a line out of the bytes without its line feed and without one carriage return before it, so
// "ab\r\n" gives "ab". The result points into piece.bytes and lives no longer than they do.
std::string_view TextLinesView::LineBytes(const Piece& piece, std::size_t line) const {
    const std::size_t start = piece.lineStarts[line];
    std::size_t end =
        line + 1 < piece.lineStarts.size() ? piece.lineStarts[line + 1] : piece.bytes.size();
    if (end > start && piece.bytes[end - 1] == '\n') {
        --end;
    }
    if (end > start && piece.bytes[end - 1] == '\r') {
        --end;
    }
    return std::string_view(piece.bytes).substr(start, end - start);
}

QString TextLinesView::Line(int text, int line) const {
    return FromUtf8(LineBytes(PieceAt(text), static_cast<std::size_t>(line)));
}

// Where each line starts, counted in QString characters with one line feed per line, plus a final
// entry one past the last line: "ab\ncd" gives 0, 3, 6. It is worked out at the first request and
// kept in the piece, so the first call reads the whole text. The reference is to that cache and
// must not be held across Clear().
const std::vector<qsizetype>& TextLinesView::LineOffsets(int text) const {
    const Piece& piece = PieceAt(text);
    if (!piece.lineOffsets.empty()) {
        return piece.lineOffsets;
    }
    std::vector<qsizetype>& offsets = piece.lineOffsets;
    offsets.reserve(piece.lineStarts.size() + 1);
    qsizetype offset = 0;
    for (std::size_t line = 0; line < piece.lineStarts.size(); ++line) {
        offsets.push_back(offset);
        const std::string_view bytes = LineBytes(piece, line);
        // Collects the bits of all bytes, so that its top bit tells whether any byte is beyond
        // ASCII. In ASCII a byte is a character; "é" takes two bytes but counts as one.
        unsigned char high = 0;
        for (const char byte : bytes) {
            high |= static_cast<unsigned char>(byte);
        }
        // Only a line beyond ASCII is decoded, so that its length is the one Line() shows.
        offset +=
            (high & 0x80) == 0 ? static_cast<qsizetype>(bytes.size()) : FromUtf8(bytes).size();
        ++offset;
    }
    offsets.push_back(offset);
    return offsets;
}

// The last entry of LineOffsets() counts a line feed after the last line too, which is not part of
// the text here: 6 - 1 = 5 for "ab\ncd". A text without lines has just the entry 0, hence the
// separate case.
qsizetype TextLinesView::CharacterCount(int text) const {
    return LineCount(text) == 0 ? 0 : LineOffsets(text).back() - 1;
}

int TextLinesView::LineAtOffset(int text, qsizetype offset) const {
    const std::vector<qsizetype>& offsets = LineOffsets(text);
    if (offsets.size() < 2) {
        return 0;
    }
    const auto after = std::upper_bound(offsets.begin(), offsets.end() - 1, offset);
    return std::max(0, static_cast<int>(after - offsets.begin()) - 1);
}

// line may also equal LineCount(text), which gives the final entry; PositionOf() relies on this
// for the last line.
qsizetype TextLinesView::LineOffset(int text, int line) const {
    return LineOffsets(text)[static_cast<std::size_t>(line)];
}

QString TextLinesView::TextRange(int text, qsizetype start, qsizetype end) const {
    start = std::max<qsizetype>(start, 0);
    // Besides limiting the result, this ends the loop below: end is now less than the final entry
    // of LineOffsets(), so line never runs past it.
    end = std::min(end, CharacterCount(text));
    QString range;
    if (start >= end) {
        return range;
    }
    const std::vector<qsizetype>& offsets = LineOffsets(text);
    for (int line = LineAtOffset(text, start); offsets[static_cast<std::size_t>(line)] < end;
         ++line) {
        const qsizetype lineStart = offsets[static_cast<std::size_t>(line)];
        const QString content = Line(text, line);
        const qsizetype from = std::max<qsizetype>(start - lineStart, 0);
        range +=
            QStringView(content).sliced(from, std::min(end - lineStart, content.size()) - from);
        if (end > lineStart + content.size()) {
            range += u'\n';
        }
    }
    return range;
}

// Needs a text with at least one line, as it reads the offset of the following line; callers check
// this first. The column is held between 0 and the line's length, so in "ab\ncd" offset 2 becomes
// column 2 of the first row, and 99 column 2 of the second.
TextLinesView::Position TextLinesView::PositionOf(int text, qsizetype offset) const {
    const int line = LineAtOffset(text, offset);
    const qsizetype column =
        std::clamp<qsizetype>(offset - LineOffset(text, line), 0,
                              LineOffset(text, line + 1) - 1 - LineOffset(text, line));
    return {PieceAt(text).firstRow + line, static_cast<int>(column)};
}

// Returns -1 for a position outside this text: in another text, on a separator, or with a negative
// row, which stands for no position.
qsizetype TextLinesView::OffsetOf(int text, const Position& position) const {
    const int line = position.row - PieceAt(text).firstRow;
    if (position.row < 0 || line < 0 || line >= LineCount(text)) {
        return -1;
    }
    return LineOffset(text, line) + position.column;
}

// Succeeds only when both ends lie in this text; otherwise start and end are left untouched.
bool TextLinesView::SelectionIn(int text, qsizetype* start, qsizetype* end) const {
    const std::optional<Span> selection = OrderedSelection();
    if (!selection) {
        return false;
    }
    const qsizetype first = OffsetOf(text, selection->start);
    const qsizetype last = OffsetOf(text, selection->end);
    if (first < 0 || last < 0) {
        return false;
    }
    *start = first;
    *end = last;
    return true;
}

// The anchor may lie after the cursor, as when dragging upwards; the span returned always runs
// forwards. A negative row or two equal ends, a mere cursor, count as no selection.
std::optional<TextLinesView::Span> TextLinesView::OrderedSelection() const {
    const Position start = std::min(anchor_, cursor_);
    const Position end = std::max(anchor_, cursor_);
    if (start.row < 0 || start == end) {
        return std::nullopt;
    }
    return Span{start, end};
}

qsizetype TextLinesView::CursorIn(int text) const {
    return OffsetOf(text, cursor_);
}

// Falls back to text 0 without a cursor, and also when there are no texts, so callers that go on
// to use the result check TextCount() first.
int TextLinesView::CurrentText() const {
    return cursor_.row >= 0 ? std::max(0, PlaceOf(cursor_.row).text) : 0;
}

void TextLinesView::Select(int text, qsizetype anchor, qsizetype cursor) {
    if (LineCount(text) == 0) {
        return;
    }
    // Both ends may equal the count, which is the place after the last character.
    const qsizetype count = CharacterCount(text);
    anchor_ = PositionOf(text, std::clamp<qsizetype>(anchor, 0, count));
    cursor_ = PositionOf(text, std::clamp<qsizetype>(cursor, 0, count));
    ScrollToOffset(text, std::clamp<qsizetype>(cursor, 0, count));
    viewport()->update();
    AnnounceSelection();
}

void TextLinesView::ScrollToOffset(int text, qsizetype offset) {
    if (LineCount(text) == 0) {
        return;
    }
    const int row = PositionOf(text, offset).row;
    if (!RowFullyShown(row)) {
        // Puts the row at the top, as far as the scroll bar's range allows, without the lines of
        // context ScrollToRow() leaves above.
        verticalScrollBar()->setValue(row);
    }
}

// The rectangle is in viewport coordinates, and empty for an offset outside the text or in a row
// not laid out on screen.
QRect TextLinesView::CharacterRect(int text, qsizetype offset) {
    if (offset < 0 || offset >= CharacterCount(text)) {
        return {};
    }
    const Position at = PositionOf(text, offset);
    UpdateVisibleRows();
    for (const VisibleRow& shown : visible_) {
        if (shown.row != at.row || shown.layout == nullptr) {
            continue;
        }
        const QString& content = shown.layout->text();
        const QTextLine line = shown.layout->lineForTextPosition(at.column);
        if (!line.isValid()) {
            // The line feed after the line's last character.
            return {};
        }
        const int left = static_cast<int>(line.cursorToX(at.column));
        const int right = at.column < content.size()
                              ? static_cast<int>(line.cursorToX(at.column + 1))
                              : left + fontMetrics().averageCharWidth();
        // In right-to-left text the next cursor place is to the left, so the smaller x is the left
        // edge. A character without a width of its own still gets one pixel, as a zero width would
        // make the rectangle empty.
        return QRect(kMargin + std::min(left, right), shown.top + static_cast<int>(line.y()),
                     std::max(1, std::abs(right - left)), static_cast<int>(line.height()));
    }
    return {};
}

QRect TextLinesView::TextRect(int text) {
    UpdateVisibleRows();
    QRect rect;
    for (const VisibleRow& shown : visible_) {
        if (PlaceOf(shown.row).text == text) {
            rect |= QRect(0, shown.top, viewport()->width(), shown.height);
        }
    }
    return rect & viewport()->rect();
}

qsizetype TextLinesView::OffsetAt(int text, const QPoint& point) {
    // PositionAt() moves a point outside to the nearest row, so such points have to be turned away
    // first.
    if (!viewport()->rect().contains(point)) {
        return -1;
    }
    return OffsetOf(text, PositionAt(point));
}

int TextLinesView::RowCount() const {
    if (texts_.empty()) {
        return 0;
    }
    const Piece& last = texts_.back();
    return last.firstRow + static_cast<int>(last.lineStarts.size());
}

// Goes from the last text to the first and gives text -1 for a separator. An empty text has the
// same firstRow as the separator after it: with texts of 3, 0 and 1 lines, row 4 is both. Coming
// from the end, the third text, with firstRow 5, claims row 4 as its separator before the empty
// one is reached. Rows from RowCount() on are not recognised as outside, so callers must stay
// below it.
TextLinesView::RowPlace TextLinesView::PlaceOf(int row) const {
    for (std::size_t i = texts_.size(); i-- > 0;) {
        if (row >= texts_[i].firstRow) {
            return {static_cast<int>(i), row - texts_[i].firstRow};
        }
        if (row == texts_[i].firstRow - 1) {
            return {-1, 0};
        }
    }
    return {-1, 0};
}

QString TextLinesView::RowText(int row) const {
    const RowPlace place = PlaceOf(row);
    return place.text < 0 ? QString() : Line(place.text, place.line);
}

std::pair<int, int> TextLinesView::RowsOfTextAt(int row) const {
    const RowPlace place = PlaceOf(row);
    if (place.text < 0) {
        // An empty range, its last row before its first, as a separator belongs to no text.
        return {row, row - 1};
    }
    const Piece& piece = texts_[static_cast<std::size_t>(place.text)];
    return {piece.firstRow, piece.firstRow + static_cast<int>(piece.lineStarts.size()) - 1};
}

int TextLinesView::TextWidth() const {
    return std::max(1, viewport()->width() - 2 * kMargin);
}

// Builds the wrapped lines of a row, stacked downwards from y = 0, for painting, measuring and hit
// testing alike. A separator has no layout; users of the result take null to mean one.
std::unique_ptr<QTextLayout> TextLinesView::LayoutRow(int row, int width) const {
    if (PlaceOf(row).text < 0) {
        return nullptr;
    }
    auto layout = std::make_unique<QTextLayout>(RowText(row), font());
    if (formatter_) {
        // Set before the lines are made, because a format such as bold can change the widths that
        // decide where they break.
        layout->setFormats(formatter_(layout->text()));
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

int TextLinesView::RowHeight(int row, int width) const {
    return LayoutHeight(LayoutRow(row, width).get());
}

int TextLinesView::LayoutHeight(const QTextLayout* layout) const {
    const int lineSpacing = fontMetrics().lineSpacing();
    if (layout == nullptr) {
        return lineSpacing;
    }
    // Rounded up to whole pixels so that a row does not overlap the next: 31.2 becomes 32. An
    // empty line still takes a full line's height.
    return std::max(lineSpacing, static_cast<int>(std::ceil(layout->boundingRect().height())));
}

// Measures up to firstLines lines of each text, unwrapped and in the view's own font; formats from
// the formatter are not taken into account. The margins are added because TextWidth() takes them
// off again.
int TextLinesView::WidestLine(int firstLines) const {
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (int text = 0; text < TextCount(); ++text) {
        const int lines = std::min(LineCount(text), firstLines);
        for (int line = 0; line < lines; ++line) {
            widest = std::max(widest, metrics.horizontalAdvance(Line(text, line)));
        }
    }
    return widest + 2 * kMargin + 1;
}

// Here width includes the margins. Stops laying out rows once the limit is passed and then returns
// limit + 1, meaning "more than limit": with rows of 30 and a limit of 100 it stops at 120 and
// returns 101.
int TextLinesView::HeightAtWidth(int width, int limit) const {
    int height = 0;
    for (int row = 0; row < RowCount() && height <= limit; ++row) {
        height += RowHeight(row, width - 2 * kMargin);
    }
    return std::min(height, limit + 1);
}

// The scroll bar counts rows; its end shows the last rows filling the view.
void TextLinesView::UpdateScrollRange() {
    // Adds up row heights from the end until the next one no longer fits, so only about a
    // screenful is laid out however long the texts are. With 10 rows of 30 pixels in a view of
    // 100, three fit and the range is 0 to 7; when all rows fit it is 0 to 0.
    const int available = viewport()->height();
    int height = 0;
    int top = RowCount();
    while (top > 0) {
        const int next = RowHeight(top - 1, TextWidth());
        if (height + next > available) {
            break;
        }
        height += next;
        --top;
    }
    verticalScrollBar()->setRange(0, top);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(std::max(1, available / fontMetrics().lineSpacing()));
}

// Lays out rows from the scroll bar's value down until the view is full, so the last one may be
// cut off at the bottom. It does nothing while visible_ is still current, which makes it cheap to
// call before each use.
void TextLinesView::UpdateVisibleRows() {
    if (!visibleStale_) {
        return;
    }
    visible_.clear();
    const int width = TextWidth();
    int top = 0;
    for (int row = verticalScrollBar()->value(); row < RowCount() && top < viewport()->height();
         ++row) {
        std::unique_ptr<QTextLayout> layout = LayoutRow(row, width);
        const int height = LayoutHeight(layout.get());
        visible_.push_back({row, top, height, std::move(layout)});
        top += height;
    }
    visibleStale_ = false;
}

bool TextLinesView::FullyShown(const VisibleRow& row) const {
    // The first visible row starts at 0, so only the bottom edge can be cut off. A row taller than
    // the view never counts as fully shown.
    return row.top + row.height <= viewport()->height();
}

bool TextLinesView::RowFullyShown(int row) {
    UpdateVisibleRows();
    return std::any_of(visible_.begin(), visible_.end(), [&](const VisibleRow& shown) {
        return shown.row == row && FullyShown(shown);
    });
}

void TextLinesView::paintEvent(QPaintEvent* /*event*/) {
    UpdateVisibleRows();
    QPainter painter(viewport());
    const std::optional<Span> selection = OrderedSelection();
    for (const VisibleRow& row : visible_) {
        if (row.layout == nullptr) {
            painter.setPen(palette().color(QPalette::Mid));
            const int y = row.top + row.height / 2;
            painter.drawLine(kMargin, y, viewport()->width() - kMargin, y);
            continue;
        }
        QList<QTextLayout::FormatRange> selections;
        if (selection && row.row >= selection->start.row && row.row <= selection->end.row) {
            // The selection covers the first row from its start column, the last row up to its end
            // column and the rows between them whole.
            const int start = row.row == selection->start.row ? selection->start.column : 0;
            const int end = row.row == selection->end.row
                                ? selection->end.column
                                : static_cast<int>(row.layout->text().size());
            QTextLayout::FormatRange range;
            range.start = start;
            range.length = end - start;
            range.format.setBackground(palette().brush(QPalette::Highlight));
            range.format.setForeground(palette().brush(QPalette::HighlightedText));
            selections.append(range);
        }
        painter.setPen(palette().color(QPalette::Text));
        row.layout->draw(&painter, QPointF(kMargin, row.top), selections);
    }
}

void TextLinesView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps the rows differently and a new height shows a different number of them, so
    // both the layouts and the scroll range are out of date.
    visibleStale_ = true;
    UpdateScrollRange();
}

void TextLinesView::scrollContentsBy(int /*dx*/, int /*dy*/) {
    // The bar counts rows of differing heights, so the pixels on screen cannot simply be shifted
    // by its step; the rows are laid out and painted again.
    visibleStale_ = true;
    viewport()->update();
}

// Finds the nearest position to a point: above the view the start of the first visible row, below
// the rows the end of the last one. The result may be on a separator, with column 0, or have no
// row when nothing is shown, so callers check for both.
TextLinesView::Position TextLinesView::PositionAt(const QPoint& point) {
    UpdateVisibleRows();
    if (visible_.empty()) {
        return {};
    }
    if (point.y() < 0) {
        return {visible_.front().row, 0};
    }
    for (const VisibleRow& row : visible_) {
        if (point.y() >= row.top + row.height) {
            continue;
        }
        if (row.layout == nullptr) {
            return {row.row, 0};
        }
        const int y = point.y() - row.top;
        for (int i = 0; i < row.layout->lineCount(); ++i) {
            const QTextLine line = row.layout->lineAt(i);
            // In a row at 40 with two wrapped lines of 15 pixels, a point at y = 60 is 20 into the
            // row and so in the second line. The last line takes whatever height is left over.
            if (y < line.y() + line.height() || i + 1 == row.layout->lineCount()) {
                return {row.row, line.xToCursor(point.x() - kMargin)};
            }
        }
    }
    const VisibleRow& last = visible_.back();
    return {last.row, last.layout != nullptr ? static_cast<int>(last.layout->text().size()) : 0};
}

void TextLinesView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const Position at = PositionAt(event->position().toPoint());
    if (at.row >= 0 && PlaceOf(at.row).text >= 0) {
        anchor_ = at;
        cursor_ = at;
    } else {
        // A click on a separator, or in a view without rows, drops the selection.
        anchor_ = cursor_ = {};
    }
    viewport()->update();
    AnnounceSelection();
}

void TextLinesView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || anchor_.row < 0) {
        return;
    }
    const QPoint point = event->position().toPoint();
    QScrollBar* bar = verticalScrollBar();
    if (point.y() < 0) {
        // Each move event outside the view scrolls by one row. This comes before PositionAt(),
        // which then sees the rows newly scrolled in.
        bar->setValue(bar->value() - 1);
    } else if (point.y() >= viewport()->height()) {
        bar->setValue(bar->value() + 1);
    }
    Position at = PositionAt(point);
    // Keeps the selection inside the text where it began: with texts in rows 0 to 2 and 4 to 5 and
    // the anchor in row 1, dragging to row 3 or 5 selects to the end of row 2.
    const auto [firstRow, lastRow] = RowsOfTextAt(anchor_.row);
    if (at.row < firstRow) {
        at = {firstRow, 0};
    } else if (at.row > lastRow || PlaceOf(at.row).text < 0) {
        at = {lastRow, static_cast<int>(RowText(lastRow).size())};
    }
    cursor_ = at;
    viewport()->update();
    AnnounceSelection();
}

// Rows cut off at the bottom are left out; a separator appears as an empty string.
QStringList TextLinesView::VisibleLines() {
    UpdateVisibleRows();
    QStringList lines;
    for (const VisibleRow& row : visible_) {
        if (FullyShown(row)) {
            lines << RowText(row.row);
        }
    }
    return lines;
}

// Lines are joined with a single line feed, even where the bytes have "\r\n".
QString TextLinesView::SelectedText() const {
    const std::optional<Span> selection = OrderedSelection();
    if (!selection) {
        return {};
    }
    const auto& [first, last] = *selection;
    QString text;
    for (int row = first.row; row <= last.row; ++row) {
        const QString line = RowText(row);
        const int start = row == first.row ? first.column : 0;
        const int end = row == last.row ? last.column : static_cast<int>(line.size());
        text += line.mid(start, end - start);
        if (row < last.row) {
            text += u'\n';
        }
    }
    return text;
}

// Selects one text, not the whole view, and does not scroll. A text without lines leaves the
// selection as it is.
void TextLinesView::SelectAll(int text) {
    const Piece& piece = texts_[static_cast<std::size_t>(text)];
    if (piece.lineStarts.empty()) {
        return;
    }
    const int lastRow = piece.firstRow + static_cast<int>(piece.lineStarts.size()) - 1;
    anchor_ = {piece.firstRow, 0};
    cursor_ = {lastRow, static_cast<int>(RowText(lastRow).size())};
    viewport()->update();
    AnnounceSelection();
}

void TextLinesView::keyPressEvent(QKeyEvent* event) {
    if (event == QKeySequence::Copy) {
        // With nothing selected the clipboard keeps what it holds.
        if (const QString text = SelectedText(); !text.isEmpty()) {
            QApplication::clipboard()->setText(text);
        }
        return;
    }
    if (event == QKeySequence::SelectAll) {
        SelectAll(anchor_.row >= 0 ? std::max(0, PlaceOf(anchor_.row).text) : 0);
        return;
    }
    if (event == QKeySequence::MoveToStartOfDocument || event->key() == Qt::Key_Home) {
        // Home and End move only the view; the cursor and selection stay where they are.
        verticalScrollBar()->setValue(0);
        return;
    }
    if (event == QKeySequence::MoveToEndOfDocument || event->key() == Qt::Key_End) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TextLinesView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The view itself holds no text: a screen reader follows the focus to the text with the
    // cursor.
    if (QAccessible::isActive() && TextCount() > 0) {
        if (QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this)) {
            QAccessibleEvent focus(view->child(CurrentText()), QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

// Tells the screen reader of a new selection or cursor, on the child of the view for the current
// text. The calls that change anchor_ or cursor_ by mouse, Select() or SelectAll() end with this,
// after both are set.
void TextLinesView::AnnounceSelection() {
    if (!QAccessible::isActive() || TextCount() == 0) {
        return;
    }
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* part = view != nullptr ? view->child(CurrentText()) : nullptr;
    if (part == nullptr) {
        return;
    }
    const int text = CurrentText();
    qsizetype start = 0;
    qsizetype end = 0;
    if (!SelectionIn(text, &start, &end)) {
        // Without a selection an empty one at the cursor is reported, which tells a reader that
        // the earlier one is gone. Offset 0 stands in for a cursor that is not in the text.
        start = end = std::max<qsizetype>(CursorIn(text), 0);
    }
    QAccessibleTextSelectionEvent selection(part, AccessibleOffset(start), AccessibleOffset(end));
    QAccessible::updateAccessibility(&selection);
    QAccessibleTextCursorEvent cursor(part,
                                      AccessibleOffset(std::max<qsizetype>(CursorIn(text), 0)));
    QAccessible::updateAccessibility(&cursor);
}

void TextLinesView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(tr("&Copy"));
    copy->setEnabled(!SelectedText().isEmpty());
    connect(copy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setText(SelectedText()); });
    // Select All applies to the text under the pointer, which need not be the one holding the
    // selection.
    const Position at = PositionAt(event->pos());
    const int text = at.row >= 0 ? std::max(0, PlaceOf(at.row).text) : 0;
    connect(menu.addAction(tr("Select &All")), &QAction::triggered, this,
            [this, text] { SelectAll(text); });
    menu.exec(event->globalPos());
}

}  // namespace qevxml
