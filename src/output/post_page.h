// The HTTPS POST command's flow and the page whose form posts the request.
#pragma once

#include <string>
#include <string_view>

#include "output_environment.h"
#include "request/request_values.h"

namespace qevxml {

// True when the first four characters, upper-cased, are "HTTP" (the text as typed, untrimmed).
bool PostUrlPasses(std::string_view urlText);

// Shown when the URL test fails.
inline constexpr std::string_view kUrlMessage =
    "QEVXML URL must have a valid URL in order to continue. (Example: "
    "http://www.example.com/QEVXML or https://secure.example.org/QEVXML)";

// The page: a form posting QEVDATA (the request) and SUBMITBUTTON to the URL. URL and request
// are HTML-escaped so that the browser posts the request exactly.
std::string BuildPostPage(std::string_view urlText, std::string_view requestText);

// Tests the URL (a failure shows only the URL message), builds the request, writes the page to
// the post-page sample file and starts the viewer on it.
void PostRequest(const OutputEnvironment& environment, const RequestFormValues& values,
                 std::string_view urlText, OutputViewer viewer);

}  // namespace qevxml
