// The window's single-line text boxes.
#pragma once

#include <QLineEdit>

namespace qevxml {

// A QLineEdit whose longest pastes go in as one replacement of its text. QLineEdit keeps an undo
// record for every pasted character: for a 10 MB line that was about a third of the paste's time
// and 360 MB of memory. A long paste is handled as in the multi-line boxes (long_paste.h),
// whichever way it comes: Ctrl+V, the context menu's Paste, a middle click, a drop.
class SingleLineBox : public QLineEdit {
    Q_OBJECT

  public:
    explicit SingleLineBox(QWidget* parent = nullptr) : QLineEdit(parent) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // Takes a long paste in one edit; false for one that QLineEdit's own insertion may take.
    bool PasteLong(const QString& pasted);
    void ReplaceSelection(const QString& pasted);
};

}  // namespace qevxml
