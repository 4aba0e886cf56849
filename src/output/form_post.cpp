#include "form_post.h"

#include <algorithm>
#include <vector>

#include "post_form_fields.h"
#include "request/text.h"

namespace qevxml {

namespace {

// The cast keeps bytes of 0x80 and above, negative where char is signed, from counting as blanks.
bool IsBlankOrControl(char character) {
    return static_cast<unsigned char>(character) <= 0x20;
}

// Bytes outside ASCII letters, digits and *-._ are percent-encoded; a blank becomes '+'.
void AppendUrlEncoded(std::string& body, std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '*' || byte == '-' || byte == '.' ||
            byte == '_') {
            body += character;
        } else if (byte == ' ') {
            body += '+';
        } else {
            // '<' is 0x3C: the high half picks '3' and the low half 'C', so "%3C" is added.
            body += '%';
            body += kHex[byte >> 4];
            body += kHex[byte & 0x0F];
        }
    }
}

// A text area's value reaches the form with every CR, LF and CR LF as one CR LF.
std::string WithCrLfBreaks(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                // The LF of a pair is skipped, or CR LF would become two breaks; LF CR does give
                // two.
                ++i;
            }
            result += "\r\n";
        } else if (text[i] == '\n') {
            result += "\r\n";
        } else {
            result += text[i];
        }
    }
    return result;
}

std::string WithoutBlanksAndBreaks(std::string_view urlText) {
    std::size_t begin = 0;
    std::size_t end = urlText.size();
    while (begin < end && IsBlankOrControl(urlText[begin])) {
        ++begin;
    }
    while (end > begin && IsBlankOrControl(urlText[end - 1])) {
        --end;
    }
    std::string url;
    for (const char character : urlText.substr(begin, end - begin)) {
        if (character != '\t' && character != '\n' && character != '\r') {
            url += character;
        }
    }
    return url;
}

// The length of "http:" or "https:" (in any case) at the start, or 0.
std::size_t HttpSchemeLength(std::string_view url) {
    for (const std::string_view scheme : {std::string_view("HTTP:"), std::string_view("HTTPS:")}) {
        if (url.size() >= scheme.size() && AsciiUpper(url.substr(0, scheme.size())) == scheme) {
            return scheme.size();
        }
    }
    return 0;
}

bool IsSlash(char character) {
    return character == '/' || character == '\\';
}

bool IsSingleDot(std::string_view segment) {
    const std::string upper = AsciiUpper(segment);
    return upper == "." || upper == "%2E";
}

bool IsDoubleDot(std::string_view segment) {
    const std::string upper = AsciiUpper(segment);
    return upper == ".." || upper == ".%2E" || upper == "%2E." || upper == "%2E%2E";
}

// The path as a browser walks it: '\' separates as '/' does, "." segments go, ".." takes
// the segment before it (never past the root), and a closing dot segment leaves a '/'.
std::string ResolvedPath(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t begin = !path.empty() && IsSlash(path.front()) ? 1 : 0;
    while (true) {
        const std::size_t end = std::min(path.find_first_of("/\\", begin), path.size());
        const std::string_view segment = path.substr(begin, end - begin);
        const bool last = end == path.size();
        if (IsDoubleDot(segment)) {
            if (!segments.empty()) {
                segments.pop_back();
            }
            if (last) {
                segments.emplace_back();
            }
        } else if (IsSingleDot(segment)) {
            if (last) {
                segments.emplace_back();
            }
        } else {
            segments.push_back(segment);
        }
        if (last) {
            break;
        }
        begin = end + 1;
    }
    std::string resolved;
    for (const std::string_view segment : segments) {
        resolved += '/';
        resolved += segment;
    }
    return resolved;
}

}  // namespace

std::string FormActionUrl(std::string_view urlText) {
    const std::string url = WithoutBlanksAndBreaks(urlText);
    const std::size_t schemeEnd = HttpSchemeLength(url);
    if (schemeEnd == 0) {
        return url;
    }
    const std::string_view text(url);
    // Any run of slashes, either way round, leads to the host.
    std::size_t at = schemeEnd;
    while (at < text.size() && IsSlash(text[at])) {
        ++at;
    }
    const std::size_t authorityEnd = std::min(text.find_first_of("/\\?#", at), text.size());
    const std::size_t pathEnd = std::min(text.find_first_of("?#", authorityEnd), text.size());
    std::string resolved(text.substr(0, schemeEnd));
    resolved += "//";
    resolved += text.substr(at, authorityEnd - at);
    resolved += ResolvedPath(text.substr(authorityEnd, pathEnd - authorityEnd));
    resolved += text.substr(pathEnd);
    return resolved;
}

std::string FormPostBody(std::string_view requestText) {
    std::string body;
    body.reserve(requestText.size() * 2 + 64);
    AppendUrlEncoded(body, kRequestFieldName);
    body += '=';
    AppendUrlEncoded(body, WithCrLfBreaks(requestText));
    body += '&';
    AppendUrlEncoded(body, kSubmitFieldName);
    body += '=';
    AppendUrlEncoded(body, kSubmitCaption);
    return body;
}

}  // namespace qevxml
