// The top-level window around the form: its caption, its fixed size, its place on the screen.
#pragma once

#include <QScrollArea>

class QMenuBar;

namespace qevxml {

class RequestCreationForm;
class SendCommand;

// Shows the form at its own size, neither resizable nor maximisable. On a screen too short
// (or narrow) for it, the window takes what the screen has and the form scrolls, so every
// control stays reachable; the form keeps its size and control tree. A menu bar above the form
// holds the window's commands, Send to QEVXML among them; the window grows by its height.
class RequestCreationWindow : public QScrollArea {
    Q_OBJECT

  public:
    explicit RequestCreationWindow(RequestCreationForm* form, QWidget* parent = nullptr);

    RequestCreationForm* Form() const { return form_; }
    QMenuBar* MenuBar() const { return menuBar_; }
    SendCommand* Sender() const { return send_; }

    // Sizes the window for its screen and shows it at the screen's centre.
    void ShowCentred();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    void PlaceProgress();

    RequestCreationForm* form_;
    QMenuBar* menuBar_ = nullptr;
    SendCommand* send_ = nullptr;
};

}  // namespace qevxml
