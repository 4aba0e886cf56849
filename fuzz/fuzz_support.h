// What the fuzz targets share: a failed invariant aborts, which libFuzzer records as a finding
// and the corpus replay reports as a failed test; and a decoder that turns fuzz bytes into
// several texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition, what)                                                        \
    do {                                                                                   \
        if (!(condition)) {                                                                \
            std::fprintf(stderr, "%s:%d: invariant failed: %s (%s)\n", __FILE__, __LINE__, \
                         #condition, what);                                                \
            std::abort();                                                                  \
        }                                                                                  \
    } while (false)

namespace qevxml::fuzz {

// Reads texts one after another. A text ends at a backslash followed by any other character
// (which is consumed), or at the end of the input; two backslashes stand for one. Every byte
// value can appear in a text, and seeds stay readable: "TESTUSER\|MASTERXML" is two texts.
class FieldReader {
  public:
    FieldReader(const std::uint8_t* data, std::size_t size)
        : input_(reinterpret_cast<const char*>(data), size) {}

    std::string Next() {
        std::string text;
        while (position_ < input_.size()) {
            const char c = input_[position_++];
            if (c != '\\' || position_ == input_.size()) {
                text.push_back(c);
                continue;
            }
            const char next = input_[position_++];
            if (next != '\\') {
                break;
            }
            text.push_back('\\');
        }
        return text;
    }

    // Everything not yet read, verbatim.
    std::string Rest() {
        std::string rest(input_.substr(position_));
        position_ = input_.size();
        return rest;
    }

  private:
    std::string_view input_;
    std::size_t position_ = 0;
};

// The lines of a report, each without its CR LF; checks that the report is nothing but lines
// that start with "**" and end with CR LF.
inline std::vector<std::string> CheckedReportLines(std::string_view report) {
    std::vector<std::string> lines;
    while (!report.empty()) {
        const std::size_t end = report.find("\r\n");
        FUZZ_CHECK(end != std::string_view::npos, "report line without CR LF");
        const std::string_view line = report.substr(0, end);
        FUZZ_CHECK(line.substr(0, 2) == "**", "report line not starting with **");
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos,
                   "line break inside a report line");
        lines.emplace_back(line);
        report.remove_prefix(end + 2);
    }
    return lines;
}

// Code points, counted without the request layer's helper.
inline std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += (static_cast<unsigned char>(c) >> 6) != 2 ? 1 : 0;
    }
    return count;
}

}  // namespace qevxml::fuzz
