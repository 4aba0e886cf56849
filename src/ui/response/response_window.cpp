#include "ui/response/response_window.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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
#include <QSaveFile>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "ui/widgets/data_size.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_edge.h"
#include "ui/widgets/text_lines_view.h"
#include "ui/widgets/window_accessible.h"

namespace qevxml {

namespace {

// The element tree, laid out only as far as it is opened.
class TreeModel : public QAbstractItemModel {
  public:
    explicit TreeModel(const ResponseTree& tree, QObject* parent)
        : QAbstractItemModel(parent), tree_(tree), rowInParent_(tree.nodes.size(), 0) {
        for (const ResponseNode& node : tree.nodes) {
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                rowInParent_[static_cast<std::size_t>(node.children[i])] = static_cast<int>(i);
            }
        }
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        if (!parent.isValid()) {
            return row == 0 && !tree_.nodes.empty() ? createIndex(row, column, quintptr{0})
                                                    : QModelIndex();
        }
        const auto& children = Node(parent).children;
        if (row < 0 || static_cast<std::size_t>(row) >= children.size()) {
            return {};
        }
        return createIndex(row, column,
                           static_cast<quintptr>(children[static_cast<std::size_t>(row)]));
    }

    QModelIndex parent(const QModelIndex& child) const override {
        if (!child.isValid()) {
            return {};
        }
        const std::int32_t parent = Node(child).parent;
        if (parent < 0) {
            return {};
        }
        return createIndex(rowInParent_[static_cast<std::size_t>(parent)], 0,
                           static_cast<quintptr>(parent));
    }

    int rowCount(const QModelIndex& parent) const override {
        if (!parent.isValid()) {
            return tree_.nodes.empty() ? 0 : 1;
        }
        return parent.column() == 0 ? static_cast<int>(Node(parent).children.size()) : 0;
    }

    int columnCount(const QModelIndex& /*parent*/) const override { return 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
            return {};
        }
        const ResponseNode& node = Node(index);
        if (index.column() == 0) {
            return FromUtf8(tree_.NameOf(node));
        }
        QString value = FromUtf8(node.text);
        for (const auto& [name, text] : node.attributes) {
            value += QStringLiteral("  @%1=%2").arg(FromUtf8(name), FromUtf8(text));
        }
        return value.trimmed();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        return section == 0 ? tr("Element") : tr("Value");
    }

  private:
    const ResponseNode& Node(const QModelIndex& index) const {
        return tree_.nodes[static_cast<std::size_t>(index.internalId())];
    }

    const ResponseTree& tree_;
    std::vector<int> rowInParent_;
};

class RecordModel : public QAbstractTableModel {
  public:
    RecordModel(const RecordTable& table, QObject* parent)
        : QAbstractTableModel(parent), table_(table) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
            return {};
        }
        return FromUtf8(table_.rows[static_cast<std::size_t>(index.row())]
                                   [static_cast<std::size_t>(index.column())]);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        if (orientation == Qt::Vertical) {
            return section + 1;
        }
        return FromUtf8(table_.columns[static_cast<std::size_t>(section)]);
    }

  private:
    const RecordTable& table_;
};

