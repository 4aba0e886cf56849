#include "request/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qevxml {
namespace {

// Long texts are read eight bytes at a time: each character is tried at every offset of two
// words and the start of a third.
TEST(XmlCharacterData, IsJudgedAtEveryOffsetOfALongText) {
    const struct {
        std::string character;
        bool sendable;
        std::uint32_t codePoint = 0;  // what FindUnsendableCharacter gives when not sendable
        bool invalidByte = false;
    } cases[] = {
        {"\t", true},
        {"\n", true},
        {"\r", true},
        {" ", true},
        {"~", true},
        {"\x7f", true},
        {"é", true},
        {"\xf0\x9f\x98\x80", true},
        {std::string(1, '\0'), false, 0},
        {"\x01", false, 0x01},
        {"\x1f", false, 0x1F},
        {"\xff", false, 0xFF, true},
        {"\xc3", false, 0xC3, true},
        {"\xef\xbf\xbe", false, 0xFFFE},
        {"\xed\xa0\x80", false, 0xED, true},
    };
    for (const auto& c : cases) {
        for (std::size_t offset = 0; offset < 20; ++offset) {
            const std::string text = std::string(offset, 'a') + c.character + std::string(20, 'b');
            EXPECT_EQ(IsXmlCharacterData(text), c.sendable)
                << "byte " << static_cast<int>(static_cast<unsigned char>(c.character[0]))
                << " at offset " << offset;
            const auto found = FindUnsendableCharacter(text);
            ASSERT_EQ(found.has_value(), !c.sendable) << offset;
            if (found) {
                EXPECT_EQ(found->offset, offset);
                EXPECT_EQ(found->codePoint, c.codePoint) << offset;
                EXPECT_EQ(found->invalidByte, c.invalidByte) << offset;
            }
        }
    }
}

}  // namespace
}  // namespace qevxml
