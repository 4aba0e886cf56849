#include "ui/form/single_line_box.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "ui/form/long_paste.h"

namespace qevxml {

void SingleLineBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste) && PasteLong(QGuiApplication::clipboard()->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// X11's selection paste; the press has already put the caret where the click was.
void SingleLineBox::mouseReleaseEvent(QMouseEvent* event) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        const QString pasted = clipboard->text(QClipboard::Selection);
        if (pasted.size() > kUndoablePasteLimit) {
            deselect();
            PasteLong(pasted);
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

// A drop from elsewhere goes in at the drop point. A move within the box is QLineEdit's.
void SingleLineBox::dropEvent(QDropEvent* event) {
    if (event->source() != this && event->mimeData() != nullptr && !isReadOnly()) {
        const QString dropped = event->mimeData()->text();
        if (dropped.size() > kUndoablePasteLimit) {
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            event->acceptProposedAction();
            PasteLong(dropped);
            return;
        }
    }
    QLineEdit::dropEvent(event);
}

// QLineEdit's menu, its Paste going the same way as Ctrl+V.
void SingleLineBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (menu == nullptr) {
        return;
    }
    for (QAction* action : menu->actions()) {
        // However QLineEdit connects it (by name in Qt 6.4).
        if (QObject::disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
            QObject::disconnect(action, &QAction::triggered, this, &QLineEdit::paste)) {
            QObject::connect(action, &QAction::triggered, this, [this] {
                if (!PasteLong(QGuiApplication::clipboard()->text())) {
                    paste();
                }
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool SingleLineBox::PasteLong(const QString& pasted) {
    if (isReadOnly() || pasted.size() <= kUndoablePasteLimit) {
        return false;
    }
    ReplaceSelection(pasted);
    return true;
}

// What QLineEdit's paste does, the text kept exactly, in one change of the whole text.
void SingleLineBox::ReplaceSelection(const QString& pasted) {
    const BusyCursor busy(true);
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QString replaced = text();
    replaced.replace(start, hasSelectedText() ? selectionLength() : 0, pasted);
    setText(replaced);
    setCursorPosition(start + static_cast<int>(pasted.size()));
}

}  // namespace qevxml
