// The window's single-line text boxes.
#pragma once

#include <QLineEdit>

namespace qevxml {

// A QLineEdit whose longest pastes go in as one replacement of its text. QLineEdit keeps an undo
// record for every pasted character: for a 10 MB line that was about a third of the paste's time
// and 360 MB of memory. A long paste is handled as in the multi-line boxes (long_paste.h).
class SingleLineBox : public QLineEdit {
    Q_OBJECT

  public:
    explicit SingleLineBox(QWidget* parent = nullptr) : QLineEdit(parent) {}

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ReplaceSelection(const QString& pasted);
};

}  // namespace qevxml
