/*
 * Lets screen readers read a TextLinesView. The factory gives Qt a pane for the view, the pane
 * makes one child for each text when asked, and a child answers from the view, with offsets
 * counted within its own text and rectangles turned into screen coordinates. Questions about
 * characters, words, sentences and lines go through Find, which runs FindTextItem on a few lines
 * around the offset instead of the whole text. InstallTextLinesAccessibility has to run before Qt
 * first makes a view's interface, since Qt keeps the one it made.
 */
#include "ui/widgets/text_lines_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <QWindow>
#include <vector>

#include "ui/widgets/text_lines_view.h"

namespace qevxml {

namespace {

// The finder also stops at mere break opportunities; only a place where an item starts or ends
// counts here.
bool IsItemEdge(const QTextBoundaryFinder& finder) {
    return (finder.boundaryReasons() &
            (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem)) != 0;
}

// The nearest item edge before the finder's place (or the start), as the toolkit walks.
int PreviousEdge(QTextBoundaryFinder& finder) {
    // The finder answers 0 at the start and -1 when it can go no further back; both end the loop
    // and give 0.
    while (finder.toPreviousBoundary() > 0) {
        if (IsItemEdge(finder)) {
            return static_cast<int>(finder.position());
        }
    }
    return 0;
}

// The nearest item edge after the finder's place, or the end; the toolkit's own walk never
// stops once it has passed the end.
int NextEdge(QTextBoundaryFinder& finder, int length) {
    for (;;) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next >= length) {
            return length;
        }
        if (IsItemEdge(finder)) {
            return static_cast<int>(next);
        }
    }
}

// A line runs to the line feed after it, which it holds.
QString FindLine(const QString& text, TextSide side, int offset, int* start, int* end) {
    // In "ab\ncd", After from offset 1 finds the feed at 2 and returns "cd" as [3, 5). Before from
    // offset 4 finds the same feed, steps onto it and returns "ab\n" as [0, 3). Both move the
    // offset into the wanted line first, and the shared code below then finds that line's ends.
    const int length = static_cast<int>(text.size());
    if (side == TextSide::After) {
        const qsizetype feed = text.indexOf(u'\n', std::min(offset, length - 1));
        if (feed < 0) {
            return {};
        }
        offset = static_cast<int>(feed) + 1;
    } else if (side == TextSide::Before) {
        // The clamp matters because lastIndexOf takes a negative place as counted from the end of
        // the text.
        const qsizetype feed = text.lastIndexOf(u'\n', std::max(offset - 1, 0));
        if (feed < 0) {
            return {};
        }
        offset = static_cast<int>(feed);
    }
    *start = offset > 0 ? static_cast<int>(text.lastIndexOf(u'\n', offset - 1)) + 1 : 0;
    const qsizetype feed = offset < length ? text.indexOf(u'\n', offset) : -1;
    *end = feed < 0 ? length : static_cast<int>(feed) + 1;
    return text.mid(*start, *end - *start);
}

