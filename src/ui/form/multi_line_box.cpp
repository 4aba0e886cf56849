#include "ui/form/multi_line_box.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTextDocument>

#include "ui/form/long_paste.h"

namespace qevxml {

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent) {
    // The default, at a word boundary or else anywhere, searches the rest of a line without a
    // break opportunity for each wrapped row: quadratic in the length of a long list on one line.
    setWordWrapMode(QTextOption::WrapAnywhere);
    // A paragraph of automatic direction is scanned whole for right-to-left text each time the
    // caret is placed or drawn; the box's own direction saves that on a long line.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(layoutDirection());
    document()->setDefaultTextOption(option);
}

void MultiLineBox::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) {
        return;
    }
    const QString text = source->text();
    const BusyCursor busy(text.size() > kBusyCursorPasteSize);
    const bool undoable = text.size() <= kUndoablePasteLimit;
    if (!undoable) {
        document()->setUndoRedoEnabled(false);
    }
    // Line breaks (LF, CR LF, a lone CR, U+2029) start new blocks, as in QPlainTextEdit's paste.
    insertPlainText(text);
    if (!undoable) {
        document()->setUndoRedoEnabled(true);
    }
    ensureCursorVisible();
}

// A drop's edit ends, and the document is laid out, only after insertFromMimeData(): the busy
// cursor covers all of it.
void MultiLineBox::dropEvent(QDropEvent* event) {
    const QMimeData* dropped = event->mimeData();
    const BusyCursor busy(dropped != nullptr && dropped->hasText() &&
                          dropped->text().size() > kBusyCursorPasteSize);
    QPlainTextEdit::dropEvent(event);
}

}  // namespace qevxml
