// The response window against a hostile answer: server text shown as given, a huge field, a
// window closed while it reads, and saves onto what is not a regular file.
#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <semaphore>
#include <thread>

#include "ui/response/response_save.h"
#include "ui/response/response_window.h"
#include "ui/response/response_window_seam.h"
#include "ui/response/table_sizing.h"
#include "ui/response/xml_colours.h"
#include "ui/widgets/text_lines_view.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qevxml::testing {
namespace {

SendResult Answer(std::string body) {
    SendResult result;
    result.outcome = SendResult::Ending::Answered;
    result.status = 200;
    result.reason = "OK";
    result.address = "https://127.0.0.1/records";
    result.body = std::move(body);
    return result;
}

// Markup in every text the service chooses: none of it may be read as rich text.
TEST(ResponseWindowHostileTest, ServerTextIsShownAsPlainText) {
    SendResult result = Answer("<r><x>1</x><x>2</x></r>");
    result.status = 500;
    result.reason = "<b>Bad</b> &amp;";
    result.contentType = "text/<i>xml</i>";
    result.headers = {{"X-<b>Name</b>", "<img src=x>"}};
    result.address = "https://127.0.0.1/<b>a</b>[*]";
    ResponseWindow window(result);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Parsed(); }, 10000));

    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().contains(u'<')) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    const auto* status = window.findChild<QLabel*>(QStringLiteral("responseStatus"));
    EXPECT_TRUE(status->text().contains(QStringLiteral("<b>Bad</b> &amp;")));
    EXPECT_TRUE(status->text().contains(QStringLiteral("text/<i>xml</i>")));
    const auto* headers = window.findChild<QPlainTextEdit*>(QStringLiteral("responseHeaders"));
    EXPECT_EQ(headers->toPlainText(), QStringLiteral("X-<b>Name</b>: <img src=x>\n"));

    // The title bar and a screen reader meet the address as it is, "[*]" included.
    const QString address = QStringLiteral("https://127.0.0.1/<b>a</b>[*]");
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.windowHandle()->title().endsWith(address))
        << window.windowHandle()->title().toStdString();
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(&window)->text(QAccessible::Name).endsWith(address));
}

// A model of many rows that counts what is asked of it; one cell holds 10 MB.
class CountingModel : public QAbstractTableModel {
  public:
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : 100'000;
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override {
        ++asked[role];
        highestRow = std::max(highestRow, index.row());
        if (role != Qt::DisplayRole) {
            return {};
        }
        return index.row() == 1 && index.column() == 1 ? huge : QStringLiteral("cell");
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        return orientation == Qt::Vertical ? QVariant(section + 1)
                                           : QVariant(QStringLiteral("field%1").arg(section));
    }

    QString huge = QString(10'000'000, u'w');
    mutable std::map<int, int> asked;
    mutable int highestRow = -1;
};

