#include "output/display.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "output/sample_file.h"
#include "output_test_support.h"
#include "request/request_builder.h"

namespace qevxml {
namespace {

using testing::FolderEntries;
using testing::kOneDunsRequest;
using testing::OneDunsRequestValues;
using testing::ReadBytes;
using testing::RecordedStart;
using testing::RecordingEnvironment;
using testing::WriteBytes;

TEST(DisplayRequest, WritesTheRequestAndStartsTheChosenViewerOnIt) {
    const std::pair<OutputViewer, std::string> cases[] = {
        {OutputViewer::IE, "/fake/bin/firefox"},
        {OutputViewer::Notepad, "/fake/bin/gedit"},
    };
    for (const auto& [viewer, program] : cases) {
        RecordingEnvironment recorder;
        const std::string path = recorder.pathOf(kRequestSampleFileName);
        DisplayRequest(recorder.environment(), OneDunsRequestValues(), viewer);
        DisplayRequest(recorder.environment(), OneDunsRequestValues(), viewer);

        EXPECT_EQ(ReadBytes(path), std::string(kOneDunsRequest) + "\r\n");
        EXPECT_EQ(recorder.starts,
                  (std::vector<RecordedStart>{{program, {path}}, {program, {path}}}));
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST(DisplayRequest, InvalidValuesShowOnlyTheReportAndTouchNothing) {
    RecordingEnvironment recorder;
    const std::string path = recorder.pathOf(kRequestSampleFileName);
    WriteBytes(path, "earlier request\r\n");
    RequestFormValues values = OneDunsRequestValues();
    values.varProductRequest = "MASTERXML ";

    DisplayRequest(recorder.environment(), values, OutputViewer::IE);

    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{std::string(kWrongProductMessage) + "\r\n"});
    EXPECT_EQ(ReadBytes(path), "earlier request\r\n");
    EXPECT_TRUE(recorder.starts.empty());
}

TEST(DisplayRequest, AProgramFolderThatTakesNoFileSendsTheViewerToTheDataFolder) {
    RecordingEnvironment recorder;
    const std::string missingFolder = recorder.folder() + "/missing";

    DisplayRequest(recorder.environmentIn(missingFolder), OneDunsRequestValues(), OutputViewer::IE);

    const std::string path = recorder.dataPathOf(kRequestSampleFileName);
    EXPECT_EQ(ReadBytes(path), std::string(kOneDunsRequest) + "\r\n");
    EXPECT_EQ(recorder.starts, (std::vector<RecordedStart>{{"/fake/bin/firefox", {path}}}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(DisplayRequest, AFailedWriteIsReportedAndStartsNoViewer) {
    RecordingEnvironment recorder;
    const std::string missingFolder = recorder.folder() + "/missing";
    const std::string path = SampleFilePath(missingFolder, kRequestSampleFileName);

    DisplayRequest(recorder.environmentIn(missingFolder, ""), OneDunsRequestValues(),
                   OutputViewer::IE);

    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"Could not write " + path + ": No such file or directory"});
    EXPECT_TRUE(recorder.starts.empty());
    EXPECT_TRUE(FolderEntries(recorder.folder()).empty());
}

TEST(DisplayRequest, NoViewerFoundLeavesTheWrittenFile) {
    RecordingEnvironment recorder;
    recorder.programsOnPath = {};
    const std::string path = recorder.pathOf(kRequestSampleFileName);

    DisplayRequest(recorder.environment(), OneDunsRequestValues(), OutputViewer::Notepad);

    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{"No program was found to show " + path + "."});
    EXPECT_EQ(ReadBytes(path), std::string(kOneDunsRequest) + "\r\n");
}

}  // namespace
}  // namespace qevxml
