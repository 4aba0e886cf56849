#include "multi_line_box.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>

namespace qevxml {

namespace {

// The cursor change reaches the display at once, without waiting for the event loop.
class BusyCursor {
  public:
    explicit BusyCursor(bool busy) : busy_(busy) {
        if (busy_) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
    }
    ~BusyCursor() {
        if (busy_) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

  private:
    bool busy_;
};

}  // namespace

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

}  // namespace qevxml
