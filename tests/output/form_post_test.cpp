/*
 * Checks the two things a direct post needs to match a browser's: the encoded form body and the
 * address cleaned of stray white space.
 */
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

}  // namespace
}  // namespace qevxml
