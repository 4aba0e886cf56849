// The program's one message box: the error report, with where each of its lines comes from,
// and the other messages.
#pragma once

#include <QDialog>
#include <string>

class QPushButton;

namespace qevxml {

class TextLinesView;

// The application's title, which the message box shows in its title bar.
inline constexpr char kApplicationTitle[] = "QEVXMLRequest";

// A modal box with the message as plain text, an OK button only, no icon and the
// application's title. Details, when there are any, stand below the message in the same
// scrolling view, as their own selectable text. The view lays out only what is on screen, so
// a message of any length opens at once and OK stays on screen. A screen reader meets an alert
// holding the texts "Report" and, with details, "Where".
class MessageBoxDialog : public QDialog {
    Q_OBJECT

  public:
    // message and details are UTF-8; each CR LF starts a new line.
    explicit MessageBoxDialog(std::string message, std::string details = {},
                              QWidget* parent = nullptr);

    TextLinesView* TextView() const { return textView_; }
    QPushButton* OkButton() const { return okButton_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TextLinesView* textView_;
    QPushButton* okButton_;
};

// Shows the message (and the details, if any) and returns when the box is closed.
void ShowMessageBox(QWidget* parent, const std::string& message, const std::string& details = {});

}  // namespace qevxml
