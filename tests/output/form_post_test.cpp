#include <gtest/gtest.h>

#include "output/form_post.h"

namespace qevxml {
namespace {

TEST(FormPostTest, BodyIsUrlencodedAsABrowserPostsThePage) {
    // Each byte of a UTF-8 character is escaped by itself, so the two bytes c3 ab become %C3%AB,
    // while a space becomes a plus.
    EXPECT_EQ(FormPostBody("<a b=\"1\">Zo\xc3\xab & 50% +*-._~</a>"),
              "QEVDATA=%3Ca+b%3D%221%22%3EZo%C3%AB+%26+50%25+%2B*-._%7E%3C%2Fa%3E"
              "&SUBMITBUTTON=Click+here+to+HTTPS+POST+to+QEVXML");
    // A text area posts every line break as CR LF.
    EXPECT_EQ(FormPostBody("a\nb\r\nc\rd"),
              "QEVDATA=a%0D%0Ab%0D%0Ac%0D%0Ad&SUBMITBUTTON=Click+here+to+HTTPS+POST+to+QEVXML");
}

TEST(FormPostTest, ActionUrlIsTrimmedAndLosesInnerBreaks) {
    const struct {
        const char* text;
        const char* url;
    } cases[] = {
        {"https://example.com/QEVXML/xml.asmx/QEVXML\r\n",
         "https://example.com/QEVXML/xml.asmx/QEVXML"},
        {"  \thttps://exa\tmple.com/Q\r\nEV\nXML \r\n ", "https://example.com/QEVXML"},
        {"https://example.com/a b", "https://example.com/a b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormActionUrl(c.text), c.url) << c.text;
    }
}

TEST(FormPostTest, ActionUrlPathIsResolvedAsABrowserResolvesIt) {
    const struct {
        const char* text;
        const char* url;
    } cases[] = {
        {"https://example.com/QEVXML/./x/../xml.asmx/QEVXML\r\n",
         "https://example.com/QEVXML/xml.asmx/QEVXML"},
        // '\' separates as '/' does, also after the host and the scheme.
        {"https://example.com\\QEVXML\\xml.asmx/QEVXML",
         "https://example.com/QEVXML/xml.asmx/QEVXML"},
        {"HTTPS:\\\\example.com:8443/QEVXML", "HTTPS://example.com:8443/QEVXML"},
        {"https:/\\/example.com/QEVXML", "https://example.com/QEVXML"},
        // Percent-encoded dots in any case, whole segments only.
        {"https://example.com/a/%2e%2e/b/%2E/.%2E/c", "https://example.com/c"},
        {"https://example.com/a/%2e./b/.%2e.x/%2e.bar", "https://example.com/b/.%2e.x/%2e.bar"},
        {"https://example.com/a/..b/.c./...", "https://example.com/a/..b/.c./..."},
        // ".." never climbs above the root.
        {"https://example.com/../../QEVXML", "https://example.com/QEVXML"},
        {"https://example.com/..", "https://example.com/"},
        // A closing dot segment leaves a closing slash; empty segments stay.
        {"https://example.com/QEVXML/x/..", "https://example.com/QEVXML/"},
        {"https://example.com/QEVXML/.", "https://example.com/QEVXML/"},
        {"https://example.com/a//../b//", "https://example.com/a/b//"},
        {"https://example.com", "https://example.com/"},
        // The query and the fragment are not walked.
        {"http://example.com/a/../b?x=/../y\\z#/./f", "http://example.com/b?x=/../y\\z#/./f"},
        {"http://example.com?q=1", "http://example.com/?q=1"},
        {"https://user:pw@example.com/a/./b", "https://user:pw@example.com/a/b"},
        // Other schemes are not walked.
        {"ftp://example.com/a/../b\\c", "ftp://example.com/a/../b\\c"},
        {"httpx://example.com/a/../b", "httpx://example.com/a/../b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormActionUrl(c.text), c.url) << c.text;
    }
}

}  // namespace
}  // namespace qevxml
