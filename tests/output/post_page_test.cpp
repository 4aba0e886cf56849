/*
 * Pins down which URLs PostUrlPasses accepts, the exact HTML that BuildPostPage makes from a URL
 * and a request, and what PostRequest does with that page. Page texts are compared whole, so one
 * changed character fails a test. The PostRequest tests each work on a fresh RecordingEnvironment,
 * whose temporary folder takes the page and whose lists keep messages and viewer starts. Together
 * they fix the order of the steps: the URL is judged first, then the form values, and only then
 * are a file written and a viewer started.
 */
#include "output/post_page.h"

#include <gtest/gtest.h>

#include <filesystem>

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

// The closing CR LF belongs to the URL. The expected page below holds it twice, in the visible
// line and inside the action attribute, so trimming it would fail that test.
constexpr std::string_view kStartUrl = "https://qevxml.example.com/QEVXML/xml.asmx/QEVXML\r\n";

TEST(PostUrlPasses, LooksAtTheFirstFourCharactersAsTyped) {
    // Four matching characters are enough in either case, with no colon or slashes asked for:
    // "HTTP" passes alone and so does "httpx".
    for (const char* url : {"https://qevxml.example.com/QEVXML/xml.asmx/QEVXML\r\n", "HTTP", "http",
                            "hTtP://x", "httpx", "Http:"}) {
        EXPECT_TRUE(PostUrlPasses(url)) << url;
    }
    for (const char* url : {"", "    ", "htt", "h", "ftp://example.com", " http://example.com",
                            "\r\nhttp://example.com", "htp://x", "\xc3\xa9http"}) {
        EXPECT_FALSE(PostUrlPasses(url)) << url;
    }
}

TEST(UrlMessage, NamesTwoExampleUrls) {
    EXPECT_EQ(kUrlMessage,
              "QEVXML URL must have a valid URL in order to continue. (Example: "
              "http://www.example.com/QEVXML or https://secure.example.org/QEVXML)");
}

TEST(BuildPostPage, TheOneDunsRequestCharacterForCharacter) {
    EXPECT_EQ(
        BuildPostPage(kStartUrl, kOneDunsRequest),
        "<html><head><meta charset=\"UTF-8\"></head><body><B>QEVXMLRequest Example Code</B>"
        "<BR><BR>Posting to QEVXML URL:  https://qevxml.example.com/QEVXML/xml.asmx/QEVXML\r\n"
        "<BR><form method=\"POST\"action=\"https://qevxml.example.com/QEVXML/xml.asmx/QEVXML\r\n"
        "\"><p><textarea rows=\"16\" name=\"QEVDATA\" cols=\"83\">"
        "&lt;?xml version=&quot;1.0&quot; encoding=&quot;UTF-8&quot;?&gt;"
        "&lt;QEVXMLRequest version=&quot;2.07&quot;&gt;&lt;Identification&gt;"
        "&lt;UserID&gt;TESTUSER&lt;/UserID&gt;&lt;Password&gt;WOLFGRIN&lt;/Password&gt;"
        "&lt;ProductRequest&gt;MASTERXML&lt;/ProductRequest&gt;&lt;/Identification&gt;"
        "&lt;QEVRecords&gt;&lt;DUNS&gt;&lt;DUNSValue&gt;123456789&lt;/DUNSValue&gt;&lt;/DUNS&gt;"
        "&lt;/QEVRecords&gt;&lt;RequestedData&gt;&lt;GeneralInfo&gt;&lt;BasicInfo&gt;Y"
        "&lt;/BasicInfo&gt;&lt;PhysicalAddress&gt;Y&lt;/PhysicalAddress&gt;&lt;/GeneralInfo&gt;"
        "&lt;/RequestedData&gt;&lt;/QEVXMLRequest&gt;"
        "</textarea><br><input type=\"submit\" value=\"Click here to HTTPS POST to QEVXML\" "
        "name=\"SUBMITBUTTON\"></p></form></body></html>");
}

