// What the window's boxes do with a very long paste.
#pragma once

#include <QGuiApplication>

namespace qevxml {

// A paste of up to kUndoablePasteLimit characters is one undo step. A longer one is not undoable
// and clears the box's undo history: its undo record would add about a fifth to the window's
// memory (some 75 MB for a million lines) and up to a fifth to the paste's time.
inline constexpr qsizetype kUndoablePasteLimit = 1'000'000;

// A longer paste takes a noticeable fraction of a second: the pointer shows a busy cursor while
// it runs.
inline constexpr qsizetype kBusyCursorPasteSize = 1'000'000;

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

}  // namespace qevxml
