// What a browser posts from the post page, built without one: the form's target address and
// its urlencoded body.
#pragma once

#include <string>
#include <string_view>

namespace qevxml {

// The URL text as a browser takes a form's action: blanks and control characters at either
// end removed, tabs and line breaks inside dropped. The start text's closing CR LF goes.
// For http: and https: URLs the path is then walked as a browser walks it, so that Send
// posts to the path the post page posts to:
//   - '\' separates as '/' does, also between the host and the path, and any run of
//     slashes after the scheme leads to the host:
//       https:\\example.com\QEVXML\xml.asmx  ->  https://example.com/QEVXML/xml.asmx
//   - "." and ".." segments (also written %2e, .%2E, %2e%2e ...) are resolved; ".." at the
//     root stays at the root, and a closing dot segment leaves a closing '/':
//       https://example.com/QEVXML/./x/../xml.asmx  ->  https://example.com/QEVXML/xml.asmx
//       https://example.com/../%2e%2e/QEVXML         ->  https://example.com/QEVXML
//       https://example.com/QEVXML/x/..              ->  https://example.com/QEVXML/
// The host, the query and the fragment are kept as typed; other schemes are only trimmed.
std::string FormActionUrl(std::string_view urlText);

// The body of the post page's form, as a browser reading the page as UTF-8 sends it:
// QEVDATA with the request (its line breaks as CR LF, as a text area posts them), then
// SUBMITBUTTON with the button's caption, application/x-www-form-urlencoded.
std::string FormPostBody(std::string_view requestText);

inline constexpr std::string_view kFormPostContentType = "application/x-www-form-urlencoded";

}  // namespace qevxml
