/*
 * Builds a window around one answer and fills it in two stages. The constructor lays out the
 * widgets from what is known at once, the status, headers and size, and then starts a thread that
 * parses the body, looks for records and prepares the text. When that thread has finished, its
 * signal runs OnParsed on the window's own thread, which moves the results into members, fills the
 * tree and the table and shows the text. The thread works on shared copies of its input and output
 * and does not touch the window, so either may end first. Until OnParsed has run, document_ is
 * null and the tree, the table and the CSV export are disabled.
 */
#include "ui/response/response_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "request/text.h"
#include "ui/response/record_table_model.h"
#include "ui/response/response_save.h"
#include "ui/response/response_tree_model.h"
#include "ui/response/response_window_seam.h"
#include "ui/response/table_sizing.h"
#include "ui/response/xml_colours.h"
#include "ui/widgets/data_size.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_edge.h"
#include "ui/widgets/text_lines_view.h"
#include "ui/widgets/window_accessible.h"

namespace qevxml {

namespace {

// Lines longer than this are shown in pieces of this many bytes: laying out one line of
// megabytes (a body without line breaks, a long text node) would freeze the window.
constexpr std::size_t kLongestShownLine = 4096;

// The most children of the root that OnParsed opens: of 100,000 records the first 100 open, of 30
// all 30.
constexpr int kOpenedChildren = 100;

// How often the breaking of long lines looks whether the window closed.
constexpr std::size_t kStopLookBytes = 1 << 20;

// At the program's end, how long the readings of closed windows may take to stop.
constexpr int kExitWaitMs = 2000;

// The reading threads not yet deleted. A closed window's thread ends on its own and deletes
// itself; the program's end waits briefly for those still stopping.
std::vector<QThread*>& ReadingThreadList() {
    // No lock guards this list. It is changed when a window is built, when a finished signal is
    // delivered to the thread that built the window, and at the program's end.
    static std::vector<QThread*> threads;
    return threads;
}

// Runs when the application object goes. No event loop delivers the finished signals any more, so
// the threads are deleted here directly. The deadline is one for all: three slow threads cost 2
// seconds together, not 2 seconds each. Taking the list out first leaves no pointer to a deleted
// thread in it.
void EndReadingsAtExit() {
    const QDeadlineTimer deadline(kExitWaitMs);
    for (QThread* thread : std::exchange(ReadingThreadList(), {})) {
        if (thread->wait(deadline)) {
            delete thread;
        }
        // One still running holds only what it shares; the process's end ends it.
    }
}

// Must be called before the thread starts, so that its finished signal cannot be missed. The
// thread object is the context of the handler, so the handler runs where that object lives, the
// thread that created it, and not on the thread that is ending.
void TrackReading(QThread* thread) {
    // A static's initializer runs once, so the exit routine is registered by the first window and
    // not again by the later ones.
    static const bool registered = [] {
        qAddPostRoutine(EndReadingsAtExit);
        return true;
    }();
    Q_UNUSED(registered);
    ReadingThreadList().push_back(thread);
    QObject::connect(thread, &QThread::finished, thread, [thread] {
        std::erase(ReadingThreadList(), thread);
        thread->deleteLater();
    });
}

// A title shows "[*]" only where the window is modified; the toolkit shows "[*][*]" as "[*]".
QString LiteralTitle(QString title) {
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

// A line of 10,000 plain characters comes out as pieces of 4096, 4096 and 1808. No break goes
// before a continuation byte, so a character of several bytes stays whole and a piece may run
// slightly over the limit; none goes before a line break either, so a line of exactly 4096 bytes
// gains no empty line. A stop gives an empty text. The default token can never be stopped, so a
// call without one runs to the end.
std::string WithLongLinesBroken(std::string_view text, const std::stop_token& stop = {}) {
    std::string shown;
    // Each added break follows at least 4096 bytes, so this is room enough and the text is not
    // moved while it grows: 1,000,000 bytes reserve 244 more.
    shown.reserve(text.size() + text.size() / kLongestShownLine);
    std::size_t lineLength = 0;
    std::size_t sinceLook = 0;
    for (const char character : text) {
        // Asking the token for every byte would slow the loop; a text of 100,000,000 bytes asks 95
        // times.
        if (++sinceLook == kStopLookBytes) {
            sinceLook = 0;
            if (stop.stop_requested()) {
                return {};
            }
        }
        if (lineLength >= kLongestShownLine && !IsContinuationByte(character) &&
            character != '\n') {
            shown += '\n';
            lineLength = 0;
        }
        shown += character;
        lineLength = character == '\n' ? 0 : lineLength + 1;
    }
    return shown;
}

}  // namespace

ResponseWindow::ResponseWindow(SendResult result, QWidget* parent)
    : QWidget(parent, Qt::Window), result_(std::make_shared<const SendResult>(std::move(result))) {
    ShowAsAccessibleWindow(staticMetaObject);
    setObjectName(QStringLiteral("ResponseWindow"));
    // Closing deletes the window, and the destructor then stops the reading. The window must
    // therefore be made with new, and a plain pointer to it is invalid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LiteralTitle(tr("QEVXML response – %1").arg(FromUtf8(result_->address))));

    // Built in this order: it is the order of the keyboard focus too.
    auto* layout = new QVBoxLayout(this);
    // The code needs this order as well: BuildMenus hangs its bar on the layout just made, and
    // BuildHeaders connects the button that BuildStatusBar made.
    BuildMenus();
    layout->addLayout(BuildStatusBar());
    layout->addWidget(BuildNote());
    layout->addWidget(BuildHeaders());
    layout->addWidget(BuildTabs(), 1);
    layout->addWidget(BuildFindBar());
    resize(900, 640);
    StartReading();
}

QLayout* ResponseWindow::BuildStatusBar() {
    // For example, status 200, reason "OK" and 1234 ms begin the line with "HTTP 200 OK  ·  1.23
    // s".
    QString statusText = QStringLiteral("HTTP %1 %2  ·  %3 s  ·  %4")
                             .arg(result_->status)
                             .arg(FromUtf8(result_->reason))
                             .arg(static_cast<double>(result_->elapsedMs) / 1000.0, 0, 'f', 2)
                             .arg(DataSize(static_cast<qint64>(result_->body.size())));
    if (!result_->contentType.empty()) {
        statusText += QStringLiteral("  ·  ") + FromUtf8(result_->contentType);
    }
    status_ = new QLabel(statusText, this);
    status_->setObjectName(QStringLiteral("responseStatus"));
    // The reason and the content type come from the service; as plain text, any markup in them is
    // shown as typed and not rendered.
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // From 400 on, HTTP statuses are errors. OnParsed uses the same limit for its note.
    if (result_->status >= 400) {
        QFont bold = status_->font();
        bold.setBold(true);
        status_->setFont(bold);
    }

    headersButton_ = new QPushButton(tr("&Headers"), this);
    headersButton_->setObjectName(QStringLiteral("responseHeadersButton"));
    headersButton_->setCheckable(true);
    outer_ = new QCheckBox(tr("Show the &answer as received"), this);
    outer_->setObjectName(QStringLiteral("responseOuter"));
    // Hidden until OnParsed finds that the answer wraps a document; without one there is nothing
    // to switch between.
    outer_->setVisible(false);
    connect(outer_, &QCheckBox::toggled, this, &ResponseWindow::ShowOuter);

    auto* top = new QHBoxLayout;
    top->addWidget(status_, 1);
    top->addWidget(outer_);
    top->addWidget(headersButton_);
    return top;
}

QWidget* ResponseWindow::BuildNote() {
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("responseNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    // Stands until OnParsed replaces it, or hides the label when it has nothing to tell.
    note_->setText(tr("Reading the answer…"));
    return note_;
}

QWidget* ResponseWindow::BuildHeaders() {
    QString headerText;
    for (const auto& [name, value] : result_->headers) {
        headerText += FromUtf8(name) + QStringLiteral(": ") + FromUtf8(value) + u'\n';
    }
    headers_ = new QPlainTextEdit(headerText, this);
    headers_->setObjectName(QStringLiteral("responseHeaders"));
    headers_->setReadOnly(true);
    // Eight lines at most, so that many headers scroll in their box and leave the height to the
    // tabs.
    headers_->setMaximumHeight(fontMetrics().lineSpacing() * 8);
    headers_->setVisible(false);
    headers_->setAccessibleName(tr("Headers"));
    // The button starts unchecked and the box hidden, so the two agree from the start and this
    // connection keeps them so.
    connect(headersButton_, &QPushButton::toggled, headers_, &QWidget::setVisible);
    return headers_;
}

QWidget* ResponseWindow::BuildTabs() {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("responseTabs"));
    BuildTextTab();
    BuildTreeTab();
    BuildTableTab();
    // The tree and the table wait for the reading.
    SetTabEnabled(ResponseTab::Tree, false);
    SetTabEnabled(ResponseTab::Table, false);
    return tabs_;
}

void ResponseWindow::BuildTextTab() {
    textView_ = new TextLinesView(tabs_);
    textView_->setObjectName(QStringLiteral("responseText"));
    textView_->setAccessibleName(tr("Response"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    textView_->setFont(fixed);
    AddTab(ResponseTab::Text, textView_, tr("&Text"));
}

void ResponseWindow::BuildTreeTab() {
    tree_ = new QTreeView(tabs_);
    tree_->setObjectName(QStringLiteral("responseTree"));
    // Lets the view take one row's height for all of them instead of measuring each, which matters
    // in a tree of many thousand rows.
    tree_->setUniformRowHeights(true);
    tree_->setAccessibleName(tr("Elements"));
    AddTab(ResponseTab::Tree, tree_, tr("T&ree"));
}

void ResponseWindow::BuildTableTab() {
    tableView_ = new QTableView(tabs_);
    tableView_->setObjectName(QStringLiteral("responseTable"));
    tableView_->setAccessibleName(tr("Records"));
    AddTab(ResponseTab::Table, tableView_, tr("Ta&ble"));
}

void ResponseWindow::AddTab(ResponseTab tab, QWidget* page, const QString& label) {
    const int at = tabs_->addTab(page, label);
    Q_ASSERT(at == static_cast<int>(tab));  // the tabs are built in the enum's order
}

// Uses the enum's value as the index without looking for the page, which holds because AddTab puts
// the pages in that order.
void ResponseWindow::SetTabEnabled(ResponseTab tab, bool enabled) {
    tabs_->setTabEnabled(static_cast<int>(tab), enabled);
}

QWidget* ResponseWindow::BuildFindBar() {
    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("responseFindBar"));
    auto* find = new QHBoxLayout(findBar_);
    find->setContentsMargins(0, 0, 0, 0);
    auto* findLabel = new QLabel(tr("&Find:"), findBar_);
    findBox_ = new QLineEdit(findBar_);
    findBox_->setObjectName(QStringLiteral("responseFind"));
    findLabel->setBuddy(findBox_);
    auto* previous = new QToolButton(findBar_);
    previous->setObjectName(QStringLiteral("responseFindPrevious"));
    previous->setText(tr("Previous"));
    auto* next = new QToolButton(findBar_);
    next->setObjectName(QStringLiteral("responseFindNext"));
    next->setText(tr("Next"));
    findStatus_ = new QLabel(findBar_);
    findStatus_->setObjectName(QStringLiteral("responseFindStatus"));
    find->addWidget(findLabel);
    find->addWidget(findBox_, 1);
    find->addWidget(previous);
    find->addWidget(next);
    find->addWidget(findStatus_);
    findBar_->setVisible(false);
    connect(next, &QToolButton::clicked, this, [this] { FindAgain(false); });
    connect(previous, &QToolButton::clicked, this, [this] { FindAgain(true); });
    // The signal does not tell which modifiers were held, so the keyboard state is asked: Enter
    // finds the next place, Shift+Enter the previous one.
    connect(findBox_, &QLineEdit::returnPressed, this,
            [this] { FindAgain(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    auto* hideFind = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_);
    // Escape hides the bar while the focus is inside it; elsewhere in the window the key keeps its
    // other uses.
    hideFind->setContext(Qt::WidgetWithChildrenShortcut);
    connect(hideFind, &QShortcut::activated, this, [this] {
        findBar_->hide();
        textView_->setFocus();
    });
    return findBar_;
}

// One hook for all windows. StartReading copies it while the window is being constructed, so it
// must be set before that, and a later change does not reach a reading already started.
ResponseWindow::ReadingStart& ResponseWindow::BeforeReading() {
    static ReadingStart start;
    return start;
}

// A thread that has ended is still counted until the event loop has delivered its finished signal,
// so a caller who waits for the number to fall must let events run.
int ResponseWindowSeam::ReadingThreads() {
    return static_cast<int>(ReadingThreadList().size());
}

void ResponseWindow::StartReading() {
    // Read on a thread of its own: a body of 100 MB takes seconds. The thread holds what it
    // reads, so that a window closed meanwhile need not wait for it.
    reading_ = std::make_shared<Reading>();
    // The lambda captures copies and not this, because the window may be gone while it runs. The
    // window leaves the Reading alone until the thread has finished, so the two sides use it one
    // after the other and need no lock.
    parser_ = QThread::create(
        [reading = reading_, result = result_, stop = stop_.get_token(), start = BeforeReading()] {
            // The hook is usually empty, and calling an empty std::function throws.
            if (start) {
                start(stop);
            }
            reading->document = ParseResponse(result->body, stop);
            const ResponseXml& shown = reading->document.shown;
            // The stop is requested by the window's destructor, so nobody is left to read the
            // table and the text that stay empty here.
            if (stop.stop_requested()) {
                return;
            }
            // For a body that is not XML the table keeps no rows, which OnParsed takes as having
            // no table.
            if (shown.wellFormed) {
                reading->table = FindRecordTable(shown.tree, stop);
            }
            // The breaking is done here too, because it walks the whole text and would hold up the
            // window.
            reading->shownText =
                WithLongLinesBroken(shown.wellFormed ? shown.pretty : result->body, stop);
        });
    // Connected before TrackReading adds its own handler, so OnParsed runs before the thread
    // object is let go. With the window as receiver, the connection ends with the window and a
    // closed one gets no call. The thread has no parent, since destroying a QThread that still
    // runs ends the program.
    connect(parser_, &QThread::finished, this, &ResponseWindow::OnParsed);
    TrackReading(parser_);
    parser_->start();
}

// The thread has its own token and its own shares of the result and the Reading, so these members
// can go at once. The handler set in TrackReading deletes the thread when it ends.
ResponseWindow::~ResponseWindow() {
    stop_.request_stop();
}

// Needs the window's layout to exist already, since the menu bar is placed through it.
void ResponseWindow::BuildMenus() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    QMenu* file = bar->addMenu(tr("&File"));
    QAction* save = file->addAction(tr("&Save Response As…"), this, &ResponseWindow::SaveBody);
    save->setObjectName(QStringLiteral("actionSaveResponse"));
    save->setShortcut(QKeySequence::Save);
    saveTableAction_ = file->addAction(tr("Save &Table as CSV…"), this, &ResponseWindow::SaveTable);
    saveTableAction_->setObjectName(QStringLiteral("actionSaveTable"));
    saveTableAction_->setEnabled(false);
    file->addSeparator();
    QAction* close = file->addAction(tr("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence::Close);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    // Copies the whole body as it was received, not the pretty-printed text on show, and so works
    // before the reading is done.
    QAction* copy = edit->addAction(tr("&Copy Response"), this, [this] {
        QApplication::clipboard()->setText(FromUtf8(result_->body));
    });
    copy->setObjectName(QStringLiteral("actionCopyResponse"));
    // Plain Ctrl+C stays free for copying a selection, as in the headers box.
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    edit->addSeparator();
    QAction* find = edit->addAction(tr("&Find…"), this, &ResponseWindow::OpenFind);
    find->setObjectName(QStringLiteral("actionFind"));
    find->setShortcut(QKeySequence::Find);
    QAction* next = edit->addAction(tr("Find &Next"), this, [this] { FindAgain(false); });
    next->setShortcut(QKeySequence::FindNext);
    QAction* previous = edit->addAction(tr("Find &Previous"), this, [this] { FindAgain(true); });
    previous->setShortcut(QKeySequence::FindPrevious);
}

// Reached through a queued signal, so it runs on the window's thread and may use widgets. The
// results are moved out before reading_ is let go, and the models are built from the members that
// now hold them. From the first line on, Parsed() is true.
void ResponseWindow::OnParsed() {
    document_ = std::make_unique<ResponseDocument>(std::move(reading_->document));
    table_ = std::move(reading_->table);
    shownText_ = std::move(reading_->shownText);
    reading_.reset();
    const ResponseXml& shown = document_->shown;
    if (shown.wellFormed) {
        auto* model = new ResponseTreeModel(shown.tree, tree_);
        tree_->setModel(model);
        // The root and its first children open. The view opens nodes one at a time, each
        // moving the rows below it, so opening every record of 100,000 took seconds.
        const QModelIndex root = model->index(0, 0, {});
        tree_->expand(root);
        for (int row = 0; row < std::min(model->rowCount(root), kOpenedChildren); ++row) {
            tree_->expand(model->index(row, 0, root));
        }
        tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        SetTabEnabled(ResponseTab::Tree, true);
        // Without rows the table's tab and the CSV action stay disabled, as they were built.
        if (!table_.rows.empty()) {
            tableView_->setModel(new RecordTableModel(table_, tableView_));
            // The model must be set before this call, which does nothing without one. The last
            // column is stretched afterwards and takes the width left over.
            SizeTableToSample(*tableView_);
            tableView_->horizontalHeader()->setStretchLastSection(true);
            SetTabEnabled(ResponseTab::Table, true);
            saveTableAction_->setEnabled(true);
        }
    }
    outer_->setVisible(document_->wrapped);
    QStringList notes;
    // Several notes can apply at once: a well-formed answer with status 500 and three records gets
    // the error sentence and the records sentence, joined by a space.
    if (result_->status >= 400) {
        notes << tr("The service answered with an error status; its answer is shown as it came.");
    }
    if (!shown.wellFormed) {
        notes
            << tr("The answer is not XML (%1), so it is shown as text.").arg(FromUtf8(shown.error));
    } else if (document_->wrapped) {
        notes << tr("The answer wraps an XML document in one text element; the document is shown.");
    }
    if (!table_.rows.empty()) {
        notes << tr("It holds %1 %2 records: see the Table tab.")
                     .arg(table_.rows.size())
                     .arg(FromUtf8(table_.recordName));
    }
    // Kept apart from the label, so that SaveTable can add its sentence to the original note each
    // time; a second save then replaces the first one's sentence instead of following it.
    readingNote_ = notes.join(u' ');
    note_->setText(readingNote_);
    note_->setVisible(!notes.isEmpty());
    ShowText(false);
    // Sent last, so that a listener finds the document, the table, the tabs and the text in place.
    emit parsedChanged();
}

void ResponseWindow::ShowText(bool outer) {
    // The shown text moves into the view; it is taken back only when the outer one replaces it.
    if (shownText_.empty() && !showingOuter_ && textView_->TextCount() == 1) {
        shownText_ = textView_->Text(0);
    }
    // A request for the outer text counts only where the answer wraps a document.
    showingOuter_ = outer && document_->wrapped;
    textView_->Clear();
    if (document_->shown.wellFormed) {
        // The formatter holds a copy of the palette, so its colours stay those of this moment
        // until the text is shown again.
        const QPalette palette = textView_->palette();
        textView_->SetLineFormatter(
            [palette](const QString& line) { return XmlColours(line, palette); });
    } else {
        textView_->SetLineFormatter({});
    }
    // The outer document of a wrapped answer is small: it is made when asked for.
    textView_->AddText(
        showingOuter_ ? WithLongLinesBroken(document_->outer.pretty) : std::move(shownText_),
        showingOuter_ ? tr("Body as received") : tr("Body"));
    shownText_.clear();
}

// Keeps the check box and the view in step for calls from code and from the user. When the box
// differs, setting it emits toggled, which calls this again with both equal; returning then keeps
// the text from being shown twice.
void ResponseWindow::ShowOuter(bool outer) {
    if (outer_->isChecked() != outer) {
        outer_->setChecked(outer);  // comes back here through toggled
        return;
    }
    if (document_ != nullptr) {
        ShowText(outer);
    }
}

QString ResponseWindow::SaveBodyTo(const QString& path) const {
    return SaveExactly(path, result_->body);
}

// Does not check for records: table_ is empty until OnParsed fills it, and the menu entry is
// disabled until there are rows.
QString ResponseWindow::SaveTableTo(const QString& path) const {
    return SaveExactly(path, ToCsv(table_));
}

namespace {

// Asks where to save, then saves there; a failure is told in a box. The path saved to, or an
// empty text.
QString AskAndSave(QWidget* parent, const QString& caption, const QString& suggested,
                   const QString& filter, const std::function<QString(const QString&)>& save) {
    // A cancelled dialog gives an empty path. The caller gets the same empty text for a cancel and
    // for a failure, and need not tell them apart, since a failure has been shown by then.
    const QString path = QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    if (path.isEmpty()) {
        return {};
    }
    if (const QString error = save(path); !error.isEmpty()) {
        ShowMessageBox(parent, error.toStdString());
        return {};
    }
    return path;
}

}  // namespace

// Needs the received bytes alone, so it can be used while the reading still runs. The returned
// path is ignored because success needs no further word here.
void ResponseWindow::SaveBody() {
    AskAndSave(this, tr("Save Response As"), QStringLiteral("QEVXMLResponse.xml"),
               tr("XML files (*.xml);;All files (*)"),
               [this](const QString& path) { return SaveBodyTo(path); });
}

void ResponseWindow::SaveTable() {
    // The records' name suggests the file's: records named "order" give "order.csv".
    const QString saved = AskAndSave(this, tr("Save Table as CSV"),
                                     FromUtf8(table_.recordName) + QStringLiteral(".csv"),
                                     tr("CSV files (*.csv);;All files (*)"),
                                     [this](const QString& path) { return SaveTableTo(path); });
    if (saved.isEmpty()) {
        return;
    }
    // The cells are written exactly as they came: a phone number may begin with "+".
    QString note = readingNote_.isEmpty() ? QString() : readingNote_ + u' ';
    note += tr("The table is saved as %1. A spreadsheet may read a cell that begins with =, +, - "
               "or @ as a formula; the workbook export, when it comes, is the safe form.")
                .arg(QDir::toNativeSeparators(saved));
    note_->setText(note);
    note_->setVisible(true);
}

// Turns to the text tab because the search runs in that view. The old search text is selected, so
// typing replaces it and Enter repeats it.
void ResponseWindow::OpenFind() {
    findBar_->show();
    tabs_->setCurrentWidget(textView_);
    findBox_->setFocus();
    findBox_->selectAll();
}

// Hiding the find bar keeps its text, so the menu's Find Next and Find Previous go on with the
// last search while the bar is hidden. With no text to look for, it opens the bar and returns
// false.
bool ResponseWindow::FindAgain(bool backward) {
    if (findBox_->text().isEmpty()) {
        OpenFind();
        return false;
    }
    tabs_->setCurrentWidget(textView_);
    const bool found = textView_->Find(findBox_->text(), backward);
    // Cleared on success, so that "Not found" from an earlier search does not linger.
    findStatus_->setText(found ? QString() : tr("Not found"));
    return found;
}

}  // namespace qevxml
