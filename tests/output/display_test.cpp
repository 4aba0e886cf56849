/*
 * Runs the display and HTTPS POST flows against a recorder that notes the messages shown and
 * viewers started, then compares those lists and the files in its folder with what is expected.
 * The display tests follow one request from form values to sample file to viewer argument, and
 * through the points where that path ends early: invalid values, no folder that takes the file, no
 * viewer. Most of them check what must not have happened as well as what must. The last test puts
 * both flows through the same checks with a report callable set.
 */
#include "output/display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "output/post_page.h"
#include "output/sample_file.h"
#include "output_test_support.h"
#include "platform_facts.h"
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
    for (const OutputViewer viewer : {OutputViewer::IE, OutputViewer::Notepad}) {
        RecordingEnvironment recorder;
        const std::string program = testing::ViewerStartedFor(recorder.environment(), viewer);
        const std::string path = recorder.pathOf(kRequestSampleFileName);
        DisplayRequest(recorder.environment(), OneDunsRequestValues(), viewer);
        // The second run meets the file that the first one wrote. One copy of the request in it
        // afterwards shows that it was replaced and not appended to, and two equal starts show
        // that the path stayed the same.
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
    // An earlier file is put in place so that a flow which emptied or rewrote it before checking
    // the values would be caught.
    WriteBytes(path, "earlier request\r\n");
    RequestFormValues values = OneDunsRequestValues();
    // One trailing space is enough to make the product request invalid: the value is compared as
    // it stands, not trimmed first.
    values.varProductRequest = "MASTERXML ";

    DisplayRequest(recorder.environment(), values, OutputViewer::IE);

    // Without a report callable set, the report arrives as an ordinary message, its single line
    // ended by CR LF.
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{std::string(kWrongProductMessage) + "\r\n"});
    EXPECT_EQ(ReadBytes(path), "earlier request\r\n");
    EXPECT_TRUE(recorder.starts.empty());
}

TEST(DisplayRequest, AProgramFolderThatTakesNoFileSendsTheViewerToTheDataFolder) {
    RecordingEnvironment recorder;
    // This folder is never created, so no file can be opened in it.
    const std::string missingFolder = recorder.folder() + "/missing";

    DisplayRequest(recorder.environmentIn(missingFolder), OneDunsRequestValues(), OutputViewer::IE);

    const std::string path = recorder.dataPathOf(kRequestSampleFileName);
    EXPECT_EQ(ReadBytes(path), std::string(kOneDunsRequest) + "\r\n");
    EXPECT_EQ(recorder.starts,
              (std::vector<RecordedStart>{
                  {testing::ViewerStartedFor(recorder.environment(), OutputViewer::IE), {path}}}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(DisplayRequest, AFailedWriteIsReportedAndStartsNoViewer) {
    RecordingEnvironment recorder;
    const std::string missingFolder = recorder.folder() + "/missing";
    const std::string path = SampleFilePath(missingFolder, kRequestSampleFileName);

    DisplayRequest(recorder.environmentIn(missingFolder, ""), OneDunsRequestValues(),
                   OutputViewer::IE);

    // The message names the path in the program folder and the system's reason for the failure
    // there.
    EXPECT_EQ(recorder.messages, std::vector<std::string>{"Could not write " + path + ": " +
                                                          testing::MissingFolderReason()});
    EXPECT_TRUE(recorder.starts.empty());
    // An empty listing also shows that the flow did not create the missing folder in order to
    // write into it.
    EXPECT_TRUE(FolderEntries(recorder.folder()).empty());
}

TEST(DisplayRequest, NoViewerFoundLeavesTheWrittenFile) {
    // Where the platform always has a viewer to offer, the case cannot be produced, so the test is
    // skipped with the reason.
    if (const std::string_view why = testing::WhyAViewerIsAlwaysFound(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    RecordingEnvironment recorder;
    recorder.programsOnPath = {};
    const std::string path = recorder.pathOf(kRequestSampleFileName);

    DisplayRequest(recorder.environment(), OneDunsRequestValues(), OutputViewer::Notepad);

    // Asserted, not just expected, because the next check reads the first message. Only the
    // message's opening line is compared, so the advice after it may change freely.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.messages[0].starts_with("No program was found to show " + path + ".\n"))
        << recorder.messages[0];
    EXPECT_EQ(ReadBytes(path), std::string(kOneDunsRequest) + "\r\n");
}

TEST(OutputFlows, AReportGoesWithItsOriginsToTheReportCallableWhereSet) {
    RequestFormValues values = OneDunsRequestValues();
    // Two separate mistakes, a wrong product and a missing password, give a report of two lines
    // with two origins.
    values.varProductRequest = "MASTERXML ";
    values.varPassword.clear();
    const RequestBuild build = BuildRequest(values);
    // Guards the test's own input: with fewer origins the comparisons below could still pass while
    // proving less.
    ASSERT_EQ(build.origins.size(), 2u);
    const std::pair<const char*, std::function<void(const OutputEnvironment&)>> flows[] = {
        {"Display",
         [&](const OutputEnvironment& e) { DisplayRequest(e, values, OutputViewer::IE); }},
        {"HTTPS POST",
         [&](const OutputEnvironment& e) {
             // The URL is a valid one, so that this flow gets as far as the request's own report
             // instead of stopping at the URL.
             PostRequest(e, values, "https://qevxml.example.com/QEVXML", OutputViewer::IE);
         }},
    };
    for (const auto& [name, flow] : flows) {
        SCOPED_TRACE(name);
        // Each flow gets a fresh recorder and folder, so nothing left by the first can hide or
        // cause a failure in the second.
        RecordingEnvironment recorder;
        std::vector<std::pair<std::string, std::vector<ReportOrigin>>> reports;
        OutputEnvironment environment = recorder.environment();
        environment.showReport = [&](const std::string& report,
                                     const std::vector<ReportOrigin>& origins) {
            reports.emplace_back(report, origins);
        };

        flow(environment);

        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].first, std::string(kWrongProductMessage) + "\r\n" +
                                        std::string(kMissingCredentialsMessage) + "\r\n");
        EXPECT_EQ(reports[0].second, build.origins);
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_TRUE(recorder.starts.empty());
        EXPECT_TRUE(FolderEntries(recorder.folder()).empty());
    }
}

}  // namespace
}  // namespace qevxml
