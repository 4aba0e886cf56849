#include "output/viewer.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <filesystem>

#include "output/platform.h"
#include "output/sample_file.h"
#include "output_test_support.h"

namespace qevxml {
namespace {

using testing::RecordedStart;
using testing::RecordingEnvironment;
namespace fs = std::filesystem;

constexpr const char* kPath = "/opt/my tools/QEVXMLRequest_SAMPLE.xml";

TEST(LaunchViewer, StartsTheFirstProgramFoundWithThePathAsItsOneArgument) {
    struct Case {
        OutputViewer viewer;
        std::set<std::string> onPath;
        std::string program;  // empty: none found
    };
    const Case cases[] = {
        {OutputViewer::IE, {"xdg-open", "firefox", "x-www-browser"}, "x-www-browser"},
        {OutputViewer::IE, {"xdg-open", "google-chrome", "gedit"}, "google-chrome"},
        {OutputViewer::IE, {"xdg-open"}, "xdg-open"},
        {OutputViewer::IE, {"gedit"}, ""},
        {OutputViewer::Notepad, {"leafpad", "kate", "firefox"}, "kate"},
        {OutputViewer::Notepad, {"leafpad"}, "leafpad"},
        {OutputViewer::Notepad, {"xdg-open", "firefox"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        RecordingEnvironment recorder;
        recorder.programsOnPath = c.onPath;
        const bool started = LaunchViewer(recorder.environment(), c.viewer, kPath);
        if (c.program.empty()) {
            EXPECT_FALSE(started);
            EXPECT_TRUE(recorder.starts.empty());
            EXPECT_EQ(recorder.messages,
                      std::vector<std::string>{std::string("No program was found to show ") +
                                               kPath + "."});
        } else {
            EXPECT_TRUE(started);
            EXPECT_EQ(recorder.starts,
                      (std::vector<RecordedStart>{{"/fake/bin/" + c.program, {kPath}}}));
            EXPECT_TRUE(recorder.messages.empty());
        }
    }
}

TEST(LaunchViewer, AStartThatFailsSaysWhichProgramAndWhy) {
    RecordingEnvironment recorder;
    recorder.startResult = Outcome::Failed("execv: Permission denied");
    EXPECT_FALSE(LaunchViewer(recorder.environment(), OutputViewer::Notepad, kPath));
    EXPECT_EQ(recorder.messages, std::vector<std::string>{
                                     "Could not start /fake/bin/gedit: execv: Permission denied"});
}

// The real look-up and start, on a PATH that holds only the test's own "browser".
class RealLaunch : public ::testing::Test {
  protected:
    void SetUp() override {
        bin_ = recorder_.folder() + "/bin";
        fs::create_directory(bin_);
        fs::create_symlink(ARGUMENT_RECORDER, bin_ + "/x-www-browser");
        record_ = recorder_.folder() + "/arguments";
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", QByteArray::fromStdString(bin_));
        qputenv("QEVXML_ARGUMENT_RECORD", QByteArray::fromStdString(record_));
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        qunsetenv("QEVXML_ARGUMENT_RECORD");
    }

    OutputEnvironment RealEnvironment() {
        OutputEnvironment environment = recorder_.environment();
        environment.startProcess = DetachedProcessStarter();
        environment.findProgram = PathProgramFinder();
        return environment;
    }

    std::optional<std::vector<std::string>> ReceivedArguments() const {
        return testing::RecordedArguments(record_);
    }

    RecordingEnvironment recorder_;
    std::string bin_;
    std::string record_;
    QByteArray savedPath_;
};

TEST_F(RealLaunch, APathWithShellCharactersArrivesAsExactlyOneArgument) {
    const std::string injected = recorder_.folder() + "/injected";
    const std::string folder = recorder_.folder() + "/My \"Tools\"; it's $(touch " + injected +
                               ") `id` & Zo\u00eb \u00c6r\u00f8sk\u00f8bing";
    const std::string path = SampleFilePath(folder, kRequestSampleFileName);

    ASSERT_TRUE(LaunchViewer(RealEnvironment(), OutputViewer::IE, path));

    EXPECT_EQ(ReceivedArguments(), std::vector<std::string>{path});
    EXPECT_FALSE(fs::exists(injected));
    EXPECT_TRUE(recorder_.messages.empty());
}

TEST_F(RealLaunch, NoEditorOnPathAndAProgramThatCannotStartAreReported) {
    EXPECT_FALSE(LaunchViewer(RealEnvironment(), OutputViewer::Notepad, kPath));

    const std::string notAProgram = bin_ + "/gedit";
    testing::WriteBytes(notAProgram, "not a program");
    fs::permissions(notAProgram, fs::perms::owner_all);
    EXPECT_FALSE(LaunchViewer(RealEnvironment(), OutputViewer::Notepad, kPath));

    ASSERT_EQ(recorder_.messages.size(), 2u);
    EXPECT_EQ(recorder_.messages[0], std::string("No program was found to show ") + kPath + ".");
    EXPECT_TRUE(recorder_.messages[1].starts_with("Could not start " + notAProgram + ": "))
        << recorder_.messages[1];
}

}  // namespace
}  // namespace qevxml
