// A URL of 100,000 characters, plain or full of markup, reaches the page whole and cannot leave
// the form's action; a failing one of that length stops before anything is built.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "output/post_page.h"
#include "output/sample_file.h"
#include "output_test_support.h"

namespace qevxml {
namespace {

using testing::FolderEntries;
using testing::kOneDunsRequest;
using testing::Occurrences;
using testing::OneDunsRequestValues;
using testing::ReadBytes;
using testing::RecordingEnvironment;

constexpr std::size_t kUrlLength = 100'000;

// Repeats the filler past the limit and cuts the result to exactly kUrlLength, perhaps in the
// middle of a filler. The filler must not be empty, or the loop would never end.
std::string LongUrl(std::string_view filler) {
    std::string url = "https://";
    while (url.size() < kUrlLength) {
        url += filler;
    }
    url.resize(kUrlLength);
    return url;
}

// Undoes the page's escaping in one pass from left to right. Replaced text is not read again, so
// "&amp;lt;" gives "&lt;" and not "<", which lets a URL that itself contains references be
// compared exactly.
std::string Unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        for (const auto& [reference, character] : {std::pair<std::string_view, char>{"&amp;", '&'},
                                                   {"&lt;", '<'},
                                                   {"&gt;", '>'},
                                                   {"&quot;", '"'}}) {
            if (text.substr(i, reference.size()) == reference) {
                plain.push_back(character);
                // The loop's own increment steps over the reference's last character.
                i += reference.size() - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            plain.push_back(text[i]);
        }
    }
    return plain;
}

TEST(HostilePostPage, HundredThousandCharacterUrlIsWrittenWholeTwice) {
    std::string url = LongUrl("qevxml.example.com/");
    // Two characters are replaced by two, so the length stays 100,000.
    url.replace(url.size() - 2, 2, "\r\n");  // as the URL box ends its text
    RecordingEnvironment recorder;
    const auto start = std::chrono::steady_clock::now();
    PostRequest(recorder.environment(), OneDunsRequestValues(), url, OutputViewer::IE);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("[ figures  ] post with a %zu-character URL: %.3f s\n", url.size(), took.count());

    const std::string page = ReadBytes(recorder.pathOf(kPostPageSampleFileName));
    EXPECT_EQ(page, BuildPostPage(url, kOneDunsRequest) + "\r\n");
    EXPECT_EQ(Occurrences(page, url), 2U);
    // The URL holds nothing that needs escaping, so the file is larger than a page with an empty
    // URL by 2 * 100,000 characters, plus 2 for the final CR LF.
    EXPECT_EQ(page.size(), BuildPostPage("", kOneDunsRequest).size() + 2 * url.size() + 2);
    EXPECT_EQ(recorder.starts.size(), 1U);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(HostilePostPage, MarkupThroughoutALongUrlStaysInsideTheAction) {
    // The filler closes the attribute, the form and the text area, and holds a ready-made
    // reference whose ampersand must be escaped again.
    const std::string url = LongUrl("\"><a href=x>&amp;</form></textarea><input type=submit>");
    const std::string page = BuildPostPage(url, kOneDunsRequest);
    // One occurrence of each is the page's own tag; a second would have come from the URL
    // unescaped.
    for (const char* tag : {"<form", "</form>", "<textarea", "</textarea>", "<input"}) {
        EXPECT_EQ(Occurrences(page, tag), 1U) << tag;
    }
    const std::string_view open = "action=\"";
    const std::size_t begin = page.find(open) + open.size();
    // Quotes within the URL are written as references, so the first bare quote must be the one
    // that closes the attribute.
    const std::size_t end = page.find('"', begin);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(Unescaped(std::string_view(page).substr(begin, end - begin)), url);
}

TEST(HostilePostPage, AFailingHundredThousandCharacterUrlBuildsNothing) {
    RecordingEnvironment recorder;
    PostRequest(recorder.environment(), OneDunsRequestValues(), " " + LongUrl("x"),
                OutputViewer::IE);
    EXPECT_EQ(recorder.messages, std::vector<std::string>{std::string(kUrlMessage)});
    EXPECT_TRUE(FolderEntries(recorder.folder()).empty());
    EXPECT_TRUE(recorder.starts.empty());
}

}  // namespace
}  // namespace qevxml
