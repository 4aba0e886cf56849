// The program's window: every input of a request, the service URL, the viewer choice and the
// four commands.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "output/output_environment.h"
#include "request/request_values.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qevxml {

inline constexpr char kWindowCaption[] = "QEVXMLRequest - Example XML Tool v2.07";
// Under a reserved example domain; the user types the real service's address.
inline constexpr char kStartUrl[] = "https://example.com/QEVXML/xml.asmx/QEVXML";

// The window's client area (10350 x 12225 twips) with its whole control tree; each control's
// objectName is its control name. The status list is filled before the window is first shown,
// with no entry selected.
class RequestCreationForm : public QWidget {
    Q_OBJECT

  public:
    // Where environment.showMessageBox is empty, messages appear in the modal ShowMessageBox
    // over this window; where environment.showReport is empty, reports appear there with their
    // details (ShowReport).
    RequestCreationForm(const QString& defaultPassword, OutputEnvironment environment,
                        QWidget* parent = nullptr);

    RequestFormValues ReadFormValues() const;
    std::string UrlText() const;
    OutputViewer SelectedViewer() const;
    // The environment its commands use (Send shares its message box and builder report).
    const OutputEnvironment& Environment() const { return environment_; }

    // The four command buttons; the window's menu commands press them.
    struct CommandButtons {
        QPushButton* display;
        QPushButton* post;
        QPushButton* clearValues;
        QPushButton* exit;
    };
    CommandButtons Commands() const {
        return {displayButton_, postButton_, clearValuesButton_, exitButton_};
    }

    // Shows the report with where each of its lines comes from; once it is closed, the control
    // of its first line has the focus, with the offending entry selected.
    void ShowReport(const std::string& report, const std::vector<ReportOrigin>& origins);

  private:
    void BuildTopBar();
    void BuildIdentification(QWidget* frame4);
    void BuildRecords(QWidget* frame4);
    void BuildRequestedData(QWidget* frame4);
    void LoadStatusList();
    void SetTabOrder();

    void DisplayClicked();
    void PostClicked();
    void ClearValuesClicked();
    void ExitClicked();
    QLineEdit* LineBox(ReportSubject subject) const;
    QComboBox* StatusList() const;
    // The control that a report line about the subject points at.
    QWidget* ControlOf(ReportSubject subject) const;
    void MendAt(const ReportOrigin& origin);

    OutputEnvironment environment_;

    QPushButton* displayButton_ = nullptr;
    QPushButton* postButton_ = nullptr;
    QPushButton* clearValuesButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QRadioButton* rdoNotepad_ = nullptr;
    QRadioButton* rdoIE_ = nullptr;
    QPlainTextEdit* txtURL_ = nullptr;
    // In kSingleLineFieldInfo order: the five line boxes, then the status list.
    std::array<QWidget*, kSingleLineFieldInfo.size()> singleLineControls_{};
    QGroupBox* requestedDataFrame_ = nullptr;
    // In kIdentifierKinds order.
    std::array<QPlainTextEdit*, kIdentifierKinds.size()> identifierBoxes_{};
    // In catalogue position order.
    std::array<QCheckBox*, kRequestedDataCount> requestedDataBoxes_{};
};

}  // namespace qevxml
