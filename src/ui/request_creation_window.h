// The top-level window around the form: its caption, its fixed size, its place on the screen.
#pragma once

#include <QScrollArea>

namespace qevxml {

class RequestCreationForm;

// Shows the form at its own size, neither resizable nor maximisable. On a screen too short
// (or narrow) for it, the window takes what the screen has and the form scrolls, so every
// control stays reachable; the form keeps its size and control tree.
class RequestCreationWindow : public QScrollArea {
    Q_OBJECT

  public:
    explicit RequestCreationWindow(RequestCreationForm* form, QWidget* parent = nullptr);

    RequestCreationForm* form() const { return form_; }

    // Sizes the window for its screen and shows it at the screen's centre.
    void ShowCentred();

  private:
    RequestCreationForm* form_;
};

}  // namespace qevxml
