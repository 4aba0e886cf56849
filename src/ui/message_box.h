// The program's one message box: the error report and the URL message.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QLabel;
class QPushButton;
class QScrollArea;

namespace qevxml {

// The application's title, which the message box shows in its title bar.
inline constexpr char kApplicationTitle[] = "QEVXMLRequest";

// A modal box with the message as plain text, an OK button only, no icon and the
// application's title. A message taller than the screen scrolls, so OK stays on screen.
class MessageBoxDialog : public QDialog {
    Q_OBJECT

  public:
    explicit MessageBoxDialog(const QString& message, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return messageLabel_; }
    QScrollArea* messageArea() const { return messageArea_; }
    QPushButton* okButton() const { return okButton_; }

  private:
    QLabel* messageLabel_;
    QScrollArea* messageArea_;
    QPushButton* okButton_;
};

// Shows the message, each CR LF starting a new line, and returns when the box is closed.
void ShowMessageBox(QWidget* parent, const std::string& message);

}  // namespace qevxml
