#include "form_post.h"

#include "post_form_fields.h"

namespace qevxml {

namespace {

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

}  // namespace

std::string FormActionUrl(std::string_view urlText) {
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
