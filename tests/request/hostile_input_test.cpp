// Whatever a user pastes: huge boxes, NULs, controls, broken UTF-8 and bidirectional marks end in
// the right report or a well-formed document holding every character, in bounded time and memory.
#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "peak_memory.h"
#include "request/identifier_list.h"
#include "request/request_builder.h"
#include "request_test_support.h"

namespace qevxml {
namespace {

using testing::ParsedItems;
using testing::ReportLines;
using testing::ValidValues;

const std::string kDuns(kDunsLengthMessage);

// The texts of every element of that name, as an XML parser reads them; fails the test when the
// document is not well-formed.
std::vector<std::string> ElementTexts(const std::string& document, QStringView name) {
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    std::vector<std::string> texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name) {
            texts.push_back(reader.readElementText().toStdString());
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return texts;
}

// Several times what the largest case needs, even under AddressSanitizer (about 800 MB there),
// so that only memory growing out of proportion trips it.
constexpr long kPeakRssBoundMegabytes = 2048;

// Reports what a step took; the test's time limit in CMake is the bound.
class Timed {
  public:
    explicit Timed(const char* what) : what_(what) {}
    ~Timed() {
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start_;
        std::printf("[ figures  ] %s: %.2f s, peak RSS so far %ld MB\n", what_, took.count(),
                    testing::PeakMemoryMegabytes());
    }