TEST(ResponseWindowHostileTest, TableIsSizedFromAFewRowsCut) {
    QTableView view;
    CountingModel model;
    view.setModel(&model);
    view.resize(800, 600);
    SizeTableToSample(view);
    EXPECT_LT(model.highestRow, kSampledRows);
    EXPECT_LE(model.asked[Qt::DisplayRole], kSampledRows * 3);
    EXPECT_EQ(model.asked[Qt::SizeHintRole], 0);
    EXPECT_EQ(view.columnWidth(1), kWidestColumn);
    EXPECT_LT(view.columnWidth(0), kWidestColumn);
    EXPECT_GT(view.columnWidth(0), view.fontMetrics().horizontalAdvance(QStringLiteral("field0")));
    EXPECT_EQ(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

// One field of 10 MB among the records: the Table tab's columns stay within reach, its rows of
// one height.
TEST(ResponseWindowHostileTest, HugeFieldLeavesTheTableColumnsNarrow) {
    std::string body = "<r><x><a>1</a><b>" + std::string(10'000'000, 'w') + "</b></x>";
    for (int record = 0; record < 1000; ++record) {
        body += "<x><a>" + std::to_string(record) + "</a><b>short</b></x>";
    }
    body += "</r>";
    ResponseWindow window(Answer(std::move(body)));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Parsed(); }, 60000));
    ASSERT_EQ(window.Table().rows.size(), 1001U);
    auto* table = window.findChild<QTableView*>(QStringLiteral("responseTable"));
    ASSERT_NE(table->model(), nullptr);
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        EXPECT_LE(table->columnWidth(column), kWidestColumn) << column;
    }
    EXPECT_EQ(table->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

// The reading thread is held at its start until the test lets it go: closing the window asks
// it to stop and returns at once, and the thread then ends and goes on its own.
TEST(ResponseWindowHostileTest, ClosingWhileReadingDoesNotWaitForTheReading) {
    std::binary_semaphore release(0);
    std::atomic<bool> started = false;
    std::atomic<bool> ended = false;
    std::atomic<bool> sawStop = false;
    ResponseWindowSeam::SetBeforeReading([&](const std::stop_token& stop) {
        started = true;
        // Bounded, so that a window that waits for its reading fails rather than hangs.
        const bool released = release.try_acquire_for(std::chrono::seconds(10));
        sawStop = released && stop.stop_requested();
        ended = true;
    });
    std::string body = "<r>";
    for (int record = 0; record < 10'000; ++record) {
        body += "<x>" + std::to_string(record) + "</x>";
    }
    body += "</r>";
    auto* window = new ResponseWindow(Answer(std::move(body)));
    ResponseWindowSeam::SetBeforeReading({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 10000));
    EXPECT_GE(ResponseWindowSeam::ReadingThreads(), 1);

    delete window;
    EXPECT_FALSE(ended.load());
    release.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.load(); }, 10000));
    EXPECT_TRUE(sawStop.load());
    // The stopped reading ends soon; its thread deletes itself.
    EXPECT_TRUE(QTest::qWaitFor([] { return ResponseWindowSeam::ReadingThreads() == 0; }, 10000));
}

#ifndef _WIN32

mode_t KindAt(const QString& path) {
    struct stat status {};
    return lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// Save writes a regular file or a new name; anything else is refused with a message naming it,
// and left as it was (the replacing temporary file would have put a plain file in its place).
TEST(ResponseWindowHostileTest, SaveRefusesWhatIsNotARegularFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString linkToFifo = dir.filePath(QStringLiteral("link-to-pipe"));
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const QString dangling = dir.filePath(QStringLiteral("link-to-nothing"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("absent")), dangling));

    ResponseWindow window(Answer("<r/>"));
    const struct {
        QString path;
        const char* kind;
    } refused[] = {{fifo, "a named pipe"},
                   {folder, "a folder"},
                   {linkToFifo, "a named pipe"},
                   {dangling, "a link to nothing"}};
    for (const auto& [path, kind] : refused) {
        const mode_t before = KindAt(path);
        const QString message = window.SaveBodyTo(path);
        EXPECT_TRUE(message.contains(path)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(kind))) << message.toStdString();
        EXPECT_EQ(KindAt(path), before) << path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("absent"))));

    // A regular file, a link to one (kept a link) and a new name are written.
    const QString file = dir.filePath(QStringLiteral("old.xml"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const QString linkToFile = dir.filePath(QStringLiteral("link.xml"));
    ASSERT_TRUE(QFile::link(file, linkToFile));
    for (const QString& path : {file, linkToFile, dir.filePath(QStringLiteral("new.xml"))}) {
        EXPECT_EQ(window.SaveBodyTo(path), QString()) << path.toStdString();
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray("<r/>"));
    }
    EXPECT_EQ(KindAt(linkToFile), static_cast<mode_t>(S_IFLNK));
}

