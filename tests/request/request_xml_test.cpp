/*
 * Checks the request document in two ways: as exact text, and as what an XML parser reads back
 * from it. The exact tests hand FormatRequestXML form values and ready-made identifier items, so
 * no parsing of the boxes is involved. The last test goes through BuildRequest instead, from typed
 * box text to finished document, and compares the parsed element texts with what was typed. An
 * intended change of element order, spacing or escaping has to be carried into the expected
 * strings here.
 */
#include "request/request_xml.h"

#include <gtest/gtest.h>
#include <QString>
#include <QXmlStreamReader>

#include <string>
#include <vector>

#include "request/request_builder.h"
#include "request/text.h"

namespace qevxml {
namespace {

// Ticks indexes 0 and 1, which are positions 1 and 2: BasicInfo and PhysicalAddress. The tests
// below start from these values and change single fields.
RequestFormValues OneDunsValues(std::string password) {
    RequestFormValues values;
    values.varUserID = "TESTUSER";
    values.varPassword = std::move(password);
    values.varProductRequest = "MASTERXML";
    values.varDUNS = "123456789";
    values.varRequestedData[0] = kTicked;
    values.varRequestedData[1] = kTicked;
    return values;
}

// Slot 0 of the items is DUNS; the tests below use slot 1 for CAGE and slot 3 for TIN. The slots
// not set stay empty and put no element in the document.
IdentifierItems DunsItems(IdentifierViews duns) {
    IdentifierItems items;
    items[0] = std::move(duns);
    return items;
}

TEST(FormatRequestXML, WritesTheOneDunsDocumentExactly) {
    const std::string document =
        FormatRequestXML(OneDunsValues("WOLFGRIN"), DunsItems({"123456789"}));
    EXPECT_EQ(document,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><QEVXMLRequest version=\"2.07\">"
              "<Identification><UserID>TESTUSER</UserID><Password>WOLFGRIN</Password>"
              "<ProductRequest>MASTERXML</ProductRequest></Identification>"
              "<QEVRecords><DUNS><DUNSValue>123456789</DUNSValue></DUNS></QEVRecords>"
              "<RequestedData><GeneralInfo><BasicInfo>Y</BasicInfo>"
              "<PhysicalAddress>Y</PhysicalAddress></GeneralInfo>"
              "</RequestedData></QEVXMLRequest>");
    // The document above is 393 characters without its password, so WOLFGRIN gives 401. These
    // passwords need no escaping; one with markup would grow by more than its own size.
    for (const std::string password : {"x", "WOLFGRIN", "a much longer password"}) {
        EXPECT_EQ(FormatRequestXML(OneDunsValues(password), DunsItems({"123456789"})).size(),
                  393 + password.size());
    }
}

// Returns the first stretch from open to close, both tags included. The search for close starts at
// open, so an earlier closing tag is not matched. If either tag is absent the result is a text
// that equals no expected piece, and the comparison fails with a readable message.
std::string Between(const std::string& document, const std::string& open,
                    const std::string& close) {
    const auto begin = document.find(open);
    const auto end = document.find(close, begin);
    if (begin == std::string::npos || end == std::string::npos) {
        return "<missing>";
    }
    return document.substr(begin, end + close.size() - begin);
}

TEST(FormatRequestXML, WritesRecordsAndRequestedDataPieces) {
    RequestFormValues cage = OneDunsValues("pw");
    cage.varStartDateTime = "1999-03-23-12:20:46";
    cage.varCurrentRegStatus = "ACTIVE";
    // The values still carry a DUNS text from OneDunsValues, yet the expected records show CAGE
    // alone: the records are written from the items passed in, not from the box texts.
    IdentifierItems cageItems;
    cageItems[1] = {"1ABC2"};
    EXPECT_EQ(Between(FormatRequestXML(cage, cageItems), "<QEVRecords>", "</QEVRecords>"),
              "<QEVRecords><CAGE><CAGEValue>1ABC2</CAGEValue></CAGE><DateTime><StartDateTime>"
              "1999-03-23-12:20:46</StartDateTime></DateTime><CurrentRegistrationStatus>ACTIVE"
              "</CurrentRegistrationStatus></QEVRecords>");

    // With the start time and status emptied, DateTime holds the end time alone and
    // CurrentRegistrationStatus disappears, rather than being written empty.
    RequestFormValues endOnly = cage;
    endOnly.varStartDateTime.clear();
    endOnly.varEndDateTime = "2000-01-01-00:00:00";
    endOnly.varCurrentRegStatus.clear();
    IdentifierItems tin;
    // An empty item inside a list is still written, as an empty TINValue, unlike an empty time or
    // status.
    tin[3] = {"", "A"};
    EXPECT_EQ(Between(FormatRequestXML(endOnly, tin), "<QEVRecords>", "</QEVRecords>"),
              "<QEVRecords><TaxpayerIdentificationNumber><TINValue></TINValue><TINValue>A"
              "</TINValue></TaxpayerIdentificationNumber><DateTime><EndDateTime>"
              "2000-01-01-00:00:00</EndDateTime></DateTime></QEVRecords>");

    // Ticks are given by position. The first case lists 11 before 8, but the output follows
    // catalogue order: 8 is the industry classification and 11 the product service code. Position
    // 33 belongs to no group, so it has no group element around it. Grayed boxes count as not
    // ticked and leave RequestedData empty.
    const struct {
        std::vector<int> ticked;
        CheckValue value;
        std::string requested;
    } cases[] = {
        {{11, 8},
         kTicked,
         "<RequestedData><GoodsAndServices><NorthAmericanIndustryClassificationSystem>Y"
         "</NorthAmericanIndustryClassificationSystem><ProductServiceCode>Y</ProductServiceCode>"
         "</GoodsAndServices></RequestedData>"},
        {{33},
         kTicked,
         "<RequestedData><DunAndBradstreetMonitoring>Y</DunAndBradstreetMonitoring>"
         "</RequestedData>"},
        {{27},
         kTicked,
         "<RequestedData><POC><MarketingPartnerIdentificationNumber>Y"
         "</MarketingPartnerIdentificationNumber></POC></RequestedData>"},
        {{1, 16, 33}, kGrayed, "<RequestedData></RequestedData>"},
    };
    for (const auto& c : cases) {
        RequestFormValues values = cage;
        // Clears the two ticks inherited from OneDunsValues, which would otherwise add a
        // GeneralInfo group to every case.
        values.varRequestedData = {};
        for (const int position : c.ticked) {
            values.varRequestedData[static_cast<std::size_t>(position - 1)] = c.value;
        }
        EXPECT_EQ(
            Between(FormatRequestXML(values, cageItems), "<RequestedData>", "</RequestedData>"),
            c.requested);
    }
}

// A carriage return must go out as a character reference because XML parsers turn a literal CR LF
// into a single LF, which would change the value. Quotes need no escaping in element text, and
// line feed, tab and non-ASCII characters pass unchanged.
TEST(FormatRequestXML, EscapesMarkupAndCarriageReturnOnly) {
    EXPECT_EQ(EscapeXmlText("a&b<c>d\"e'f\r\ng\th é"), "a&amp;b&lt;c&gt;d\"e'f&#13;\ng\th é");
    RequestFormValues values = OneDunsValues("p<w>&");
    values.varUserID = "</UserID><Injected/>";
    const std::string document = FormatRequestXML(values, DunsItems({"1&2"}));
    EXPECT_NE(document.find("<UserID>&lt;/UserID&gt;&lt;Injected/&gt;</UserID>"),
              std::string::npos);
    EXPECT_NE(document.find("<Password>p&lt;w&gt;&amp;</Password>"), std::string::npos);
    EXPECT_NE(document.find("<DUNSValue>1&amp;2</DUNSValue>"), std::string::npos);
}

// Each element's name and its text, in document order, as a real XML parser reads them.
std::vector<std::pair<std::string, std::string>> ParseWithRealParser(const std::string& document) {
    std::vector<std::pair<std::string, std::string>> elements;
    QXmlStreamReader reader(QByteArray::fromStdString(document));
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            elements.emplace_back(reader.name().toString().toStdString(), "");
        } else if (token == QXmlStreamReader::Characters) {
            // Text is added to the element started last, and appended because a parser may deliver
            // one text in several pieces. This fits documents where text stands only in innermost
            // elements, with no white space between tags.
            elements.back().second += reader.text().toString().toStdString();
        }
    }
    // A parse error ends the loop and is reported here, but the elements read so far are still
    // returned, so the caller's comparisons run too.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return elements;
}

