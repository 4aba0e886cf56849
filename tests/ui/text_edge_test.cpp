// Text crossing from the widgets into the request layers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "ui/text_edge.h"

namespace qevxml {
namespace {

// Covers empty, plain, accented and emoji text, unpaired halves at either end of the surrogate
// range, and line ends and control characters, which must pass unchanged.
TEST(ToUtf8Exactly, KeepsEveryCharacterAndMarksUnpairedSurrogates) {
    const struct {
        QString text;
        // An unpaired half is written as the three bytes its own code unit takes: 0xD800 splits
        // into the bits 1101, 100000 and 000000, which gives ED A0 80.
        std::string utf8;
    } cases[] = {
        {"", ""},
        {"TESTUSER 1", "TESTUSER 1"},
        {QStringLiteral("Zo\u00EB\u00A0\u20AC"), "Zo\xC3\xAB\xC2\xA0\xE2\x82\xAC"},
        {QStringLiteral("\U0001F600x"), "\xF0\x9F\x98\x80x"},
        {QString(QChar(0xD800)), "\xED\xA0\x80"},
        {QString(QChar(0xDFFF)) + "a",
         "\xED\xBF\xBF"
         "a"},
        // Low before high is two unpaired halves, not a pair.
        {QString(QChar(0xDE00)) + QChar(0xD83D), "\xED\xB8\x80\xED\xA0\xBD"},
        {QStringLiteral("a\r\nb\x01"), "a\r\nb\x01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToUtf8Exactly(c.text), c.utf8) << c.text.toStdString();
        // toStdString cannot carry an unpaired half over, so it serves as a second opinion for
        // valid UTF-16 only.
        if (c.text.isValidUtf16()) {
            EXPECT_EQ(ToUtf8Exactly(c.text), c.text.toStdString());
        }
    }
}

TEST(ReadMultiLineText, KeepsNonBreakingSpacesAndWritesCrLfBetweenLines) {
    QPlainTextEdit box;
    // QPlainTextEdit's own toPlainText turns U+00A0 into an ordinary space, so a plain call to it
    // would fail here.
    box.setPlainText(QStringLiteral("1\u00A02\n\n3 "));
    EXPECT_EQ(ReadMultiLineText(box), QStringLiteral("1\u00A02\r\n\r\n3 "));

    // Shift+Enter breaks the line too.
    box.clear();
    QTest::keyClicks(&box, "12");
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&box, "34");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(ReadMultiLineText(box), QStringLiteral("12\r\n34\r\n"));
}

}  // namespace
}  // namespace qevxml
