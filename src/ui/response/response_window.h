// A window of its own for each answer of the service: the status line, the headers on demand,
// the body as coloured, pretty-printed XML text (or plain text), as a tree and, where it holds
// repeated records, as a table; find, save and copy.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "send/request_sender.h"
#include "send/response_document.h"

class QAction;
class QCheckBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QThread;
class QTreeView;

namespace qevxml {

class TextLinesView;

// The window's tabs, in their order from the left: the value is the tab's index.
enum class ResponseTab { Text, Tree, Table };

class ResponseWindow : public QWidget {
    Q_OBJECT

  public:
    explicit ResponseWindow(SendResult result, QWidget* parent = nullptr);
    // Closing the window stops its reading and does not wait for it.
    ~ResponseWindow() override;

    const SendResult& Result() const { return *result_; }
    // True once the body has been read as XML (or found not to be), on a thread of its own.
    bool Parsed() const { return document_ != nullptr; }
    const ResponseDocument* Document() const { return document_.get(); }
    const RecordTable& Table() const { return table_; }
    TextLinesView* TextView() const { return textView_; }

    // Exactly the bytes received; the CSV of the records. An empty text on success, else why.
    QString SaveBodyTo(const QString& path) const;
    QString SaveTableTo(const QString& path) const;

    // Shows the answer as received instead of the document it wraps, or back.
    void ShowOuter(bool outer);

    // Selects the next or previous place of the find box's text in the body.
    bool FindAgain(bool backward);

  signals:
    void parsedChanged();

  private:
    friend class ResponseWindowSeam;
    using ReadingStart = std::function<void(const std::stop_token&)>;
    static ReadingStart& BeforeReading();

    void BuildMenus();
    QLayout* BuildStatusBar();
    QWidget* BuildNote();
    QWidget* BuildHeaders();
    QWidget* BuildTabs();
    void BuildTextTab();
    void BuildTreeTab();
    void BuildTableTab();
    QWidget* BuildFindBar();
    void AddTab(ResponseTab tab, QWidget* page, const QString& label);
    void SetTabEnabled(ResponseTab tab, bool enabled);
    void StartReading();
    void OnParsed();
    void ShowText(bool outer);
    void SaveBody();
    void SaveTable();
    void OpenFind();

    // Shared with the reading thread, which may outlive the window by the time a stop takes.
    std::shared_ptr<const SendResult> result_;
    // What the reading thread makes: the document, its table and the text to show.
    struct Reading {
        ResponseDocument document;
        RecordTable table;
        std::string shownText;
    };
    std::shared_ptr<Reading> reading_;
    std::string shownText_;
    bool showingOuter_ = false;
    std::unique_ptr<ResponseDocument> document_;
    RecordTable table_;
    std::stop_source stop_;
    QPointer<QThread> parser_;
    QString readingNote_;

    QLabel* status_ = nullptr;
    QLabel* note_ = nullptr;
    QPushButton* headersButton_ = nullptr;
    QPlainTextEdit* headers_ = nullptr;
    QCheckBox* outer_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    TextLinesView* textView_ = nullptr;
    QTreeView* tree_ = nullptr;
    QTableView* tableView_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findBox_ = nullptr;
    QLabel* findStatus_ = nullptr;
    QAction* saveTableAction_ = nullptr;
};

}  // namespace qevxml
