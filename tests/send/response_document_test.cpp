/*
 * Feeds small and extreme bodies to ParseResponse and checks what comes out: the pretty text, the
 * element tree and the error. The tree then goes to FindRecordTable, and the table to ToCsv. A
 * body that is not XML gives an error with its place, no pretty text and a tree in which no table
 * is found. When a string element wraps another document, shown holds the inner one and outer the
 * wrapper.
 */
#include <gtest/gtest.h>

#include "send/response_document.h"

namespace qevxml {
namespace {

// The pretty text keeps the escapes of the source, while the tree gives the text resolved:
// &lt;1&gt; there, <1> here.
TEST(ResponseDocumentTest, PrettyPrintsWithOneElementOrTextPerLine) {
    const ResponseDocument document = ParseResponse(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><r xmlns=\"urn:q\" a=\"x&amp;&quot;\">"
        "<e/><t>Zo\xc3\xab &lt;1&gt;</t><!-- c --><m>text<i>in</i></m></r>");
    ASSERT_TRUE(document.shown.wellFormed) << document.shown.error;
    EXPECT_FALSE(document.wrapped);
    EXPECT_EQ(document.shown.pretty,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<r xmlns=\"urn:q\" a=\"x&amp;&quot;\">\n"
              "  <e/>\n"
              "  <t>Zo\xc3\xab &lt;1&gt;</t>\n"
              "  <!-- c -->\n"
              "  <m>text\n"
              "    <i>in</i>\n"
              "  </m>\n"
              "</r>\n");
    const ResponseTree& tree = document.shown.tree;
    // The nodes stand in document order, r, e, t, m, i, so index 2 is t. The comment and the
    // declaration are not nodes.
    ASSERT_EQ(tree.nodes.size(), 5u);
    EXPECT_EQ(tree.NameOf(tree.nodes[2]), "t");
    EXPECT_EQ(tree.TextOf(tree.nodes[2]), "Zo\xc3\xab <1>");
    const auto attributes = tree.AttributesOf(tree.nodes[0]);
    // The xmlns declaration is not counted among the attributes, though the pretty text keeps it.
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(tree.NameOf(attributes[0]), "a");
    EXPECT_EQ(tree.TextOf(attributes[0].value), "x&\"");
}

// Plain text, mismatched tags, an empty body and an undefined entity; even the empty body has to
// name a line.
TEST(ResponseDocumentTest, NotXmlSaysWhere) {
    for (const char* body : {"Service is down.", "<a><b></a>", "", "<a>&bogus;</a>"}) {
        const ResponseDocument document = ParseResponse(body);
        EXPECT_FALSE(document.shown.wellFormed) << body;
        EXPECT_NE(document.shown.error.find("line 1"), std::string::npos)
            << body << ": " << document.shown.error;
        EXPECT_TRUE(document.shown.pretty.empty());
    }
}

TEST(ResponseDocumentTest, ShowsTheDocumentThatAStringAnswerWraps) {
    // The inner declaration names the encoding of the service's own string, not of the text.
    const ResponseDocument document = ParseResponse(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"urn:s\">"
        "&lt;?xml version=\"1.0\" encoding=\"utf-16\"?&gt;&lt;R&gt;&lt;N&gt;Zo\xc3\xab&lt;/N&gt;"
        "&lt;/R&gt;</string>");
    ASSERT_TRUE(document.wrapped);
    EXPECT_EQ(document.shown.pretty,
              "<?xml version=\"1.0\" encoding=\"utf-16\"?>\n<R>\n  <N>Zo\xc3\xab</N>\n</R>\n");
    EXPECT_EQ(document.outer.tree.NameOf(document.outer.tree.nodes[0]), "string");
    // A string that is not a document stays the answer.
    EXPECT_FALSE(ParseResponse("<string>&lt;not a document</string>").wrapped);
    // Text with no markup at all is no document either, so the wrapper itself is shown.
    EXPECT_FALSE(ParseResponse("<string>plain</string>").wrapped);
    // Nor is a text that markup splits, which its pretty text could not give back.
    EXPECT_FALSE(ParseResponse("<string>&lt;<?p?>R/&gt;</string>").wrapped);
    EXPECT_FALSE(ParseResponse("<string>&lt;R<!-- c -->/&gt;</string>").wrapped);
}

// Columns come in the order their names first appear, attributes with an @ in front, and a field
// that a record lacks is an empty cell. Two Phone fields join as "1; 2", the parts of Address as
// "Main 5". The Other element between the records does not break the run.
TEST(ResponseDocumentTest, RepeatedRecordsBecomeATableAndRfc4180Csv) {
    const ResponseDocument document = ParseResponse(
        "<Answer><Count>2</Count><Records>"
        "<Record id=\"1\"><DUNS>123456789</DUNS><Name>Acme, \"Tools\"</Name></Record>"
        "<Other/>"
        "<Record id=\"2\"><DUNS>987654321</DUNS><City>Line one\nline two</City>"
        "<Phone>1</Phone><Phone>2</Phone><Address><Street>Main</Street><No>5</No></Address>"
        "</Record>"
        "</Records></Answer>");
    const RecordTable table = FindRecordTable(document.shown.tree);
    EXPECT_EQ(table.recordName, "Record");
    EXPECT_EQ(table.columns,
              (std::vector<std::string>{"@id", "DUNS", "Name", "City", "Phone", "Address"}));
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(ToCsv(table),
              "@id,DUNS,Name,City,Phone,Address\r\n"
              "1,123456789,\"Acme, \"\"Tools\"\"\",,,\r\n"
              "2,987654321,,\"Line one\nline two\",1; 2,Main 5\r\n");
}

// Two children with different names are no repetition, and the tree of a body that failed to parse
// must be accepted as well.
TEST(ResponseDocumentTest, NoTableWithoutRepeatedRecords) {
    EXPECT_TRUE(FindRecordTable(ParseResponse("<a><b/><c/></a>").shown.tree).rows.empty());
    EXPECT_TRUE(FindRecordTable(ParseResponse("nonsense").shown.tree).rows.empty());
}

// Neither the stack nor the indentation grows with the depth.
TEST(ResponseDocumentTest, DeepNestingStaysSmall) {
    // The body has about 1.4 million bytes, so the bound is about 42 million. Indenting by two
    // spaces at every level without a cap would take some 40 thousand million.
    constexpr int kDepth = 100000;
    std::string body;
    for (int i = 0; i < kDepth; ++i) {
        body += "<d>";
    }
    body += "x";
    for (int i = 0; i < kDepth; ++i) {
        body += "</d>";
    }
    body = "<r>" + body + body + "</r>";
    const ResponseDocument document = ParseResponse(body);
    ASSERT_TRUE(document.shown.wellFormed) << document.shown.error;
    EXPECT_LT(document.shown.pretty.size(), body.size() * 30);
    const RecordTable table = FindRecordTable(document.shown.tree);
    ASSERT_EQ(table.rows.size(), 2u);
    // Each outer d is a record whose only text lies 100,000 levels down, and it must still reach
    // the one cell.
    EXPECT_EQ(table.rows[0].cellCount, 1u);
    EXPECT_EQ(table.Cell(0, 0), "x");
}

// XML allows one document type declaration, before the root element; Qt's reader before 6.8
// lets one stand anywhere, and the pretty text would then not be XML.
TEST(ResponseDocumentTest, DocumentTypeOnlyBeforeTheRoot) {
    for (const char* body : {"<r><!DOCTYPE r></r>", "<r/><!DOCTYPE r>",
                             "<r><a/><!DOCTYPE a [<!ENTITY e \"x\">]></r>"}) {
        const ResponseDocument document = ParseResponse(body);
        EXPECT_FALSE(document.shown.wellFormed) << body;
        EXPECT_NE(document.shown.error.find("line 1, column "), std::string::npos) << body;
        // Elements read before the misplaced declaration are dropped too, so no half-built tree is
        // left.
        EXPECT_TRUE(document.shown.pretty.empty() && document.shown.tree.nodes.empty()) << body;
    }
    const ResponseDocument document = ParseResponse("<!DOCTYPE r><r/>");
    ASSERT_TRUE(document.shown.wellFormed) << document.shown.error;
    EXPECT_EQ(document.shown.pretty, "<!DOCTYPE r>\n<r/>\n");
}

// The reader checks every pair of an element's attributes, so beyond a bound the answer is
// shown as text; up to it, as XML.
TEST(ResponseDocumentTest, AttributesUpToTheBound) {
    // Each value holds a > and the comment holds something like an attribute. A count that ended
    // the tag at the first >, or went on into the comment, would come out wrong at the bound.
    const auto element = [](std::size_t count) {
        std::string body = "<r";
        for (std::size_t i = 0; i < count; ++i) {
            body += " a" + std::to_string(i) + "='v>'";
        }
        return body + "><!-- a='1' --></r>";
    };
    const ResponseDocument most = ParseResponse(element(kMostAttributes));
    ASSERT_TRUE(most.shown.wellFormed) << most.shown.error;
    EXPECT_EQ(most.shown.tree.AttributesOf(most.shown.tree.nodes[0]).size(), kMostAttributes);
    const ResponseDocument tooMany = ParseResponse("\n  " + element(kMostAttributes + 1));
    EXPECT_FALSE(tooMany.shown.wellFormed);
    EXPECT_EQ(tooMany.shown.error, "line 2, column 3: an element with more than 1000 attributes");
}

}  // namespace
}  // namespace qevxml