TEST(BuildPostPage, MarkupInTheUrlOrTheRequestCannotLeaveItsPlace) {
    // Text that already looks escaped is escaped once more, "&amp;" to "&amp;amp;", so a browser
    // shows what was typed. The apostrophe, the accented letter and the line feed stay as they
    // are. The URL needs the same treatment in both of its places.
    EXPECT_EQ(BuildPostPage("http://h/?a=1&b=\"2\"<x>", "</textarea>&amp;\u00e9'\n"),
              "<html><head><meta charset=\"UTF-8\"></head><body><B>QEVXMLRequest Example Code</B>"
              "<BR><BR>Posting to QEVXML URL:  http://h/?a=1&amp;b=&quot;2&quot;&lt;x&gt;"
              "<BR><form method=\"POST\"action=\"http://h/?a=1&amp;b=&quot;2&quot;&lt;x&gt;"
              "\"><p><textarea rows=\"16\" name=\"QEVDATA\" cols=\"83\">"
              "&lt;/textarea&gt;&amp;amp;\u00e9'\n"
              "</textarea><br><input type=\"submit\" value=\"Click here to HTTPS POST to QEVXML\" "
              "name=\"SUBMITBUTTON\"></p></form></body></html>");
}

TEST(PostRequest, WritesThePageAndStartsTheViewerOnIt) {
    RecordingEnvironment recorder;
    const std::string path = recorder.pathOf(kPostPageSampleFileName);

    PostRequest(recorder.environment(), OneDunsRequestValues(), kStartUrl, OutputViewer::Notepad);

    // The file ends with one CR LF that BuildPostPage does not return. ReadBytes reads in binary
    // mode, so the line ends are compared as they are on disk.
    EXPECT_EQ(ReadBytes(path), BuildPostPage(kStartUrl, kOneDunsRequest) + "\r\n");
    // Comparing the whole list also rules out a second start or an extra argument.
    EXPECT_EQ(
        recorder.starts,
        (std::vector<RecordedStart>{
            {testing::ViewerStartedFor(recorder.environment(), OutputViewer::Notepad), {path}}}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(PostRequest, AFailingUrlShowsOnlyTheUrlMessage) {
    RequestFormValues invalid = OneDunsRequestValues();
    invalid.varUserID.clear();
    // The second set of values lacks the user ID as well, yet the same single message is expected:
    // the values are not reported once the URL has failed.
    for (const RequestFormValues& values : {OneDunsRequestValues(), invalid}) {
        RecordingEnvironment recorder;
        const std::string path = recorder.pathOf(kPostPageSampleFileName);
        // An earlier page makes both an overwrite and a deletion visible, as ReadBytes gives an
        // empty text for a missing file.
        WriteBytes(path, "earlier page\r\n");

        PostRequest(recorder.environment(), values, " https://qevxml.example.com/QEVXML",
                    OutputViewer::IE);

        EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(kUrlMessage)});
        EXPECT_EQ(ReadBytes(path), "earlier page\r\n");
        EXPECT_TRUE(recorder.starts.empty());
    }
}

TEST(PostRequest, InvalidValuesShowOnlyTheReportAndWriteNothing) {
    RecordingEnvironment recorder;
    RequestFormValues values = OneDunsRequestValues();
    values.varPassword.clear();

    PostRequest(recorder.environment(), values, kStartUrl, OutputViewer::IE);

    // The recorder puts message boxes and reports into one list, so this equality also excludes a
    // second message of the other kind.
    EXPECT_EQ(recorder.messages,
              std::vector<std::string>{std::string(kMissingCredentialsMessage) + "\r\n"});
    EXPECT_TRUE(FolderEntries(recorder.folder()).empty());
    EXPECT_TRUE(recorder.starts.empty());
}

}  // namespace
}  // namespace qevxml
