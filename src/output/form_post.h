// What a browser posts from the post page, built without one: the form's target address and
// its urlencoded body.
#pragma once

#include <string>
#include <string_view>

namespace qevxml {

// The URL text as a browser takes a form's action: blanks and control characters at either
// end removed, tabs and line breaks inside dropped. The start text's closing CR LF goes.
std::string FormActionUrl(std::string_view urlText);

// The body of the post page's form, as a browser reading the page as UTF-8 sends it:
// QEVDATA with the request (its line breaks as CR LF, as a text area posts them), then
// SUBMITBUTTON with the button's caption, application/x-www-form-urlencoded.
std::string FormPostBody(std::string_view requestText);

inline constexpr std::string_view kFormPostContentType = "application/x-www-form-urlencoded";

}  // namespace qevxml
