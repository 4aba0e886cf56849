#include "request/text.h"

#include <gtest/gtest.h>

#include <string>

namespace qevxml {
namespace {

// Long texts are read eight bytes at a time: each character is tried at every offset of two
// words and the start of a third.
TEST(XmlCharacterData, IsJudgedAtEveryOffsetOfALongText) {
    const struct {
        std::string character;
        bool sendable;
    } cases[] = {
        {"\t", true},
        {"\n", true},
        {"\r", true},
        {" ", true},
        {"~", true},
        {"\x7f", true},
        {"é", true},
        {"\xf0\x9f\x98\x80", true},
        {std::string(1, '\0'), false},
        {"\x01", false},
        {"\x1f", false},
        {"\xff", false},
        {"\xc3", false},
        {"\xef\xbf\xbe", false},
        {"\xed\xa0\x80", false},
    };
    for (const auto& c : cases) {
        for (std::size_t offset = 0; offset < 20; ++offset) {
            const std::string text = std::string(offset, 'a') + c.character + std::string(20, 'b');
            EXPECT_EQ(IsXmlCharacterData(text), c.sendable)
                << "byte " << static_cast<int>(static_cast<unsigned char>(c.character[0]))
                << " at offset " << offset;
        }
    }
}

}  // namespace
}  // namespace qevxml
