// The viewers on Windows: which program shows a sample file, found through a private registry
// view and environment; and the watched start, with a stand-in program for the viewer.
#include <gtest/gtest.h>
#include <windows.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <thread>

#include "event_loop_support.h"
#include "output/platform.h"
#include "output/viewer.h"
#include "output/viewer_program.h"
#include "output/viewer_watch.h"
#include "output_test_support.h"
#include "windows_test_support.h"

namespace qevxml {
namespace {

using namespace std::chrono_literals;
using testing::FileBytes;
using testing::Native;
using testing::PutFile;
using testing::RunEvents;
using testing::Utf8Path;
namespace fs = std::filesystem;

constexpr auto kWatchTime = 1000ms;

// Registered while globals are initialised, before the tests run; GoogleTest takes ownership of
// the environment. Only the registration matters, so the pointer stays unused.
[[maybe_unused]] const auto* const kApplication =
    ::testing::AddGlobalTestEnvironment(new testing::CoreApplicationEnvironment);

// A copy of the stand-in viewer in a folder of its own, named name, doing what behaviour says.
class StandIn {
  public:
    // In behaviour the first number is the exit status, the second a delay in milliseconds before
    // the end, and the rest what the program prints: "1 1600\nlate\r\n" fails with status 1 after
    // 1.6 s.
    explicit StandIn(const std::string& behaviour = "0 0\n",
                     const std::string& name = "viewer.exe") {
        program_ = folder() / Utf8Path(name);
        // A name may bring folders of its own, as in "Program Files/Other/other.exe", and
        // copy_file does not create them.
        fs::create_directories(program_.parent_path());
        fs::copy_file(testing::HelperProgram(L"viewer_stand_in.exe"), program_);
        // Beside the program, which is not always folder() itself; the record of arguments is
        // looked for in the same place.
        PutFile(program_.parent_path() / "behaviour", behaviour);
    }
    fs::path folder() const { return Utf8Path(folder_.path().toStdString()); }
    std::string program() const { return testing::Utf8Of(program_); }

    // The arguments it received, once it has written them; nothing within 20 s.
    std::optional<std::vector<std::string>> Arguments() const {
        const fs::path record = program_.parent_path() / "arguments";
        RunEvents(20s, [&] { return fs::exists(record); });
        if (!fs::exists(record)) {
            return std::nullopt;
        }
        return testing::RecordedArgumentList(FileBytes(record));
    }

  private:
    // Deletes the folder and the copy with it, so a StandIn has to outlive the use of its program.
    // It also makes the class non-copyable.
    QTemporaryDir folder_;
    fs::path program_;
};

// The registry's classes and this user's keys seen by this process only, each from an empty
// key of its own, so that the test decides which browser is the default.
class PrivateRegistry {
  public:
    PrivateRegistry() {
        // The process id keeps test processes running at the same time out of each other's keys.
        const std::wstring base =
            L"Software\\QEVXML\\test-registry-" + std::to_wstring(GetCurrentProcessId());
        RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\classes").c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &classes_, nullptr);
        RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\user").c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &user_, nullptr);
        base_ = base;
        // Both keys are opened under the user's real hive first, since after the second override
        // HKEY_CURRENT_USER leads into user_. The overrides hold for the whole process.
        overridden_ = RegOverridePredefKey(HKEY_CLASSES_ROOT, classes_) == ERROR_SUCCESS &&
                      RegOverridePredefKey(HKEY_CURRENT_USER, user_) == ERROR_SUCCESS;
    }
    ~PrivateRegistry() {
        // The overrides go first: base_ is a path in the real hive, and with HKEY_CURRENT_USER
        // still redirected the deletion below would search inside user_ and leave the keys behind.
        RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegCloseKey(classes_);
        RegCloseKey(user_);
        RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
    }
    PrivateRegistry(const PrivateRegistry&) = delete;
    PrivateRegistry& operator=(const PrivateRegistry&) = delete;

