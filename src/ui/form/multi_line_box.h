// The window's multi-line text boxes (the identifier lists and the URL).
#pragma once

#include <QPlainTextEdit>

class QMimeData;

namespace qevxml {

// A QPlainTextEdit that takes pasted or dropped text as plain text, inserted into the live
// document in one edit: QPlainTextEdit's own paste builds the text as a document of its own
// first and then copies it in block by block, which doubles the cost of a long list. A long
// paste is handled as long_paste.h says, whichever way it comes: Ctrl+V, the context menu's
// Paste, a middle click, a drop.
//
// Lines wrap at the box's width anywhere in a word, and a paragraph takes the box's direction
// instead of guessing it from its text, so that one huge line is laid out in time proportional
// to its length.
class MultiLineBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    explicit MultiLineBox(QWidget* parent = nullptr);

  protected:
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace qevxml
