// ParseResponse on any body: it never fails, and a well-formed answer's pretty text reads back
// as XML with the same elements and attributes in the same order, so the view shows the
// answer's structure and nothing else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "send/response_document.h"

namespace {

void CheckSameStructure(const qevxml::ResponseTree& first, const qevxml::ResponseTree& second) {
    FUZZ_CHECK(first.nodes.size() == second.nodes.size(), "as many elements again");
    for (std::size_t i = 0; i < first.nodes.size(); ++i) {
        const qevxml::ResponseNode& a = first.nodes[i];
        const qevxml::ResponseNode& b = second.nodes[i];
        FUZZ_CHECK(first.NameOf(a) == second.NameOf(b), "same element name");
        const auto aChildren = first.ChildrenOf(a);
        const auto bChildren = second.ChildrenOf(b);
        FUZZ_CHECK(a.parent == b.parent && std::ranges::equal(aChildren, bChildren),
                   "same place in the tree");
        const auto aAttributes = first.AttributesOf(a);
        const auto bAttributes = second.AttributesOf(b);
        FUZZ_CHECK(aAttributes.size() == bAttributes.size(), "as many attributes");
        for (std::size_t j = 0; j < aAttributes.size(); ++j) {
            FUZZ_CHECK(
                first.NameOf(aAttributes[j]) == second.NameOf(bAttributes[j]) &&
                    first.TextOf(aAttributes[j].value) == second.TextOf(bAttributes[j].value),
                "same attributes");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const qevxml::ResponseDocument document = qevxml::ParseResponse(body);
    const qevxml::ResponseXml& shown = document.shown;
    if (!shown.wellFormed) {
        FUZZ_CHECK(!shown.error.empty() && shown.pretty.empty() && shown.tree.nodes.empty(),
                   "a body that is not XML says why and shows no tree");
        FUZZ_CHECK(!document.wrapped, "only XML wraps a document");
        return 0;
    }
    FUZZ_CHECK(!shown.tree.nodes.empty() && shown.tree.nodes[0].parent == -1, "a root element");
    // The inner document's declaration may name an encoding its decoded text no longer has.
    const qevxml::ResponseXml& answer = document.wrapped ? document.outer : shown;
    // The pretty text is UTF-8 whatever encoding the declaration that it shows names.
    std::string_view pretty = answer.pretty;
    if (pretty.starts_with("<?xml ")) {
        pretty.remove_prefix(pretty.find('\n') + 1);
    }
    const qevxml::ResponseDocument again = qevxml::ParseResponse(pretty);
    const qevxml::ResponseXml& reread = again.wrapped ? again.outer : again.shown;
    FUZZ_CHECK(reread.wellFormed, "the pretty text is XML");
    CheckSameStructure(answer.tree, reread.tree);
    FUZZ_CHECK(again.wrapped == document.wrapped, "wraps a document again");
    return 0;
}
