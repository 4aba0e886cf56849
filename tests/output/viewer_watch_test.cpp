// The watched viewer start, with small scripts standing in for the browser on a temporary PATH.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "event_loop_support.h"
#include "output/platform.h"
#include "output/viewer.h"
#include "output/viewer_watch.h"
#include "output_test_support.h"

namespace qevxml {
namespace {

using namespace std::chrono_literals;
using testing::ReadBytes;
using testing::RunEvents;
using testing::WriteBytes;

// Long enough for a shell script to start and end on a busy machine.
constexpr auto kWatchTime = 1000ms;

[[maybe_unused]] const auto* const kApplication =
    ::testing::AddGlobalTestEnvironment(new testing::CoreApplicationEnvironment);

// A folder on PATH, ahead of the system's, holding the browser stand-in.
class ViewerOnPath {
  public:
    explicit ViewerOnPath(const std::string& body) : savedPath_(qgetenv("PATH")) {
        WriteBytes(program(), "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(program(), std::filesystem::perms::owner_all);
        qputenv("PATH", QFile::encodeName(folder_.path()) + ":/usr/bin:/bin");
    }
    ~ViewerOnPath() { qputenv("PATH", savedPath_); }
    ViewerOnPath(const ViewerOnPath&) = delete;
    ViewerOnPath& operator=(const ViewerOnPath&) = delete;

    std::string folder() const { return folder_.path().toStdString(); }
    std::string program() const { return folder() + "/x-www-browser"; }

  private:
    QTemporaryDir folder_;
    QByteArray savedPath_;
};

struct Launch {
    std::vector<std::string> messages;
    bool started = false;
};

void LaunchWatched(Launch& launch, const std::string& file) {
    const OutputEnvironment environment{
        "/unused",
        [&launch](const std::string& message) { launch.messages.push_back(message); },
        WatchedProcessStarter(
            [&launch](const std::string& message) { launch.messages.push_back(message); },
            kWatchTime),
        PathProgramFinder(),
        {},
        {},
    };
    launch.started = LaunchViewer(environment, OutputViewer::IE, file);
}

TEST(WatchedViewer, OneThatFailsAtOnceIsReported) {
    struct Case {
        const char* name;
        std::string body;
        std::string message;  // after the program's path; empty: no message
    };
    const Case cases[] = {
        {"fails with a message", "echo 'cannot open display: :0' >&2; exit 1",
         " ended at once: cannot open display: :0"},
        {"blank lines and CR LF before the message",
         "printf '\\n  \\r\\n\\tError: no DISPLAY\\r\\nsecond line\\n' >&2; exit 2",
         " ended at once:\nError: no DISPLAY\nsecond line"},
        // The first line can be noise; the cause comes later.
        {"noise before the cause",
         "echo '[: unexpected operator' >&2; echo 'Error: cannot open display' >&2; exit 1",
         " ended at once:\n[: unexpected operator\nError: cannot open display"},
        {"only the first lines", "printf '1\\n2\\n\\n3\\n4\\n5\\n6\\n' >&2; exit 1",
         " ended at once:\n1\n2\n3\n4\n5"},
        {"fails without a word", "exit 3", " ended at once with exit status 3."},
        {"killed", "kill -9 $$", " ended at once on signal 9."},
        {"hands over to a running browser", "echo 'opened in a running window' >&2; exit 0", ""},
        {"fails only after the watch", "sleep 1.6; echo late >&2; exit 1", ""},
    };
    // All at once, so that the watches run side by side.
    std::vector<std::unique_ptr<ViewerOnPath>> viewers;
    std::vector<Launch> launches(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        viewers.push_back(std::make_unique<ViewerOnPath>(cases[i].body));
        LaunchWatched(launches[i], viewers[i]->folder() + "/sample file.xml");
    }
    RunEvents(2200ms);

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(launches[i].started);
        const std::vector<std::string> expected =
            cases[i].message.empty()
                ? std::vector<std::string>{}
                : std::vector<std::string>{viewers[i]->program() + cases[i].message};
        EXPECT_EQ(launches[i].messages, expected);
    }
}

TEST(WatchedViewer, PassesThePathAsOneArgumentWithoutAShell) {
    const ViewerOnPath viewer("printf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/arguments\"");
    Launch launch;
    const std::string file =
        viewer.folder() + "/My \"Tools\"; $(touch " + viewer.folder() + "/injected) `id` &/s.xml";
    LaunchWatched(launch, file);
    const std::string recorded = viewer.folder() + "/arguments";
    RunEvents(2s, [&] { return ReadBytes(recorded).ends_with(".xml\n"); });
    EXPECT_TRUE(launch.started);
    EXPECT_EQ(ReadBytes(recorded), "1\n" + file + "\n");
    EXPECT_FALSE(std::filesystem::exists(viewer.folder() + "/injected"));
    EXPECT_TRUE(launch.messages.empty());
}

TEST(WatchedViewer, OneThatCannotStartSaysWhy) {
    const ProcessStarter start = WatchedProcessStarter([](const std::string&) {}, kWatchTime);
    const Outcome started = start("/nonexistent/x-www-browser", {"file.xml"});
    EXPECT_TRUE(started.failed);
    EXPECT_EQ(started.reason, "No such file or directory");
}

// 'R', 'S', 'Z' ... from /proc, or 0 when there is no such process.
char ProcessState(pid_t pid) {
    const std::string stat = ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// This program's stderr goes to a file while the scope lasts.
class ErrorOutputToFile {
  public:
    explicit ErrorOutputToFile(const std::string& path) : saved_(::dup(STDERR_FILENO)) {
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~ErrorOutputToFile() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    ErrorOutputToFile(const ErrorOutputToFile&) = delete;
    ErrorOutputToFile& operator=(const ErrorOutputToFile&) = delete;

  private:
    int saved_;
};

TEST(WatchedViewer, OneThatKeepsRunningOutlivesTheWatch) {
    if (ProcessState(::getpid()) == 0) {
        GTEST_SKIP() << "needs /proc";
    }
    // Writes to its error output only after the watch has let go, then keeps running.
    const ViewerOnPath viewer(
        "folder=$(dirname \"$0\")\n"
        "echo $$ > \"$folder/pid\"\n"
        "sleep 2\n"
        "echo 'a late warning' >&2 && touch \"$folder/wrote\"\n"
        "exec sleep 30");
    const std::string errorLog = viewer.folder() + "/stderr";
    Launch launch;
    {
        const ErrorOutputToFile toFile(errorLog);
        LaunchWatched(launch, viewer.folder() + "/sample.xml");
        RunEvents(5s, [&] { return std::filesystem::exists(viewer.folder() + "/wrote"); });
    }
    const pid_t pid = std::stoi("0" + ReadBytes(viewer.folder() + "/pid"));
    ASSERT_GT(pid, 0);

    EXPECT_TRUE(launch.started);
    EXPECT_TRUE(std::filesystem::exists(viewer.folder() + "/wrote"));
    EXPECT_TRUE(launch.messages.empty());
    // Still running, its late warning passed on to this program's error output.
    const char state = ProcessState(pid);
    EXPECT_TRUE(state != 0 && state != 'Z') << state;
    RunEvents(2s, [&] { return ReadBytes(errorLog).find("a late warning") != std::string::npos; });
    EXPECT_EQ(ReadBytes(errorLog), "a late warning\n");

    // When it ends, it is reaped: no zombie is left.
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    RunEvents(5s, [&] { return ProcessState(pid) == 0; });
    EXPECT_EQ(ProcessState(pid), 0);
}

// This program's stderr is the writing end of a pipe while the scope lasts; its reader is
// gone, or holds on without reading until Drain().
class ErrorOutputToPipe {
  public:
    explicit ErrorOutputToPipe(bool readerGone) : saved_(::dup(STDERR_FILENO)) {
        int ends[2];
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::dup2(ends[1], STDERR_FILENO);
        ::close(ends[1]);
        if (readerGone) {
            ::close(ends[0]);
        } else {
            reader_ = ends[0];
        }
    }
    ~ErrorOutputToPipe() {
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        Drain();
    }
    ErrorOutputToPipe(const ErrorOutputToPipe&) = delete;
    ErrorOutputToPipe& operator=(const ErrorOutputToPipe&) = delete;

    // Reads and drops everything, until every writer has let go.
    void Drain() {
        if (reader_ >= 0) {
            std::thread([reader = reader_] {
                char buffer[65536];
                while (::read(reader, buffer, sizeof buffer) > 0) {
                }
                ::close(reader);
            }).detach();
            reader_ = -1;
        }
    }

  private:
    int saved_;
    int reader_ = -1;
};

// The longest time between two turns of the event loop while it runs for `time`.
std::chrono::milliseconds LongestStall(std::chrono::milliseconds time,
                                       const std::function<void()>& atHalfTime) {
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 last = 0;
    qint64 longest = 0;
    bool halfway = false;
    while (elapsed.elapsed() < time.count()) {
        QCoreApplication::processEvents();
        longest = std::max(longest, elapsed.elapsed() - last);
        last = elapsed.elapsed();
        if (!halfway && last >= time.count() / 2) {
            halfway = true;
            atHalfTime();
        }
        std::this_thread::sleep_for(5ms);
    }
    return std::chrono::milliseconds(longest);
}

// This program's own error output is the viewer's business no longer: a reader that is gone
// (SIGPIPE at its default would end this program) or stalled (a blocking write would freeze
// the window) changes nothing for the window. A chatty viewer that fails is still reported.
TEST(WatchedViewer, ThisProgramsErrorOutputNeverHoldsUpTheWindow) {
    const ViewerOnPath viewer(
        "echo 'Error: the real cause' >&2\n"
        "head -c 300000 /dev/zero | tr '\\0' e >&2\n"
        "exit 1");
    for (const bool readerGone : {true, false}) {
        SCOPED_TRACE(readerGone ? "reader gone" : "reader stalled");
        Launch launch;
        std::chrono::milliseconds stall{};
        {
            ErrorOutputToPipe toPipe(readerGone);
            LaunchWatched(launch, viewer.folder() + "/sample.xml");
            // A frozen window is let go halfway, so that the test ends and says so.
            stall = LongestStall(3s, [&] { toPipe.Drain(); });
        }
        EXPECT_TRUE(launch.started);
        EXPECT_LT(stall, 500ms);
        if (readerGone) {
            ASSERT_EQ(launch.messages.size(), 1U);
            EXPECT_EQ(launch.messages[0].rfind(viewer.program() + " ended at once:\nError: the "
                                                                  "real cause\neeee",
                                               0),
                      0U)
                << launch.messages[0];
        }
    }
}

// Megabytes of errors before the failure: reported all the same, within the watch.
TEST(WatchedViewer, OneThatWritesMuchBeforeFailingIsReported) {
    const ViewerOnPath viewer("echo 'Error: cause' >&2; head -c 7000000 /dev/zero >&2; exit 4");
    Launch launch;
    {
        const ErrorOutputToFile toNowhere("/dev/null");
        LaunchWatched(launch, viewer.folder() + "/sample.xml");
    }
    RunEvents(kWatchTime + 500ms, [&] { return !launch.messages.empty(); });
    EXPECT_EQ(launch.messages,
              std::vector<std::string>{viewer.program() + " ended at once: Error: cause"});
}

// Fast clicks with a failing viewer: one box at a time, each failure told once.
TEST(WatchedViewer, FailuresWhileABoxIsOpenWaitAndAreToldTogether) {
    const ViewerOnPath viewer("echo 'cannot open display' >&2; exit 1");
    testing::SlowBoxes boxes;
    const ProcessStarter start = WatchedProcessStarter(boxes.Report(), kWatchTime);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(start(viewer.program(), {viewer.folder() + "/sample.xml"}).failed);
    }
    const std::string one = viewer.program() + " ended at once: cannot open display";
    RunEvents(5s, [&] { return boxes.Told(one) == 5 && boxes.open == 0; });
    EXPECT_EQ(boxes.mostOpen, 1);
    EXPECT_EQ(boxes.Told(one), 5);
    EXPECT_LT(boxes.messages.size(), 5U);
}

}  // namespace
}  // namespace qevxml
