// Answers built to hurt: the reading and its table cost about what the body holds, at any shape,
// and in time linear in the body. Each shape's peak runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "peak_memory.h"
#include "send/response_document.h"

namespace qevxml {
namespace {

struct Shape {
    const char* name;
    std::string (*body)();
    std::size_t elements;  // in the tree
    std::size_t records;   // rows of the table
    long peakPerMegabyte;  // the bound on the peak above the idle test, per megabyte of body
};

std::string Repeated(std::size_t count, const auto& piece) {
    std::string body;
    for (std::size_t i = 0; i < count; ++i) {
        body += piece(i);
    }
    return body;
}

constexpr std::size_t kRecords = 500'000;
constexpr std::size_t kDistinct = 20'000;
constexpr std::size_t kDepth = 500'000;

// Every record a field of a name of its own: a column each.
std::string DistinctFields() {
    return "<r>" +
           Repeated(kDistinct,
                    [](std::size_t i) {
                        const std::string name = "f" + std::to_string(i);
                        return "<x><" + name + ">v</" + name + "></x>";
                    }) +
           "</r>";
}

std::string SmallRecords() {
    return "<r>" + Repeated(kRecords, [](std::size_t) { return "<x><a>1</a><b>2</b></x>"; }) +
           "</r>";
}

std::string DeepNesting() {
    return Repeated(kDepth, [](std::size_t) { return "<d>"; }) +
           Repeated(kDepth, [](std::size_t) { return "</d>"; });
}

std::string HugeText() {
    return "<r>" + std::string(50 << 20, 't') + "</r>";
}

// Bounds well above what each shape costs now, well below what a table of a cell per column
// or a tree of a vector per element cost.
const Shape kShapes[] = {
    {"DistinctFields", DistinctFields, 1 + 2 * kDistinct, kDistinct, 64},
    {"SmallRecords", SmallRecords, 1 + 3 * kRecords, kRecords, 18},
    {"DeepNesting", DeepNesting, kDepth, 0, 75},
    {"HugeText", HugeText, 1, 0, 8},
};

class HostileResponse : public ::testing::TestWithParam<Shape> {};

TEST_P(HostileResponse, PeakStaysNearTheBody) {
    const Shape& shape = GetParam();
    const std::string body = shape.body();
    const long idle = testing::PeakMemoryMegabytes();
    const ResponseDocument document = ParseResponse(body);
    ASSERT_TRUE(document.shown.wellFormed) << document.shown.error;
    EXPECT_EQ(document.shown.tree.nodes.size(), shape.elements);
    const RecordTable table = FindRecordTable(document.shown.tree);
    EXPECT_EQ(table.rows.size(), shape.records);
    const long bodyMegabytes = static_cast<long>(body.size() >> 20) + 1;
    const long above = testing::PeakMemoryMegabytes() - idle;
    std::printf("[ figures  ] %s: body %ld MB, peak %ld MB above idle\n", shape.name, bodyMegabytes,
                above);
    if (!testing::kPeaksMeasureTheProgram) {
        GTEST_SKIP() << "the peak under AddressSanitizer is its own";
    }
    EXPECT_LE(above, shape.peakPerMegabyte * bodyMegabytes + 16);
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileResponse, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case is instant when linear and takes a minute or more when quadratic.
TEST(HostileResponseTime, LinearInAttributesAndSiblings) {
    // A hundred thousand attributes: the answer is text, said at once.
    const std::string attributes =
        "<r" + Repeated(100'000, [](std::size_t i) { return " a" + std::to_string(i) + "='v'"; }) +
        "/>";
    EXPECT_FALSE(ParseResponse(attributes).shown.wellFormed);
    // Elements of a thousand attributes each, as many as a large answer holds.
    const std::string element =
        "<e" +
        Repeated(kMostAttributes, [](std::size_t i) { return " a" + std::to_string(i) + "=''"; }) +
        "/>";
    const ResponseDocument many =
        ParseResponse("<r>" + Repeated(300, [&](std::size_t) { return element; }) + "</r>");
    ASSERT_TRUE(many.shown.wellFormed) << many.shown.error;
    EXPECT_EQ(FindRecordTable(many.shown.tree).columns.size(),
              kMostAttributes + 1);  // and the records' own
    // A parent of 300,000 names, then 300,000 parents of two: counting children by name must not
    // cost every later parent as much as the widest.
    const std::string wide =
        "<r><w>" +
        Repeated(300'000, [](std::size_t i) { return "<n" + std::to_string(i) + "/>"; }) + "</w>" +
        Repeated(300'000, [](std::size_t) { return "<p><a/><b/></p>"; }) + "</r>";
    EXPECT_EQ(FindRecordTable(ParseResponse(wide).shown.tree).rows.size(), 300'000u);
    // 300,000 same-name fields in one record among 300,001 records.
    const std::string fields =
        "<r>" + Repeated(300'001, [](std::size_t) { return "<x/>"; }) + "<x>" +
        Repeated(300'000, [](std::size_t i) { return "<f>" + std::to_string(i) + "</f>"; }) +
        "</x></r>";
    const RecordTable table = FindRecordTable(ParseResponse(fields).shown.tree);
    ASSERT_EQ(table.rows.size(), 300'002u);
}

}  // namespace
}  // namespace qevxml
