// The window's multi-line text boxes (the identifier lists and the URL).
#pragma once

#include <QPlainTextEdit>

class QMimeData;

namespace qevxml {

// A QPlainTextEdit that takes pasted or dropped text as plain text, inserted into the live
// document in one edit: QPlainTextEdit's own paste builds the text as a document of its own
// first and then copies it in block by block, which doubles the cost of a long list.
//
// A paste of up to kUndoablePasteLimit characters is one undo step. A longer one is not
// undoable and clears the box's undo history: its undo record would add about a fifth to the
// window's memory (some 75 MB for a million lines) and up to a fifth to the paste's time.
//
// Lines wrap at the box's width anywhere in a word, and a paragraph takes the box's direction
// instead of guessing it from its text, so that one huge line is laid out in time proportional
// to its length.
class MultiLineBox : public QPlainTextEdit {
    Q_OBJECT

  public:
    static constexpr qsizetype kUndoablePasteLimit = 1'000'000;
    // A longer paste takes a noticeable fraction of a second: the pointer shows a busy cursor
    // while it runs.
    static constexpr qsizetype kBusyCursorPasteSize = 1'000'000;

    explicit MultiLineBox(QWidget* parent = nullptr);

  protected:
    void insertFromMimeData(const QMimeData* source) override;
};

}  // namespace qevxml
