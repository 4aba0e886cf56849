// DefaultPassword from a settings file in a temporary folder, never the developer's own.
#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/setting_problems.h"
#include "form_test_support.h"
#include "settings/default_password.h"
#include "settings/program_settings.h"
#include "settings/settings_seam.h"
#include "ui/widgets/message_box.h"
#include "ui/widgets/text_lines_view.h"
#include "unprivileged_child.h"

namespace qevxml {
namespace {

using namespace std::chrono_literals;

// A settings folder with QEVXML/ inside it; the settings file itself is up to each case.
class SettingsFolder {
  public:
    // The constructor makes the QEVXML folder but no settings file, so a case that prepares
    // nothing tests a missing file. EXPECT is used because an ASSERT returns from its function,
    // which a constructor does not allow.
    SettingsFolder() { EXPECT_TRUE(QDir(root_.path()).mkpath(QStringLiteral("QEVXML"))); }
    QString root() const { return root_.path(); }
    QString file() const { return root_.filePath(QStringLiteral("QEVXML/qevxml-request.conf")); }
    // The POSIX calls below take the name as bytes in the file system's encoding, not as a
    // QString.
    QByteArray nativeFile() const { return QFile::encodeName(file()); }

    // Replaces whatever the file held. A failed ASSERT returns from Write only, so the calling
    // test goes on. The QFile destructor flushes and closes, so the content is on hand for a
    // reader once Write returns.
    void Write(const QByteArray& content) const {
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

  private:
    // Removes the folder and what is in it when the case ends, so no case sees another's file.
    QTemporaryDir root_;
};

// Reads the setting on another thread, so that a read that blocks (a FIFO opened for
// reading waits for a writer) fails the test instead of hanging it.
std::optional<DefaultPasswordSetting> ReadWithin(const SettingsFolder& folder,
                                                 std::chrono::seconds limit) {
    // The future of std::async waits for its thread when it is destroyed. Returning early with a
    // blocked read would therefore hang here, which is why the loop below must release the thread
    // first.
    auto reading = std::async(std::launch::async,
                              [file = folder.file()] { return ReadDefaultPasswordSetting(file); });
    if (reading.wait_for(limit) == std::future_status::ready) {
        return reading.get();
    }
    // A writer coming and going releases each blocked open, so the thread can end.
    while (reading.wait_for(20ms) != std::future_status::ready) {
        // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody is reading, so
        // this thread cannot block in its turn. Without O_CREAT or O_TRUNC, a regular file found
        // under the name is neither made nor changed.
        const int writer = ::open(folder.nativeFile().constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    }
    // Reached only when the limit has passed. What the released read returned in the end is
    // dropped, so an empty optional means "blocked" to the callers.
    return std::nullopt;
}

// Builds the whole expected message for a name that is not a usable regular file. The table passes
// "%1" as the file, so that the real name can be filled in later; the swap test passes the name
// itself.
QString NotRegularProblem(const QString& file, const QString& what) {
    return "The Password box starts empty: the settings file " + file + " " + what +
           ". Replace it with a regular file that holds the DefaultPassword line.";
}

// Walks a table of settings files. Each case prepares a fresh folder, reads the setting, compares
// password and message, and then checks that the reading left the folder's settings file as it
// was.
TEST(DefaultPassword, IsReadExactlyOrTheUserIsTold) {
    const QString kCommaProblem =
        "The Password box starts empty: the settings file %1 writes DefaultPassword with a comma "
        "outside double quotes, so the value cannot be read exactly (blanks beside a comma are "
        "lost). Put the value in double quotes: DefaultPassword=\"...\".";
    // Expected message for a value that is refused because its exact text is in doubt: what names
    // the trouble, fix tells the user how to write the line. The %1 stays in the text until the
    // loop fills it in.
    const auto Unclear = [](const QString& what, const QString& fix) {
        return "The Password box starts empty: the settings file %1 writes DefaultPassword with " +
               what + ", so the value cannot be read exactly. " + fix;
    };
    const QString kTooLarge =
        NotRegularProblem("%1", "is larger than 64 KB, far more than a settings file needs");
    // WOLFGRIN is expected only where no value is given. A key with an empty value gives an empty
    // password and no message, and a refused value gives an empty password with a message.
    struct Case {
        const char* name;
        std::function<void(const SettingsFolder&)> prepare;
        QString password;
        QString problem;  // %1 stands for the settings file
    };
    // The content is captured by value, because the returned function runs in the loop, long after
    // this call has ended.
    const auto file = [](QByteArray content) {
        return [content](const SettingsFolder& folder) { folder.Write(content); };
    };
    // The size cases sit on both sides of the limit. "DefaultPassword=S3cret\n" is 23 bytes, so
    // 65536 - 23 bytes of filler make exactly 65536, which is still read, while 65536 bytes of
    // filler make 65559, which is refused. Backslashes count as escapes only inside double quotes:
    // bare p\nq stays four characters, but "C:\temp" in quotes is refused, since \t is neither \"
    // nor \\.
    const Case cases[] = {
        {"no file", [](const SettingsFolder&) {}, "WOLFGRIN", ""},
        {"no key", file("[General]\nOtherSetting=1\n"), "WOLFGRIN", ""},
        {"plain value", file("[General]\nDefaultPassword=S3cret\n"), "S3cret", ""},
        {"no section line", file("DefaultPassword=S3cret\n"), "S3cret", ""},
        {"empty value", file("[General]\nDefaultPassword=\n"), "", ""},
        {"quoted blanks beside a comma", file("[General]\nDefaultPassword=\"pass, word\"\n"),
         "pass, word", ""},
        {"quoted semicolon and trailing blank", file("[General]\nDefaultPassword=\"a,b;c \"\n"),
         "a,b;c ", ""},
        {"quoted escapes", file("[General]\nDefaultPassword=\"q\\\"b\\\\s\"\n"), "q\"b\\s", ""},
        {"unquoted comma without blanks", file("[General]\nDefaultPassword=a,b\r\n"), "a,b", ""},
        {"unquoted blank after a comma", file("[General]\nDefaultPassword=pass, word\n"), "",
         kCommaProblem},
        {"unquoted blank before a comma", file("[General]\nDefaultPassword=pass ,word\n"), "",
         kCommaProblem},
        // Whatever the settings format would make of them, bare values come back as written.
        {"semicolon", file("[General]\nDefaultPassword=pass;word\n"), "pass;word", ""},
        {"backslash", file("[General]\nDefaultPassword=pa\\ss\n"), "pa\\ss", ""},
        {"escape-like backslashes", file("DefaultPassword=C:\\temp\\x41\n"), "C:\\temp\\x41", ""},
        {"backslash n", file("DefaultPassword=p\\nq\n"), "p\\nq", ""},
        {"quotes inside", file("DefaultPassword=ab\"cd\"ef\n"), "ab\"cd\"ef", ""},
        {"backslash before a comma", file("DefaultPassword=a\\,b\n"), "a\\,b", ""},
        {"two at signs", file("DefaultPassword=@@at\n"), "@@at", ""},
        {"at-sign type names", file("DefaultPassword=@Invalid()\n"), "@Invalid()", ""},
        {"at-sign rectangle", file("DefaultPassword=@Rect(1 2 3 4)\n"), "@Rect(1 2 3 4)", ""},
        {"non-ASCII", file("DefaultPassword=gr\xC3\xBC\xC3\x9F\n"), "gr\u00FC\u00DF", ""},
        {"byte-order mark, CR line ends, blanks around the key",
         file("\xEF\xBB\xBF[General]\rOther=1\r DefaultPassword = S3cret \r"), "S3cret", ""},
        {"the last line wins, other sections do not count",
         file("DefaultPassword=first\n[Other]\nDefaultPassword=other\n[General]\n"
              "DefaultPassword=last\n[Other]\nDefaultPassword=other\n"),
         "last", ""},
        {"quoted at sign and semicolon", file("DefaultPassword=\"@Invalid(); x\"\n"),
         "@Invalid(); x", ""},
        {"quoted, another backslash sequence", file("DefaultPassword=\"C:\\temp\"\n"), "",
         Unclear("a backslash inside double quotes that is not \\\" or \\\\",
                 "Inside the quotes, write \\\" for a double quote and \\\\ for a backslash.")},
        {"no closing quote", file("DefaultPassword=\"pass, word\n"), "",
         Unclear("an opening double quote and no closing one",
                 "End the value with a double quote: DefaultPassword=\"...\".")},
        {"text after the closing quote", file("DefaultPassword=\"a\",\"b\"\n"), "",
         Unclear("text after the closing double quote",
                 "Put the whole value inside the quotes: DefaultPassword=\"...\".")},
        {"not UTF-8", file("DefaultPassword=caf\xE9\n"), "",
         Unclear("bytes that are not UTF-8 text", "Save the file as UTF-8.")},
        {"just at the size limit",
         file("DefaultPassword=S3cret\n" + QByteArray(64 * 1024 - 23, '#')), "S3cret", ""},
        {"over the size limit", file("DefaultPassword=S3cret\n" + QByteArray(64 * 1024, '#')), "",
         kTooLarge},
        {"a sparse gigabyte",
         [](const SettingsFolder& folder) {
             // A good line stands at the start, so only the size can be the reason for refusing
             // the file.
             folder.Write("DefaultPassword=S3cret\n");
             // Stretches the file to 2^30 bytes without writing them; the added part reads as
             // zeros.
             ASSERT_EQ(::truncate(folder.nativeFile().constData(), 1LL << 30), 0);
         },
         "", kTooLarge},
        {"a folder", [](const SettingsFolder& folder) { ASSERT_TRUE(QDir().mkdir(folder.file())); },
         "", NotRegularProblem("%1", "is a folder")},
        {"a FIFO",
         [](const SettingsFolder& folder) {
             // The owner may read and write the FIFO, so permissions are not what stops the read.
             // As nothing writes to it, a plain open for reading would wait without end.
             ASSERT_EQ(::mkfifo(folder.nativeFile().constData(), 0600), 0);
         },
         "", NotRegularProblem("%1", "is a FIFO (named pipe), which is never read")},
        {"a socket",
         [](const SettingsFolder& folder) {
             const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
             // Zeroed first, so that the unused rest of sun_path holds no stray bytes.
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // sun_path is a short fixed array. The strict comparison leaves room for the NUL that
             // strcpy adds; with a very long temporary path the case fails here instead of writing
             // past the end.
             ASSERT_LT(folder.nativeFile().size(), qsizetype(sizeof address.sun_path));
             std::strcpy(address.sun_path, folder.nativeFile().constData());
             // The bind is what creates the socket's name in the folder. Closing the descriptor
             // afterwards does not remove that name, so the reader finds a socket that nobody
             // serves.
             ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             ::close(listening);
         },
         "", NotRegularProblem("%1", "is a socket")},
        {"a dangling link",
         [](const SettingsFolder& folder) {
             // A relative target is looked up from the link's own folder, QEVXML/, where there is
             // no gone.conf.
             ASSERT_EQ(::symlink("gone.conf", folder.nativeFile().constData()), 0);
         },
         "", NotRegularProblem("%1", "is a link to something that is not there")},
        {"a link to a file",
         [](const SettingsFolder& folder) {
             // The target lies outside QEVXML/, so the password can be found only by following the
             // link.
             QFile target(folder.root() + "/elsewhere.conf");
             ASSERT_TRUE(target.open(QIODevice::WriteOnly));
             target.write("DefaultPassword=Linked\n");
             target.close();
             // link() makes the name given to it point at target, so the settings file is the link
             // and elsewhere.conf the real file.
             ASSERT_TRUE(target.link(folder.file()));
         },
         "Linked", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsFolder folder;
        // A failed ASSERT inside prepare leaves only that function. The failure is recorded, but
        // the case still runs on.
        c.prepare(folder);
        // Stays empty unless the name leads to a regular file. isFile() follows links, so the
        // linked file is compared as well, while a FIFO is not opened here, where it would block
        // the test itself.
        std::optional<QByteArray> before;
        if (QFileInfo(folder.file()).isFile()) {
            QFile in(folder.file());
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            before = in.readAll();
        }

        const std::optional<DefaultPasswordSetting> setting = ReadWithin(folder, 5s);
        // ASSERT, because the lines below look into the optional.
        ASSERT_TRUE(setting.has_value()) << "the read blocked";
        EXPECT_EQ(setting->password, c.password);
        // The file name goes in only now, since each case has a new temporary folder. Cases
        // without a message skip arg(), which would complain about a text with no %1.
        EXPECT_EQ(setting->problem, c.problem.isEmpty() ? "" : c.problem.arg(folder.file()));

        // Read, never written or created.
        if (before) {
            QFile in(folder.file());
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            EXPECT_EQ(in.readAll(), *before);
        } else {
            // With no regular file there before, none may have appeared, whether the name was free
            // or held by something else.
            EXPECT_FALSE(QFileInfo(folder.file()).isFile());
        }
        // No lock file may be left beside the settings either, as a writer of settings might use.
        EXPECT_FALSE(QFileInfo::exists(folder.file() + ".lock"));
    }
}

// The settings name swapped between a regular file and a FIFO while the program starts: each
// start ends at once with the one or the other, never waiting for a writer.
TEST(DefaultPassword, AFileSwappedWithAFifoNeverHoldsUpTheStart) {
    const SettingsFolder folder;
    folder.Write("DefaultPassword=S3cret\n");
    // Kept in the same temporary folder tree as the settings file, because a rename cannot cross
    // file systems.
    const QByteArray other = QFile::encodeName(folder.root() + "/other");
    ASSERT_EQ(::mkfifo(other.constData(), 0600), 0);
    // Written by this thread while the swapper reads it, hence atomic.
    std::atomic<bool> stop = false;
    // RENAME_EXCHANGE swaps the two names in one step, so the settings name never goes missing in
    // between. A plain rename would remove one of the two files, and reading could then find
    // nothing and give the default password.
    std::thread swapper([&] {
        while (!stop) {
            ::renameat2(AT_FDCWD, other.constData(), AT_FDCWD, folder.nativeFile().constData(),
                        RENAME_EXCHANGE);
        }
    });
    // Failures are counted and checked after the join. An ASSERT inside the loop would return
    // while the thread still runs, and destroying a running std::thread ends the whole program.
    int blocked = 0;
    int unexpected = 0;
    for (int i = 0; i < 30; ++i) {
        // When a read does block, the release loop in ReadWithin may meet the regular file on one
        // try and the FIFO on the next; it keeps trying until the reader is free.
        const std::optional<DefaultPasswordSetting> setting = ReadWithin(folder, 2s);
        if (!setting) {
            ++blocked;
        } else if (setting->password != "S3cret" &&
                   setting->problem !=
                       NotRegularProblem(folder.file(),
                                         "is a FIFO (named pipe), which is never read")) {
            // Neither the file's password nor the FIFO message, for example the default password,
            // which would mean that the name was taken for missing.
            ++unexpected;
        }
    }
    // The swapper uses locals by reference and renames inside the folder, so it must have ended
    // before either is destroyed.
    stop = true;
    swapper.join();
    EXPECT_EQ(blocked, 0);
    EXPECT_EQ(unexpected, 0);
}

// Runs the read as an ordinary user (root reads any file); nothing where that cannot be done.
std::optional<DefaultPasswordSetting> ReadAsOrdinaryUser(const QString& settingsFile) {
    // The run hands back one string, so password and message travel in it with a NUL between them.
    // An empty password and the message "P" become "\0P"; the NUL is at index 0, which gives back
    // an empty left part and "P".
    const testing::ChildRun run = testing::RunUnprivileged([&] {
        const DefaultPasswordSetting setting = ReadDefaultPasswordSetting(settingsFile);
        return (setting.password.toUtf8() + '\0' + setting.problem.toUtf8()).toStdString();
    });
    const QByteArray result = QByteArray::fromStdString(run.output);
    // A string without the NUL cannot have come from a finished read, so it counts as "could not
    // be done" and not as an empty password.
    if (!run.becameUnprivileged || !run.exited || !result.contains('\0')) {
        return std::nullopt;
    }
    const qsizetype split = result.indexOf('\0');
    return DefaultPasswordSetting{QString::fromUtf8(result.left(split)),
                                  QString::fromUtf8(result.mid(split + 1))};
}

// The file holds a good password in both cases, so only the permissions can keep it from being
// read. A closed file and a closed folder must lead to the same message, and neither may pass for
// a missing file, which would give the default password.
TEST(DefaultPassword, AFileThatCannotBeReadIsReported) {
    const QString kProblem =
        "The Password box starts empty: the settings file %1 cannot be read (Permission "
        "denied). Mend its permissions so that you can read it (chmod 600 %1).";
    struct Case {
        const char* name;
        QFile::Permissions fileMode;
        QFile::Permissions folderMode;  // of QEVXML/
    };
    // On a folder, the execute bit is what lets a user reach the names inside, so others get it
    // along with reading.
    const auto rwx =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // The first case shuts the file in an open folder. The second leaves the file readable but
    // shuts QEVXML/ around it.
    const Case cases[] = {
        {"file mode 000", {}, rwx},
        {"folder closed to the user", QFile::ReadOwner | QFile::ReadOther, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsFolder folder;
        folder.Write("[General]\nDefaultPassword=S3cret\n");
        // The ordinary user must reach the folder when it is root's.
        ASSERT_TRUE(QFile::setPermissions(folder.root(), rwx));
        ASSERT_TRUE(QFile::setPermissions(folder.file(), c.fileMode));
        // The file's mode is set before the folder's: once the folder is closed, an owner who is
        // not root can no longer reach the file.
        ASSERT_TRUE(QFile::setPermissions(folder.root() + "/QEVXML", c.folderMode));

        const std::optional<DefaultPasswordSetting> setting = ReadAsOrdinaryUser(folder.file());

        // Opened again before the skip and the checks, so that the temporary folder can be removed
        // on every way out.
        ASSERT_TRUE(QFile::setPermissions(folder.root() + "/QEVXML", rwx));
        // Skipping ends the whole test, not just this case.
        if (!setting) {
            GTEST_SKIP() << "cannot read as an ordinary user here";
        }
        EXPECT_EQ(setting->password, "");
        // The message names the file twice, and arg() replaces both %1.
        EXPECT_EQ(setting->problem, kProblem.arg(folder.file()));
    }
}

TEST(DefaultPassword, LivesInTheUserConfigFolder) {
    const QTemporaryDir config;
    // A null array means the variable was unset, an empty one that it was set to nothing. The two
    // are put back differently below.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // Must be asked while the variable points at the temporary folder; the comparison can wait
    // until the variable is restored.
    const QString file = ProgramSettingsFile();
    if (saved.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", saved);
    }
    EXPECT_EQ(file, config.path() + "/QEVXML/qevxml-request.conf");
}

// Replaces the SetUp that opens a window with WOLFGRIN, as the window here must open with the
// password that was read.
class DefaultPasswordWindowTest : public testing::FormTest {
  protected:
    void SetUp() override {}
};

// Follows an unusable settings file through to the user: the read gives an empty password and a
// message, the window opens, and the message appears once over the visible window.
TEST_F(DefaultPasswordWindowTest, OpensWithAnEmptyPasswordAndOneMessage) {
    const SettingsFolder folder;
    ASSERT_EQ(::mkfifo(folder.nativeFile().constData(), 0600), 0);
    const std::optional<DefaultPasswordSetting> setting = ReadWithin(folder, 5s);
    ASSERT_TRUE(setting.has_value()) << "the read blocked";

    Open(setting->password);
    // Closes each box that appears, noting what it said and what the window showed meanwhile.
    std::vector<QString> shown;
    QString passwordWhileShown;
    bool windowVisibleWhileShown = false;
    QTimer closer;
    // The box may hold up the call that shows it, so it is closed from a timer, which also fires
    // inside a modal box's event loop. With no modal widget, or another kind, the cast gives null
    // and the tick does nothing.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<MessageBoxDialog*>(QApplication::activeModalWidget())) {
            shown.push_back(QString::fromStdString(box->TextView()->Text(0)));
            passwordWhileShown = Find<QLineEdit>("txtPassword")->text();
            // Noted before the click, since afterwards the box is gone and the state beneath it
            // can no longer be seen.
            windowVisibleWhileShown = window_->isVisible();
            QTest::mouseClick(box->OkButton(), Qt::LeftButton);
        }
    });
    // Started before the report, or nothing would close a box that blocks the call.
    closer.start(10);

    ReportDefaultPasswordProblem(window_.get(), *setting);
    // Returns at once if the box has already come and gone during the call, and otherwise gives it
    // up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    QTest::qWait(300);  // room for a second box, which must not come
    closer.stop();

    // The size must hold before shown[0] is used; a second box would make it 2.
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_TRUE(shown[0].contains(folder.file()));
    EXPECT_TRUE(shown[0].contains("Replace it with a regular file"));
    EXPECT_EQ(passwordWhileShown, "");
    EXPECT_TRUE(windowVisibleWhileShown);
}

}  // namespace
}  // namespace qevxml