    // To be asserted before anything else is done with the registry; without the override, lookups
    // and deletions would reach the machine's real classes.
    bool overridden() const { return overridden_; }

    // Makes program the one that opens http addresses.
    void SetBrowser(const std::string& program) {
        // The quotes keep a path with blanks in one piece: C:\a b\x.exe becomes "C:\a b\x.exe"
        // "%1".
        const std::wstring command = L"\"" + Utf8Path(program).wstring() + L"\" \"%1\"";
        HKEY key = nullptr;
        RegCreateKeyExW(classes_, L"http\\shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr);
        // A null name sets the key's default value, where the shell's open command is kept. The
        // size is in bytes and takes in the terminating null.
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        HKEY http = nullptr;
        RegOpenKeyExW(classes_, L"http", 0, KEY_ALL_ACCESS, &http);
        // The presence of this value marks the class as a URL scheme; its text is empty, so the
        // size covers the terminator alone. The http key exists by now, made on the way to its
        // command subkey.
        RegSetValueExW(http, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""),
                       sizeof(wchar_t));
        RegCloseKey(http);
    }

  private:
    std::wstring base_;
    HKEY classes_ = nullptr;
    HKEY user_ = nullptr;
    bool overridden_ = false;
};

// ProgramFiles pointed at a folder of the test's, for as long as this lives.
class ProgramFiles {
  public:
    // The old value is read in the initialiser, before the body replaces it.
    explicit ProgramFiles(const fs::path& folder) : saved_(qEnvironmentVariable("ProgramFiles")) {
        SetEnvironmentVariableW(L"ProgramFiles", folder.c_str());
    }
    ~ProgramFiles() { SetEnvironmentVariableW(L"ProgramFiles", saved_.toStdWString().c_str()); }
    ProgramFiles(const ProgramFiles&) = delete;
    ProgramFiles& operator=(const ProgramFiles&) = delete;

  private:
    QString saved_;
};

std::string SystemFolder() {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // The returned length leaves out the terminator, so exactly that many characters are taken.
    return testing::Utf8Of(fs::path(std::wstring(folder, length)));
}

TEST(WindowsViewerProgram, NotepadFromTheSystemFolder) {
    const std::string notepad = FindViewer({}, OutputViewer::Notepad, "C:\\s.xml").program;
    // Compared as paths, so that a slash and a backslash between the same names count as equal.
    EXPECT_EQ(Utf8Path(notepad), Utf8Path(SystemFolder()) / "notepad.exe");
    EXPECT_TRUE(fs::is_regular_file(Utf8Path(notepad)));
}

TEST(WindowsViewerProgram, IEIsTheDefaultBrowserThenInternetExplorerByItsFullPath) {
    PrivateRegistry registry;
    ASSERT_TRUE(registry.overridden());
    // The blank and the umlaut show that the quoted registry command is read whole and in Unicode.
    const StandIn browser("0 0\n", "Mein Browser \u00fc/browser.exe");
    const StandIn internetExplorer("0 0\n", "Program Files/Internet Explorer/iexplore.exe");
    // Gives a Program Files folder that exists but holds no iexplore.exe, for the case where
    // neither is found.
    const StandIn noInternetExplorer("0 0\n", "Program Files/Other/other.exe");
    struct Case {
        const char* name;
        bool browserSet;
        fs::path programFiles;
        std::string program;  // empty: none is found
    };
    const Case cases[] = {
        {"the default browser", true, internetExplorer.folder() / "Program Files",
         browser.program()},
        {"no default browser: Internet Explorer", false,
         internetExplorer.folder() / "Program Files", internetExplorer.program()},
        {"neither", false, noInternetExplorer.folder() / "Program Files", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.browserSet) {
            registry.SetBrowser(browser.program());
        }
        // Made anew in each round, so the variable is restored before the next case sets it.
        const ProgramFiles programFiles(c.programFiles);
        const std::string found = FindViewer({}, OutputViewer::IE, "C:\\s.xml").program;
        EXPECT_EQ(Utf8Path(found), Utf8Path(c.program)) << found;
        if (c.browserSet) {
            // Only this case sets it; the next ones start without.
            RegDeleteTreeW(HKEY_CLASSES_ROOT, L"http");
        }
    }
}

TEST(WindowsViewerProgram, WithNoneFoundTheUserIsTold) {
    PrivateRegistry registry;
    ASSERT_TRUE(registry.overridden());
    const QTemporaryDir empty;
    const ProgramFiles programFiles(Utf8Path(empty.path().toStdString()));
    testing::RecordingEnvironment recorder;
    EXPECT_FALSE(LaunchViewer(recorder.environment(), OutputViewer::IE, "C:\\s.xml"));
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"No program was found to show C:\\s.xml."});
    EXPECT_TRUE(recorder.starts.empty());
}

