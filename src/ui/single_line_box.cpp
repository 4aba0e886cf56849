/*
 * Takes over the paste key when the clipboard text is longer than kUndoablePasteLimit and leaves
 * every other key to QLineEdit.
 */
#include "single_line_box.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "long_paste.h"

namespace qevxml {

void SingleLineBox::keyPressEvent(QKeyEvent* event) {
    // The read-only check is needed here because setText would change a read-only box too.
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        const QString pasted = QGuiApplication::clipboard()->text();
        if (pasted.size() > kUndoablePasteLimit) {
            ReplaceSelection(pasted);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

// What QLineEdit's paste does, the text kept exactly, in one change of the whole text.
void SingleLineBox::ReplaceSelection(const QString& pasted) {
    const BusyCursor busy(true);
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QString replaced = text();
    // Place and length are read before setText, which drops the selection. With "cd" selected in
    // "abcdef", pasting "XY" gives "abXYef" and the cursor at 2 + 2 = 4.
    replaced.replace(start, hasSelectedText() ? selectionLength() : 0, pasted);
    setText(replaced);
    setCursorPosition(start + static_cast<int>(pasted.size()));
}

}  // namespace qevxml