std::vector<std::string> TextsOf(const std::vector<std::pair<std::string, std::string>>& elements,
                                 const std::string& name) {
    std::vector<std::string> texts;
    for (const auto& [element, text] : elements) {
        if (element == name) {
            texts.push_back(text);
        }
    }
    return texts;
}

TEST(FormatRequestXML, ValuesComeBackFromARealParserAsTyped) {
    RequestFormValues values = OneDunsValues("p&ss<w>rd\"'\r\nx");
    values.varUserID = "  Zoë & <Ŝtraße> \"O'Neil\"  ";
    values.varProductRequest = "masterxml";
    // Three lines separated by CR LF become three TIN items. The spaces at the very start and end
    // belong to the first and last item and have to survive.
    values.varTIN = " A&B<C>\r\n\"q'\"\r\nÆØÅ 日本 ";
    values.varDUNS.clear();
    values.varStartDateTime = "1999-03-23-12:20:46";
    const RequestBuild build = BuildRequest(values);
    // Stops at a refused request, since the comparisons below would say nothing useful about its
    // text.
    ASSERT_EQ(build.varERRORMsg, "");

    const auto elements = ParseWithRealParser(build.requestText);
    using Texts = std::vector<std::string>;
    // Comparing whole lists also proves that the element occurs exactly once.
    EXPECT_EQ(TextsOf(elements, "UserID"), Texts{values.varUserID});
    EXPECT_EQ(TextsOf(elements, "Password"), Texts{values.varPassword});
    EXPECT_EQ(TextsOf(elements, "ProductRequest"), Texts{"masterxml"});
    EXPECT_EQ(TextsOf(elements, "StartDateTime"), Texts{values.varStartDateTime});
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(TextsOf(elements, "TINValue"), (Texts{" A&B<C>", "\"q'\"", "ÆØÅ 日本 "}));
}

}  // namespace
}  // namespace qevxml