struct Launch {
    std::vector<std::string> messages;
    Outcome result;
};

// The callback keeps a reference to launch and may run later from the event loop, so launch must
// stay in place until the watch is over.
ProcessStarter Watched(Launch& launch) {
    return WatchedProcessStarter(
        [&launch](const std::string& message) { launch.messages.push_back(message); }, kWatchTime);
}

TEST(WindowsWatchedViewer, OneThatFailsAtOnceIsReported) {
    struct Case {
        const char* name;
        std::string behaviour;
        std::string message;  // after the program's path; empty: no message
    };
    // One line of output follows the colon directly, several start on a line of their own, with
    // leading blanks dropped and line ends made "\n". Without output the exit status is told, 3 in
    // decimal but 3221225477 as 0xC0000005. Status 0 gives no message even with output.
    const Case cases[] = {
        {"fails with a message", "1 0\ncannot open the file\r\n",
         " ended at once: cannot open the file"},
        {"blank lines before the message", "2 0\n\r\n  \r\n\tError: no window\r\nsecond\r\n",
         " ended at once:\nError: no window\nsecond"},
        {"fails without a word", "3 0\n", " ended at once with exit status 3."},
        {"crashes", "3221225477 0\n", " ended at once with exit status 0xC0000005."},
        {"hands over to a running browser", "0 0\nopened in a running window\r\n", ""},
        {"fails only after the watch", "1 1600\nlate\r\n", ""},
    };
    // All at once, so that the watches run side by side.
    std::vector<std::unique_ptr<StandIn>> viewers;
    // Sized in full beforehand: growing the vector later would move the elements that the
    // callbacks refer to.
    std::vector<Launch> launches(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        viewers.push_back(std::make_unique<StandIn>(cases[i].behaviour));
        // The starter is a temporary, gone after this statement, so the watch must go on without
        // it.
        launches[i].result = Watched(launches[i])(viewers[i]->program(), {"C:\\sample file.xml"});
    }
    RunEvents(2500ms);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // A program that started and then failed is no failed start; its failure comes only as a
        // message.
        EXPECT_FALSE(launches[i].result.failed) << launches[i].result.reason;
        const std::vector<std::string> expected =
            cases[i].message.empty()
                ? std::vector<std::string>{}
                : std::vector<std::string>{viewers[i]->program() + cases[i].message};
        EXPECT_EQ(launches[i].messages, expected);
    }
}

TEST(WindowsWatchedViewer, FailuresWhileABoxIsOpenWaitAndAreToldTogether) {
    const StandIn viewer("1 0\ncannot open the file\r\n");
    testing::SlowBoxes boxes;
    const ProcessStarter start = WatchedProcessStarter(boxes.Report(), kWatchTime);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(start(viewer.program(), {"C:\\s.xml"}).failed);
    }
    const std::string one = viewer.program() + " ended at once: cannot open the file";
    // Waiting for the last box to close as well leaves none open when the test ends.
    RunEvents(10s, [&] { return boxes.Told(one) == 5 && boxes.open == 0; });
    EXPECT_EQ(boxes.mostOpen, 1);
    EXPECT_EQ(boxes.Told(one), 5);
    // Five failures in fewer messages means that some shared a box, for example one in the first
    // and four in the second.
    EXPECT_LT(boxes.messages.size(), 5U);
}