// The system's own device, where it may be written (run as root, the old save replaced it).
TEST(ResponseWindowHostileTest, SaveLeavesADeviceAlone) {
    const QString device = QStringLiteral("/dev/null");
    if (access("/dev/null", W_OK) != 0) {
        GTEST_SKIP() << "/dev/null is not writable here";
    }
    ResponseWindow window(Answer("<r/>"));
    const QString message = window.SaveBodyTo(device);
    EXPECT_TRUE(message.contains(device) && message.contains(QStringLiteral("a device")))
        << message.toStdString();
    EXPECT_EQ(KindAt(device), static_cast<mode_t>(S_IFCHR));
}

#endif

// A failed write says what happened; the toolkit's "Unknown error" never stands alone.
TEST(ResponseWindowHostileTest, WriteFailureIsWordedByWhatHappened) {
    const QString path = QStringLiteral("/data/a.xml");
    const QString shown = QDir::toNativeSeparators(path);
    const struct {
        QFileDevice::FileError error;
        int systemError;
        QString reason;
        QString expected;
    } cases[] = {
        {QFileDevice::WriteError, ENOSPC, QStringLiteral("Unknown error"),
         QStringLiteral("the disk is full")},
        {QFileDevice::WriteError, ENOSPC, QStringLiteral("No space left on device"),
         QStringLiteral("the disk is full")},
        {QFileDevice::OpenError, 0, QStringLiteral("Permission denied"),
         QStringLiteral("Permission denied")},
        {QFileDevice::WriteError, EIO, QStringLiteral("Unknown error"), qt_error_string(EIO)},
        {QFileDevice::WriteError, 0, QStringLiteral("Unknown error"),
         QStringLiteral("writing failed")},
        {QFileDevice::RenameError, 0, QString(),
         QStringLiteral("the new file could not take the old one's place")},
    };
    for (const auto& [error, systemError, reason, expected] : cases) {
        EXPECT_EQ(WriteFailureText(path, error, systemError, reason),
                  QStringLiteral("Could not write %1: %2.").arg(shown, expected))
            << reason.toStdString();
    }
}

// Saving the table as CSV tells what a spreadsheet may make of the cells written exactly.
TEST(ResponseWindowHostileTest, CsvSaveNotesFormulaCells) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ResponseWindow window(Answer("<r><x><p>+44 20</p></x><x><p>=1+1</p></x></r>"));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Parsed(); }, 10000));
    const QString path = dir.filePath(QStringLiteral("records.csv"));
    // Qt's own dialog, which the test can answer; on Windows' platform the native one would open.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    const auto nativeAgain =
        qScopeGuard([] { QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false); });
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    window.findChild<QAction*>(QStringLiteral("actionSaveTable"))->trigger();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("p\r\n+44 20\r\n=1+1\r\n"));
    const auto* note = window.findChild<QLabel*>(QStringLiteral("responseNote"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral(
        "A spreadsheet may read a cell that begins with =, +, - or @ as a formula;")))
        << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QDir::toNativeSeparators(path)));
}

// A closing tag is coloured as the opening one is, in both palettes.
TEST(XmlColoursTest, AClosingTagIsColouredWholeAsATag) {
    for (const QPalette& palette : {QPalette(Qt::white), QPalette(Qt::black)}) {
        const QList<QTextLayout::FormatRange> ranges =
            XmlColours(QStringLiteral("<a k=\"v\">t</a>"), palette);
        const QColor tag = ranges.value(0).format.foreground().color();
        ASSERT_FALSE(ranges.isEmpty());
        const auto closing = std::find_if(ranges.begin(), ranges.end(),
                                          [](const auto& range) { return range.start == 10; });
        ASSERT_NE(closing, ranges.end());
        EXPECT_EQ(closing->length, 3);  // "</a"
        EXPECT_EQ(closing->format.foreground().color(), tag);
        EXPECT_TRUE(std::none_of(ranges.begin(), ranges.end(), [](const auto& range) {
            return range.start > 10 && range.start < 13;  // nothing inside the closing tag
        }));
    }
}

}  // namespace
}  // namespace qevxml::testing
