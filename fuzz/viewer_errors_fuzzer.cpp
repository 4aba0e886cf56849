// The summary of a viewer's error output on any bytes: at most kViewerErrorLines lines, each
// with text, no control characters, no blanks at either end and at most 300 bytes; valid UTF-8
// stays valid; it is empty only where the output holds no visible character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "output/viewer_watch.h"

namespace qevxml::fuzz {
namespace {

// Judges form alone: each lead byte sets how many continuation bytes must follow. The code point
// they encode is not looked at.
bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three. A continuation byte in lead
        // position, such as 0x80, matches no case and gets 0.
        const std::size_t length = lead < 0x80       ? 1
                                   : lead >> 5 == 6  ? 2
                                   : lead >> 4 == 14 ? 3
                                   : lead >> 3 == 30 ? 4
                                                     : 0;
        // A length of 0 would leave i where it is and loop forever; the second test keeps a
        // sequence cut off at the end from being read past the view.
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

}  // namespace
}  // namespace qevxml::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qevxml::fuzz;
    const std::string_view output(reinterpret_cast<const char*>(data), size);
    const std::string summary = qevxml::ViewerErrorSummary(output);

    bool visible = false;
    for (const char c : output) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up count as visible even where they are not valid UTF-8, so a lone 0x80
        // calls for a summary.
        visible = visible || (byte > 0x20 && byte != 0x7f);
    }
    FUZZ_CHECK(summary.empty() == !visible, "summary empty exactly when nothing is visible");
    // Output that is not valid UTF-8 puts no demand on the summary's encoding.
    FUZZ_CHECK(!IsValidUtf8(output) || IsValidUtf8(summary), "valid UTF-8 broken");

    int lines = 0;
    std::string_view rest = summary;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        ++lines;
        // Two line breaks in a row fail here, before front() and back() touch an empty view.
        FUZZ_CHECK(!line.empty() && line.size() <= 300, "line length");
        FUZZ_CHECK(line.front() != ' ' && line.back() != ' ', "blank at an end");
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            FUZZ_CHECK(byte >= 0x20 && byte != 0x7f, "control character");
        }
        // A closing line break would leave rest empty and end the loop unnoticed: for "a\n", end +
        // 1 is 2, not below the size 2.
        FUZZ_CHECK(end == std::string_view::npos || end + 1 < rest.size(), "empty last line");
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    FUZZ_CHECK(lines <= qevxml::kViewerErrorLines, "too many lines");

    const std::string message = qevxml::ViewerEndedAtOnceMessage("viewer", {1, 0, summary});
    // An empty summary is found at position 0, so this binds only when there is text to show.
    FUZZ_CHECK(message.find(summary) != std::string::npos, "message without the summary");
    return 0;
}