// Colours one line of pretty-printed XML: tag names, attribute names, attribute values,
// comments and declarations. Text between tags keeps the view's colour.
QList<QTextLayout::FormatRange> XmlColours(const QString& line, const QPalette& palette) {
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    const QColor tag = dark ? QColor(0x7c, 0xb7, 0xff) : QColor(0x1a, 0x4f, 0x9c);
    const QColor attributeName = dark ? QColor(0xe0, 0xa0, 0x60) : QColor(0x9a, 0x4a, 0x00);
    const QColor attributeValue = dark ? QColor(0x8f, 0xd6, 0x8f) : QColor(0x1d, 0x74, 0x1d);
    const QColor comment = dark ? QColor(0x9a, 0x9a, 0x9a) : QColor(0x6a, 0x6a, 0x6a);
    QList<QTextLayout::FormatRange> ranges;
    const auto add = [&](qsizetype start, qsizetype end, const QColor& colour) {
        if (end > start) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(start);
            range.length = static_cast<int>(end - start);
            range.format.setForeground(colour);
            ranges.append(range);
        }
    };
    qsizetype at = 0;
    const qsizetype size = line.size();
    while (at < size) {
        const qsizetype open = line.indexOf(u'<', at);
        if (open < 0) {
            break;
        }
        if (line.mid(open, 4) == QLatin1String("<!--") ||
            line.mid(open, 2) == QLatin1String("<?") || line.mid(open, 2) == QLatin1String("<!")) {
            qsizetype close = line.indexOf(u'>', open);
            close = close < 0 ? size : close + 1;
            add(open, close, comment);
            at = close;
            continue;
        }
        qsizetype i = open + 1;
        while (i < size && !line[i].isSpace() && line[i] != u'>' && line[i] != u'/') {
            ++i;
        }
        add(open, i, tag);
        // Attributes up to the end of the tag.
        while (i < size && line[i] != u'>') {
            if (line[i] == u'"' || line[i] == u'\'') {
                const QChar quote = line[i];
                qsizetype end = line.indexOf(quote, i + 1);
                end = end < 0 ? size : end + 1;
                add(i, end, attributeValue);
                i = end;
            } else if (line[i].isSpace() || line[i] == u'=' || line[i] == u'/') {
                ++i;
            } else {
                const qsizetype start = i;
                while (i < size && !line[i].isSpace() && line[i] != u'=' && line[i] != u'>' &&
                       line[i] != u'/') {
                    ++i;
                }
                add(start, i, attributeName);
            }
        }
        // The closing "/>" or ">".
        qsizetype end = i < size ? i + 1 : size;
        if (i > 0 && i < size && line[i - 1] == u'/') {
            add(i - 1, end, tag);
        } else {
            add(i, end, tag);
        }
        at = end;
    }
    return ranges;
}

// Lines longer than this are shown in pieces of this many bytes: laying out one line of
// megabytes (a body without line breaks, a long text node) would freeze the window.
constexpr std::size_t kLongestShownLine = 4096;

constexpr int kOpenedChildren = 100;

std::string WithLongLinesBroken(const std::string& text) {
    std::string shown;
    shown.reserve(text.size() + text.size() / kLongestShownLine);
    std::size_t lineLength = 0;
    for (const char character : text) {
        const bool continuation = (static_cast<unsigned char>(character) & 0xC0) == 0x80;
        if (lineLength >= kLongestShownLine && !continuation && character != '\n') {
            shown += '\n';
            lineLength = 0;
        }
        shown += character;
        lineLength = character == '\n' ? 0 : lineLength + 1;
    }
    return shown;
}

QString WriteExactly(const QString& path, const std::string& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        return QStringLiteral("Could not write %1: %2").arg(path, file.errorString());
    }
    return {};
}

}  // namespace

