// Text crossing from the widgets into the request layers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include "ui/widgets/text_edge.h"

namespace qevxml {
namespace {

// An unpaired half is expected as its own three bytes, as if it were an ordinary code point:
// 0xD800 splits into 1101, 100000 and 000000, giving ED A0 80.
TEST(ToUtf8Exactly, KeepsEveryCharacterAndMarksUnpairedSurrogates) {
    const struct {
        QString text;
        // Literals are split where a hex digit follows an escape, because "\xBFa" would be read as
        // one longer escape.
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
        // Qt's own conversion replaces unpaired halves, so it can confirm the result only for
        // valid UTF-16.
        if (c.text.isValidUtf16()) {
            EXPECT_EQ(ToUtf8Exactly(c.text), c.text.toStdString());
        }
    }
}

TEST(ReadMultiLineText, KeepsEveryCharacterAndWritesCrLfBetweenLines) {
    QPlainTextEdit box;
    const struct {
        // The no-break space matters here because QPlainTextEdit::toPlainText() would return it as
        // a plain space.
        QString document;
        std::string text;
    } cases[] = {
        {"", ""},
        {QStringLiteral("1\u00A02\n\n3 "),
         "1\xC2\xA0"
         "2\r\n\r\n3 "},
        {"\n", "\r\n"},
        {QStringLiteral("12\u2028"
                        "34"),
         "12\r\n34"},
        {QString(QChar(0xD800)) + "\n" + QChar(0xDC00), "\xED\xA0\x80\r\n\xED\xB0\x80"},
        {QStringLiteral("\U0001F600\n\u20AC"), "\xF0\x9F\x98\x80\r\n\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        // Replaces the previous case's whole document, so one box serves them all.
        box.setPlainText(c.document);
        EXPECT_EQ(ReadMultiLineText(box), c.text) << c.document.toStdString();
    }

    // Shift+Enter breaks the line too.
    box.clear();
    QTest::keyClicks(&box, "12");
    // Inserts U+2028 within the same block, whereas plain Return starts a new block; both must
    // read as CR LF.
    QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&box, "34");
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(ReadMultiLineText(box), "12\r\n34\r\n");
}

}  // namespace
}  // namespace qevxml