  private:
    const char* what_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

TEST(HostileInput, DunsBoxOfAMillionLinesKeepsEveryNumberInOrder) {
    constexpr int kLines = 1'000'000;
    RequestFormValues values = ValidValues();
    values.varDUNS.clear();
    for (int i = 0; i < kLines; ++i) {
        values.varDUNS += std::to_string(100'000'000 + i) + "\r\n";
    }
    RequestBuild build;
    {
        const Timed timed("one million DUNS lines");
        build = BuildRequest(values);
    }
    EXPECT_EQ(build.varERRORMsg, "");
    EXPECT_TRUE(build.origins.empty());
    const std::vector<std::string> duns = ElementTexts(build.requestText, u"DUNSValue");
    ASSERT_EQ(duns.size(), static_cast<std::size_t>(kLines));
    for (int i = 0; i < kLines; ++i) {
        if (duns[i] != std::to_string(100'000'000 + i)) {
            FAIL() << "item " << i << " is " << duns[i];
        }
    }
    EXPECT_LT(testing::PeakMemoryMegabytes(), kPeakRssBoundMegabytes);
}

TEST(HostileInput, AMillionRepeatsOrEmptyLinesGiveOneItemAndOneLine) {
    std::string repeats;
    std::string empty;
    for (int i = 0; i < 1'000'000; ++i) {
        repeats += "12345678\r\n";
        empty += "\r\n";
    }
    std::string report;
    {
        const Timed timed("a million repeated and a million empty lines");
        EXPECT_EQ(ParsedItems(IdentifierKind::DUNS, repeats, report),
                  std::vector<std::string>{"12345678"});
        EXPECT_EQ(ParsedItems(IdentifierKind::DUNS, empty, report), std::vector<std::string>{""});
    }
    EXPECT_EQ(report, kDuns + "\r\n" + kDuns + "\r\n");
    EXPECT_LT(testing::PeakMemoryMegabytes(), kPeakRssBoundMegabytes);
}

TEST(HostileInput, TenMegabyteItemIsReportedOnceOrCarriedWhole) {
    const std::string huge(10 << 20, '7');
    RequestFormValues values = ValidValues();
    values.varDUNS = huge;
    EXPECT_EQ(BuildRequest(values).varERRORMsg, ReportLines({kDuns}));

    // The same size as a password of multi-byte characters and markup reaches the document whole.
    std::string password;
    while (password.size() < huge.size()) {
        password += "\xc3\xa9<&>\xe2\x80\x8f";
    }
    values = ValidValues();
    values.varPassword = password;
    RequestBuild build;
    {
        const Timed timed("ten-megabyte values");
        build = BuildRequest(values);
    }
    ASSERT_EQ(build.varERRORMsg, "");
    EXPECT_EQ(ElementTexts(build.requestText, u"Password"), std::vector<std::string>{password});
    EXPECT_LT(testing::PeakMemoryMegabytes(), kPeakRssBoundMegabytes);
}

TEST(HostileInput, NulCharactersStayInItemsAndAreReported) {
    const std::string box("12345678\0\r\n\0", 12);
    std::string report;
    EXPECT_EQ(ParsedItems(IdentifierKind::DUNS, box, report),
              (std::vector<std::string>{std::string("12345678\0", 9), std::string(1, '\0')}));

    RequestFormValues values = ValidValues();
    values.varDUNS = box;
    values.varPassword = std::string("WOLF\0GRIN", 9);
    EXPECT_EQ(BuildRequest(values).varERRORMsg,
              ReportLines({kDuns, UnsendableCharactersMessage("Password"),
                           UnsendableCharactersMessage("DUNS")}));
}

// Tab, LF and CR are the only C0 controls a document can carry; CR also separates identifiers.
TEST(HostileInput, EveryC0ControlIsCarriedOrReported) {
    for (int c = 0; c < 0x20; ++c) {
        const std::string control(1, static_cast<char>(c));
        RequestFormValues values = ValidValues();
        values.varUserID = "TEST" + control + "USER";
        values.varDUNS = "1234" + control + "5678";
        const RequestBuild build = BuildRequest(values);
        if (c == '\t' || c == '\n') {
            ASSERT_EQ(build.varERRORMsg, "") << c;
            EXPECT_EQ(ElementTexts(build.requestText, u"UserID"),
                      std::vector<std::string>{values.varUserID})
                << c;
            EXPECT_EQ(ElementTexts(build.requestText, u"DUNSValue"),
                      std::vector<std::string>{values.varDUNS})
                << c;
        } else if (c == '\r') {
            EXPECT_EQ(build.varERRORMsg, ReportLines({kDuns, kDuns})) << "1234 and 5678";
            values.varDUNS = "123456789";
            const RequestBuild carried = BuildRequest(values);
            ASSERT_EQ(carried.varERRORMsg, "");
            EXPECT_EQ(ElementTexts(carried.requestText, u"UserID"),
                      std::vector<std::string>{values.varUserID});
        } else {
            EXPECT_EQ(build.varERRORMsg, ReportLines({UnsendableCharactersMessage("UserID"),
                                                      UnsendableCharactersMessage("DUNS")}))
                << c;
            ASSERT_EQ(build.origins.size(), 2u) << c;
            EXPECT_EQ(build.origins[0].codePoint, static_cast<std::uint32_t>(c));
            EXPECT_EQ(build.origins[1].column, 5u);
        }
    }
}

// Byte sequences that are not characters, including the 3-byte form in which the window writes a
// surrogate that has no partner, are reported for the field that holds them.
TEST(HostileInput, BytesThatAreNoCharactersAreReported) {
    const std::string cases[] = {
        "\xed\xa0\x80",              // lone high surrogate U+D800
        "\xed\xbf\xbf",              // lone low surrogate U+DFFF
        "\xed\xa0\xbd\xed\xb8\x80",  // a surrogate pair written as two 3-byte forms
        "\xff",
        "\xc0\xaf",          // overlong "/"
        "\xe2\x80",          // cut short at the end of the text
        "\xf4\x90\x80\x80",  // beyond U+10FFFF
        "\xef\xbf\xbe",      // U+FFFE
    };
    for (const std::string& bad : cases) {
        RequestFormValues values = ValidValues();
        values.varUserID = "A" + bad;
        values.varTIN = bad + "\r\n";
        values.varDUNS.clear();
        const RequestBuild build = BuildRequest(values);
        EXPECT_EQ(build.varERRORMsg,
                  ReportLines({UnsendableCharactersMessage("UserID"),
                               UnsendableCharactersMessage("TaxpayerIdentificationNumber")}))
            << bad;
        ASSERT_EQ(build.origins.size(), 2u) << bad;
        EXPECT_EQ(build.origins[0].column, 2u) << bad;
        EXPECT_EQ(build.origins[1].column, 1u) << bad;
    }
}

// Bidirectional marks are characters like any other: counted, kept, never stripped.
TEST(HostileInput, RightToLeftMarksAreCountedAndKept) {
    const std::string rlm = "\xe2\x80\x8f";
    const std::string rlo = "\xe2\x80\xae";
    RequestFormValues values = ValidValues();
    values.varDUNS = rlm + "123456789";
    values.varProductRequest = "MASTERXML" + rlm;
    EXPECT_EQ(BuildRequest(values).varERRORMsg, ReportLines({kDuns, kWrongProductMessage}));

    values = ValidValues();
    values.varDUNS = "12345678" + rlm;
    values.varUserID = rlo + "RESUTSET" + rlm;
    const RequestBuild build = BuildRequest(values);
    ASSERT_EQ(build.varERRORMsg, "");
    EXPECT_EQ(ElementTexts(build.requestText, u"DUNSValue"),
              std::vector<std::string>{values.varDUNS});
    EXPECT_EQ(ElementTexts(build.requestText, u"UserID"),
              std::vector<std::string>{values.varUserID});
}

}  // namespace
}  // namespace qevxml
