// BuildPostPage on any URL and request text: the page keeps one form, one text area and one
// submit input whatever the texts hold, the text area gives back the request exactly and the
// form's action the URL. The input is the URL as a FieldReader text, then the request verbatim.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "output/post_page.h"

namespace qevxml::fuzz {
namespace {

struct Tag {
    std::string name;                               // lower case; "/name" for an end tag
    std::map<std::string, std::string> attributes;  // raw values, still escaped
    std::size_t begin = 0;                          // of "<"
    std::size_t end = 0;                            // just after ">"
};

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// The page's tags, read as a browser's tokenizer would for this simple markup: a name, then
// name="value" attributes (values in double quotes end only at the next double quote).
std::vector<Tag> Tags(std::string_view page) {
    std::vector<Tag> tags;
    for (std::size_t at = page.find('<'); at != std::string_view::npos; at = page.find('<', at)) {
        Tag tag;
        tag.begin = at++;
        const std::size_t nameEnd = page.find_first_of(" \t\r\n\f>", at);
        FUZZ_CHECK(nameEnd != std::string_view::npos, "tag without end");
        tag.name = Lower(page.substr(at, nameEnd - at));
        at = nameEnd;
        for (;;) {
            at = page.find_first_not_of(" \t\r\n\f", at);
            FUZZ_CHECK(at != std::string_view::npos, "tag without end");
            if (page[at] == '>') {
                break;
            }
            const std::size_t equals = page.find('=', at);
            FUZZ_CHECK(equals != std::string_view::npos && equals + 1 < page.size() &&
                           page[equals + 1] == '"',
                       "attribute without a quoted value");
            const std::size_t close = page.find('"', equals + 2);
            FUZZ_CHECK(close != std::string_view::npos, "attribute value without end");
            tag.attributes[Lower(page.substr(at, equals - at))] =
                std::string(page.substr(equals + 2, close - equals - 2));
            at = close + 1;
        }
        tag.end = ++at;
        tags.push_back(std::move(tag));
    }
    return tags;
}

// Undoes the page's escaping; every "&" must begin a reference it knows.
std::string Unescape(std::string_view text) {
    static const std::pair<std::string_view, char> kReferences[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string plain;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            plain.push_back(text[i++]);
            continue;
        }
        bool known = false;
        for (const auto& [reference, character] : kReferences) {
            if (text.substr(i, reference.size()) == reference) {
                plain.push_back(character);
                i += reference.size();
                known = true;
                break;
            }
        }
        FUZZ_CHECK(known, "an ampersand that a browser would read differently");
    }
    return plain;
}

std::size_t Count(const std::vector<Tag>& tags, std::string_view name) {
    std::size_t count = 0;
    for (const Tag& tag : tags) {
        count += tag.name == name ? 1 : 0;
    }
    return count;
}

const Tag& Only(const std::vector<Tag>& tags, std::string_view name) {
    FUZZ_CHECK(Count(tags, name) == 1, std::string(name).c_str());
    for (const Tag& tag : tags) {
        if (tag.name == name) {
            return tag;
        }
    }
    std::abort();
}

}  // namespace
}  // namespace qevxml::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qevxml::fuzz;
    FieldReader reader(data, size);
    const std::string url = reader.Next();
    const std::string request = reader.Rest();

    const std::string page = qevxml::BuildPostPage(url, request);
    const std::vector<Tag> tags = Tags(page);

    const Tag& form = Only(tags, "form");
    FUZZ_CHECK(Count(tags, "/form") == 1, "one form end");
    FUZZ_CHECK(form.attributes.size() == 2 && Lower(form.attributes.at("method")) == "post",
               "form method");
    FUZZ_CHECK(Unescape(form.attributes.at("action")) == url, "action is not the URL");

    const Tag& input = Only(tags, "input");
    FUZZ_CHECK(input.attributes.at("type") == "submit", "the input is not a submit button");
    FUZZ_CHECK(input.attributes.at("name") == "SUBMITBUTTON", "submit input's name");

    const Tag& area = Only(tags, "textarea");
    const Tag& areaEnd = Only(tags, "/textarea");
    FUZZ_CHECK(area.attributes.at("name") == "QEVDATA", "text area's name");
    FUZZ_CHECK(form.end <= area.begin && areaEnd.end <= input.begin, "text area outside the form");
    const std::string_view content =
        std::string_view(page).substr(area.end, areaEnd.begin - area.end);
    FUZZ_CHECK(Unescape(content) == request, "text area does not give back the request");
    return 0;
}