TEST(WindowsWatchedViewer, PassesEachArgumentAsItIs) {
    const StandIn viewer("0 0\n", "Programme \u00e9t\u00e9/viewer.exe");
    // Each is a trap for command-line quoting: a final backslash could escape the closing quote,
    // inner quotes need escaping along with the backslashes before them, an empty argument could
    // vanish, and a shell would expand or interpret the last.
    const std::vector<std::string> arguments = {
        "C:\\My Tools\\QEVXMLRequest_SAMPLE.xml",
        "C:\\Caf\u00e9 \u4e2d\u6587\\s.xml",
        "ends in a backslash\\",
        "a \"quoted\" word and \\\" after backslashes \\\\\"",
        "",
        "%PATH% & | < > ^",
    };
    Launch launch;
    launch.result = Watched(launch)(viewer.program(), arguments);
    ASSERT_FALSE(launch.result.failed) << launch.result.reason;
    // A record that never appears gives nullopt, which equals no list, so a timeout fails here
    // too.
    EXPECT_EQ(viewer.Arguments(), arguments);
    RunEvents(200ms);
    EXPECT_TRUE(launch.messages.empty());
}

TEST(WindowsWatchedViewer, OneThatCannotStartSaysWhy) {
    const QTemporaryDir folder;
    testing::RecordingEnvironment recorder;
    OutputEnvironment environment = recorder.environment();
    Launch launch;
    environment.startProcess = Watched(launch);
    // The folder exists and only the file is missing, which makes the error "file not found"
    // rather than "path not found".
    const std::string missing = Native(folder.path().toStdString()) + "\\viewer.exe";
    const Outcome result = environment.startProcess(missing, {"C:\\s.xml"});
    EXPECT_TRUE(result.failed);
    // The expected words come from the system as well, so the test holds in any display language.
    EXPECT_EQ(result.reason, testing::SystemMessage(ERROR_FILE_NOT_FOUND));
}

// The program's folder exactly as the system gives it, and the sample file next to it, for a
// copy of a program in folders whose names hold blanks and letters beyond ASCII.
TEST(WindowsProgramFolder, IsTheFolderTheProgramRunsFrom) {
    const QTemporaryDir root;
    for (const std::string name : {"Pr\u00fcfung \u2013 Ordner", "\u65e5\u672c\u8a9e", "a.b c"}) {
        SCOPED_TRACE(name);
        const fs::path folder = Utf8Path(root.path().toStdString()) / Utf8Path(name);
        fs::create_directories(folder);
        fs::copy_file(testing::HelperProgram(L"program_folder_probe.exe"), folder / "probe.exe");
        QProcess probe;
        probe.start(QString::fromStdWString((folder / "probe.exe").wstring()), {});
        ASSERT_TRUE(probe.waitForFinished(30000)) << probe.errorString().toStdString();
        const QStringList lines =
            QString::fromUtf8(probe.readAllStandardOutput()).split(QStringLiteral("\r\n"));
        // The temporary folder's path has forward slashes, while the comparison below is of plain
        // text; make_preferred changes a copy, as folder is const.
        const std::string expected = testing::Utf8Of(fs::path(folder).make_preferred());
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0].toStdString(), expected);
        EXPECT_EQ(lines[1].toStdString(), expected + "\\QEVXMLRequest_SAMPLE.xml");
        EXPECT_EQ(probe.exitCode(), 0);
        // Read in binary, so the line end is checked as written; a missing file would give the
        // empty text and fail.
        EXPECT_EQ(FileBytes(folder / "QEVXMLRequest_SAMPLE.xml"), "probe\r\n");
    }
}

}  // namespace
}  // namespace qevxml