ResponseWindow::ResponseWindow(SendResult result, QWidget* parent)
    : QWidget(parent, Qt::Window), result_(std::move(result)) {
    ShowAsAccessibleWindow(staticMetaObject);
    setObjectName(QStringLiteral("ResponseWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("QEVXML response – %1").arg(FromUtf8(result_.address)));

    auto* layout = new QVBoxLayout(this);
    BuildMenus();

    QString statusText = QStringLiteral("HTTP %1 %2  ·  %3 s  ·  %4")
                             .arg(result_.status)
                             .arg(FromUtf8(result_.reason))
                             .arg(static_cast<double>(result_.elapsedMs) / 1000.0, 0, 'f', 2)
                             .arg(DataSize(static_cast<qint64>(result_.body.size())));
    if (!result_.contentType.empty()) {
        statusText += QStringLiteral("  ·  ") + FromUtf8(result_.contentType);
    }
    status_ = new QLabel(statusText, this);
    status_->setObjectName(QStringLiteral("responseStatus"));
    status_->setTextFormat(Qt::PlainText);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (result_.status >= 400) {
        QFont bold = status_->font();
        bold.setBold(true);
        status_->setFont(bold);
    }

    headersButton_ = new QPushButton(tr("&Headers"), this);
    headersButton_->setObjectName(QStringLiteral("responseHeadersButton"));
    headersButton_->setCheckable(true);
    outer_ = new QCheckBox(tr("Show the &answer as received"), this);
    outer_->setObjectName(QStringLiteral("responseOuter"));
    outer_->setVisible(false);
    connect(outer_, &QCheckBox::toggled, this, &ResponseWindow::ShowOuter);

    auto* top = new QHBoxLayout;
    top->addWidget(status_, 1);
    top->addWidget(outer_);
    top->addWidget(headersButton_);
    layout->addLayout(top);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("responseNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setText(tr("Reading the answer…"));
    layout->addWidget(note_);

    QString headerText;
    for (const auto& [name, value] : result_.headers) {
        headerText += FromUtf8(name) + QStringLiteral(": ") + FromUtf8(value) + u'\n';
    }
    headers_ = new QPlainTextEdit(headerText, this);
    headers_->setObjectName(QStringLiteral("responseHeaders"));
    headers_->setReadOnly(true);
    headers_->setMaximumHeight(fontMetrics().lineSpacing() * 8);
    headers_->setVisible(false);
    headers_->setAccessibleName(tr("Headers"));
    connect(headersButton_, &QPushButton::toggled, headers_, &QWidget::setVisible);
    layout->addWidget(headers_);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("responseTabs"));
    textView_ = new TextLinesView(tabs_);
    textView_->setObjectName(QStringLiteral("responseText"));
    textView_->setAccessibleName(tr("Response"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    textView_->setFont(fixed);
    tree_ = new QTreeView(tabs_);
    tree_->setObjectName(QStringLiteral("responseTree"));
    tree_->setUniformRowHeights(true);
    tree_->setAccessibleName(tr("Elements"));
    tableView_ = new QTableView(tabs_);
    tableView_->setObjectName(QStringLiteral("responseTable"));
    tableView_->setAccessibleName(tr("Records"));
    tabs_->addTab(textView_, tr("&Text"));
    tabs_->addTab(tree_, tr("T&ree"));
    tabs_->addTab(tableView_, tr("Ta&ble"));
    tabs_->setTabEnabled(1, false);
    tabs_->setTabEnabled(2, false);
    layout->addWidget(tabs_, 1);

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
    layout->addWidget(findBar_);
    connect(next, &QToolButton::clicked, this, [this] { FindAgain(false); });
    connect(previous, &QToolButton::clicked, this, [this] { FindAgain(true); });
    connect(findBox_, &QLineEdit::returnPressed, this,
            [this] { FindAgain(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    auto* hideFind = new QShortcut(QKeySequence(Qt::Key_Escape), findBar_);
    hideFind->setContext(Qt::WidgetWithChildrenShortcut);
    connect(hideFind, &QShortcut::activated, this, [this] {
        findBar_->hide();
        textView_->setFocus();
    });

    resize(900, 640);

    // Read on a thread of its own: a body of 100 MB takes seconds.
    reading_ = std::make_shared<Reading>();
    parser_ = QThread::create([reading = reading_, body = std::string_view(result_.body)] {
        reading->document = ParseResponse(body);
        const ResponseXml& shown = reading->document.shown;
        if (shown.wellFormed) {
            reading->table = FindRecordTable(shown.tree);
        }
        reading->shownText =
            WithLongLinesBroken(shown.wellFormed ? shown.pretty : std::string(body));
    });
    connect(parser_, &QThread::finished, this, &ResponseWindow::OnParsed);
    parser_->start();
}

ResponseWindow::~ResponseWindow() {
    if (parser_ != nullptr) {
        parser_->wait();
        delete parser_;
    }
}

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
    QAction* copy = edit->addAction(tr("&Copy Response"), this, [this] {
        QApplication::clipboard()->setText(FromUtf8(result_.body));
    });
    copy->setObjectName(QStringLiteral("actionCopyResponse"));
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

void ResponseWindow::OnParsed() {
    document_ = std::make_unique<ResponseDocument>(std::move(reading_->document));
    table_ = std::move(reading_->table);
    shownText_ = std::move(reading_->shownText);
    reading_.reset();
    const ResponseXml& shown = document_->shown;
    if (shown.wellFormed) {
        auto* model = new TreeModel(shown.tree, tree_);
        tree_->setModel(model);
        // The root and its first children open. The view opens nodes one at a time, each
        // moving the rows below it, so opening every record of 100,000 took seconds.
        const QModelIndex root = model->index(0, 0, {});
        tree_->expand(root);
        for (int row = 0; row < std::min(model->rowCount(root), kOpenedChildren); ++row) {
            tree_->expand(model->index(row, 0, root));
        }
        tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        tabs_->setTabEnabled(1, true);
        if (!table_.rows.empty()) {
            tableView_->setModel(new RecordModel(table_, tableView_));
            // Sized by the first rows only: a table of a million rows opens at once too.
            tableView_->horizontalHeader()->setResizeContentsPrecision(100);
            tableView_->resizeColumnsToContents();
            tableView_->horizontalHeader()->setStretchLastSection(true);
            tabs_->setTabEnabled(2, true);
            saveTableAction_->setEnabled(true);
        }
    }
    outer_->setVisible(document_->wrapped);
    QStringList notes;
    if (result_.status >= 400) {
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
    note_->setText(notes.join(u' '));
    note_->setVisible(!notes.isEmpty());
    ShowText(false);
    emit parsedChanged();
}

void ResponseWindow::ShowText(bool outer) {
    // The shown text moves into the view; it is taken back only when the outer one replaces it.
    if (shownText_.empty() && !showingOuter_ && textView_->TextCount() == 1) {
        shownText_ = textView_->Text(0);
    }
    showingOuter_ = outer && document_->wrapped;
    textView_->Clear();
    if (document_->shown.wellFormed) {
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
    return WriteExactly(path, result_.body);
}

QString ResponseWindow::SaveTableTo(const QString& path) const {
    return WriteExactly(path, ToCsv(table_));
}

namespace {

// Asks where to save, then saves there; a failure is told in a box.
void AskAndSave(QWidget* parent, const QString& caption, const QString& suggested,
                const QString& filter, const std::function<QString(const QString&)>& save) {
    const QString path = QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    if (path.isEmpty()) {
        return;
    }
    if (const QString error = save(path); !error.isEmpty()) {
        ShowMessageBox(parent, error.toStdString());
    }
}

}  // namespace

void ResponseWindow::SaveBody() {
    AskAndSave(this, tr("Save Response As"), QStringLiteral("QEVXMLResponse.xml"),
               tr("XML files (*.xml);;All files (*)"),
               [this](const QString& path) { return SaveBodyTo(path); });
}

void ResponseWindow::SaveTable() {
    AskAndSave(this, tr("Save Table as CSV"), FromUtf8(table_.recordName) + QStringLiteral(".csv"),
               tr("CSV files (*.csv);;All files (*)"),
               [this](const QString& path) { return SaveTableTo(path); });
}

void ResponseWindow::OpenFind() {
    findBar_->show();
    tabs_->setCurrentWidget(textView_);
    findBox_->setFocus();
    findBox_->selectAll();
}

bool ResponseWindow::FindAgain(bool backward) {
    if (findBox_->text().isEmpty()) {
        OpenFind();
        return false;
    }
    tabs_->setCurrentWidget(textView_);
    const bool found = textView_->Find(findBox_->text(), backward);
    findStatus_->setText(found ? QString() : tr("Not found"));
    return found;
}

}  // namespace qevxml