// One text of a view, as a read-only text a screen reader reads by range.
class TextPartAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
  public:
    TextPartAccessible(TextLinesView* view, int text, QAccessibleInterface* pane)
        : view_(view), text_(text), pane_(pane) {}

    // False once the view is gone or holds too few texts. A part is bound to an index, not to a
    // text, so it speaks for whatever text now stands at that index. The methods that ask the view
    // about the text check this first.
    bool isValid() const override { return view_ != nullptr && text_ < view_->TextCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return pane_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text type) const override {
        return type == QAccessible::Name && isValid() ? view_->TextName(text_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        // The view answers in viewport coordinates, while accessibility wants screen ones. An
        // empty rectangle means that nothing of the text is shown, and it must stay empty instead
        // of being moved to a screen position.
        const QRect shown = view_->TextRect(text_);
        return shown.isEmpty()
                   ? QRect()
                   : QRect(view_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.multiLine = true;
        state.selectableText = true;
        state.focusable = true;
        if (!isValid() || !view_->isVisible()) {
            state.invisible = true;
            return state;
        }
        // The focus belongs to the view as a whole, so only the part that is the view's current
        // text reports it.
        state.focused = view_->hasFocus() && view_->CurrentText() == text_;
        state.offscreen = view_->TextRect(text_).isEmpty();
        return state;
    }
    // The cast is needed before the pointer becomes void*: the text interface is the second base,
    // and its address differs from that of this object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : nullptr;
    }

    // The text interface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        qsizetype start = 0;
        qsizetype end = 0;
        if (selectionIndex == 0 && isValid() && view_->SelectionIn(text_, &start, &end)) {
            *startOffset = AccessibleOffset(start);
            *endOffset = AccessibleOffset(end);
        }
    }
    int selectionCount() const override {
        qsizetype start = 0;
        qsizetype end = 0;
        return isValid() && view_->SelectionIn(text_, &start, &end) ? 1 : 0;
    }
    // The view keeps one selection: a new one replaces it.
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0 && selectionCount() == 1) {
            // Selecting from the cursor to the cursor leaves an empty selection and the cursor
            // where it was.
            const qsizetype cursor = view_->CursorIn(text_);
            view_->Select(text_, cursor, cursor);
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0 && isValid()) {
            view_->Select(text_, startOffset, endOffset);
        }
    }
    int cursorPosition() const override {
        // A negative answer from CursorIn is reported as 0.
        return isValid() ? AccessibleOffset(std::max<qsizetype>(view_->CursorIn(text_), 0)) : 0;
    }
    void setCursorPosition(int position) override {
        if (isValid()) {
            view_->Select(text_, position, position);
        }
    }
    QString text(int startOffset, int endOffset) const override {
        return isValid() ? view_->TextRange(text_, startOffset, endOffset) : QString();
    }
    int characterCount() const override {
        return isValid() ? AccessibleOffset(view_->CharacterCount(text_)) : 0;
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                             int* endOffset) const override {
        return Find(TextSide::Before, offset, type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                         int* endOffset) const override {
        return Find(TextSide::At, offset, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
                            int* endOffset) const override {
        return Find(TextSide::After, offset, type, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override {
        if (!isValid()) {
            return {};
        }
        const QRect at = view_->CharacterRect(text_, offset);
        return at.isEmpty() ? QRect()
                            : QRect(view_->viewport()->mapToGlobal(at.topLeft()), at.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        if (!isValid()) {
            return -1;
        }
        const qsizetype offset = view_->OffsetAt(text_, view_->viewport()->mapFromGlobal(point));
        return offset < 0 ? -1 : AccessibleOffset(offset);
    }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override {
        if (isValid()) {
            view_->ScrollToOffset(text_, startIndex);
        }
    }
    // Plain text: one run without attributes.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        // An offset equal to the count is still valid, as the place after the last character.
        if (offset < 0 || offset > *endOffset) {
            *startOffset = *endOffset = -1;
        }
        return {};
    }

  private:
    // FindTextItem's answer for the whole text, found in the lines around the offset: a window
    // of lines that widens until the answer neither reaches nor leans on one of its cut edges.
    QString Find(TextSide side, int offset, QAccessible::TextBoundaryType type, int* start,
                 int* end) const {
        *start = *end = -1;
        if (!isValid()) {
            return {};
        }
        const int count = characterCount();
        // -1 stands for the end of the text. It has to be resolved before the range check, which
        // would refuse it.
        if (offset == -1) {
            offset = count;
        }
        const int lines = view_->LineCount(text_);
        if (lines == 0 || offset < 0 || offset > count) {
            return {};
        }
        if (type == QAccessible::NoBoundary) {
            // The whole text, which is what was asked for.
            return side == TextSide::At
                       ? FindTextItem(text(0, count), side, offset, type, start, end)
                       : QString();
        }
        const int line = view_->LineAtOffset(text_, offset);
        for (int span = 1;; span *= 2) {
            const int first = std::max(0, line - span);
            const int last = std::min(lines - 1, line + span);
            const qsizetype from = view_->LineOffset(text_, first);
            // The window ends where the line after it starts, so it includes its last line's feed.
            // The last line of the text has no successor, and the character count takes its place.
            const qsizetype to = last == lines - 1 ? view_->CharacterCount(text_)
                                                   : view_->LineOffset(text_, last + 1);
            // Every rule breaks after a line feed and reads no further than the next item's
            // edge, so within these lines it finds what it finds in the whole text.
            const QString window = view_->TextRange(text_, from, to);
            // The window starts at or before the offset's line, so offset - shift is not negative
            // and cannot be mistaken for the -1 that means the end.
            const int shift = AccessibleOffset(from);
            int windowStart = -1;
            int windowEnd = -1;
            QString found =
                FindTextItem(window, side, offset - shift, type, &windowStart, &windowEnd);
            bool cutBefore = first > 0 && windowStart <= 0;
            bool cutAfter = last < lines - 1 && windowEnd >= window.size();
            if (windowStart < 0) {
                // "Nothing" holds only where the window reaches the text's edge on the side
                // that was searched.
                cutBefore = side != TextSide::After && first > 0;
                cutAfter = side != TextSide::Before && last < lines - 1;
            }
            if (!cutBefore && !cutAfter) {
                *start = windowStart < 0 ? windowStart : windowStart + shift;
                *end = windowEnd < 0 ? windowEnd : windowEnd + shift;
                return found;
            }
        }
    }

    // Becomes null by itself when the view is destroyed, which isValid relies on.
    QPointer<TextLinesView> view_;
    int text_;
    // Not owned. The pane deletes its parts in its destructor, so it outlives them.
    QAccessibleInterface* pane_;
};

// The view: a pane whose children are its texts. They are not objects of their own, so the
// pane registers them and ends them with itself.
class TextLinesViewAccessible : public QAccessibleWidget {
  public:
    explicit TextLinesViewAccessible(TextLinesView* view)
        : QAccessibleWidget(view, QAccessible::Pane) {}
    ~TextLinesViewAccessible() override {
        for (const QAccessible::Id id : parts_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }
    // A copy would hold the same ids and delete the parts a second time.
    TextLinesViewAccessible(const TextLinesViewAccessible&) = delete;
    TextLinesViewAccessible& operator=(const TextLinesViewAccessible&) = delete;

    int childCount() const override { return View()->TextCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        // Parts are made in order, so that a part's place in parts_ is also its text's index:
        // asking for child 2 first makes 0, 1 and 2. Parts stay when the view loses texts; the
        // range check above keeps them from being handed out.
        while (static_cast<int>(parts_.size()) <= index) {
            auto* part = new TextPartAccessible(View(), static_cast<int>(parts_.size()),
                                                const_cast<TextLinesViewAccessible*>(this));
            parts_.push_back(QAccessible::registerAccessibleInterface(part));
        }
        return QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Only parts already made are searched, because one that was never made cannot have been
        // handed to a caller.
        for (int index = 0; index < static_cast<int>(parts_.size()); ++index) {
            if (QAccessible::accessibleInterface(parts_[static_cast<std::size_t>(index)]) ==
                child) {
                return index;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = 0; index < childCount(); ++index) {
            QAccessibleInterface* part = child(index);
            // Both the point and the rectangle are in screen coordinates. A text that is not shown
            // has an empty rectangle, which contains no point.
            if (part->rect().contains(x, y)) {
                return part;
            }
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return View()->hasFocus() && childCount() > 0 ? child(View()->CurrentText()) : nullptr;
    }

  private:
    TextLinesView* View() const { return static_cast<TextLinesView*>(widget()); }

    mutable std::vector<QAccessible::Id> parts_;
};

QAccessibleInterface* TextLinesFactory(const QString& className, QObject* object) {
    // The name check makes the cast below valid. Qt also asks with the names of base classes, so a
    // class derived from the view gets this pane too. A null answer leaves the object to other
    // factories.
    if (className == QLatin1String(TextLinesView::staticMetaObject.className()) &&
        object->isWidgetType()) {
        return new TextLinesViewAccessible(static_cast<TextLinesView*>(object));
    }
    return nullptr;
}

}  // namespace

// Returns the item before, at or after the offset, with its range in start and end, or -1 in both
// when there is none. The gap between two words is an item as well: in "one two", At from offset 5
// gives "two" as [4, 7), while Before from 5 and After from 1 both give the blank, [3, 4).
QString FindTextItem(const QString& text, TextSide side, int offset,
                     QAccessible::TextBoundaryType type, int* start, int* end) {
    const int length = static_cast<int>(text.size());
    if (offset == -1) {
        offset = length;
    }
    *start = *end = -1;
    if (length == 0 || offset < 0 || offset > length) {
        return {};
    }
    // Graphemes are what a reader takes for one character, so a surrogate pair or a letter with
    // its combining marks is not split.
    QTextBoundaryFinder::BoundaryType finderType = QTextBoundaryFinder::Grapheme;
    switch (type) {
        case QAccessible::CharBoundary:
            break;
        case QAccessible::WordBoundary:
            finderType = QTextBoundaryFinder::Word;
            break;
        case QAccessible::SentenceBoundary:
            finderType = QTextBoundaryFinder::Sentence;
            break;
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary:
            // Lines and paragraphs are the same here: only a line feed ends them, not the wrapping
            // on screen. They return ahead of the end check below, so At from the end of "ab\n"
            // gives the empty last line, [3, 3).
            return FindLine(text, side, offset, start, end);
        case QAccessible::NoBoundary:
            if (side != TextSide::At) {
                return {};
            }
            *start = 0;
            *end = length;
            return text;
    }
    // Nothing stands before offset 0, and nothing stands at or after the end.
    if ((side == TextSide::Before && offset == 0) ||
        (side != TextSide::Before && offset == length)) {
        return {};
    }
    QTextBoundaryFinder finder(finderType, text);
    // The helpers walk from the finder's current place, so it is set before each walk that starts
    // from a known edge.
    finder.setPosition(offset);
    switch (side) {
        case TextSide::Before:
            *end = IsItemEdge(finder) ? offset : PreviousEdge(finder);
            if (*end == 0) {
                // Nothing stands before the first item; the toolkit answers [-1, 0) here.
                *end = -1;
                return {};
            }
            finder.setPosition(*end);
            *start = PreviousEdge(finder);
            break;
        case TextSide::At:
            *start = IsItemEdge(finder) ? offset : PreviousEdge(finder);
            finder.setPosition(*start);
            *end = NextEdge(finder, length);
            break;
        case TextSide::After:
            *start = NextEdge(finder, length);
            // When the offset lies in the last item, the start is already the text's end and the
            // result is empty: After from offset 1 in "one" gives [3, 3).
            finder.setPosition(*start);
            *end = *start < length ? NextEdge(finder, length) : length;
            break;
    }
    return text.mid(*start, *end - *start);
}

void InstallTextLinesAccessibility() {
    // The static is initialised once, so further calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(TextLinesFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace qevxml
