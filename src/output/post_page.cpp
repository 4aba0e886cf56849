#include "post_page.h"

#include "request/request_builder.h"
#include "request/text.h"
#include "sample_file.h"
#include "viewer.h"

namespace qevxml {

namespace {

// Text and attribute values alike: the browser gives back exactly the text, and nothing in it
// can end the text area or the action value.
void AppendHtmlEscaped(std::string& page, std::string_view text) {
    for (const char character : text) {
        switch (character) {
            case '&':
                page += "&amp;";
                break;
            case '<':
                page += "&lt;";
                break;
            case '>':
                page += "&gt;";
                break;
            case '"':
                page += "&quot;";
                break;
            default:
                page += character;
        }
    }
}

}  // namespace

bool PostUrlPasses(std::string_view urlText) {
    return AsciiUpper(urlText.substr(0, 4)) == "HTTP";
}

std::string BuildPostPage(std::string_view urlText, std::string_view requestText) {
    std::string page =
        "<html><head><meta charset=\"UTF-8\"></head><body><B>QEVXMLRequest Example "
        "Code</B><BR><BR>Posting to QEVXML URL:  ";
    AppendHtmlEscaped(page, urlText);
    page += "<BR><form method=\"POST\"action=\"";
    AppendHtmlEscaped(page, urlText);
    page += "\"><p><textarea rows=\"16\" name=\"QEVDATA\" cols=\"83\">";
    AppendHtmlEscaped(page, requestText);
    page +=
        "</textarea><br><input type=\"submit\" value=\"Click here to HTTPS POST to QEVXML\" "
        "name=\"SUBMITBUTTON\"></p></form></body></html>";
    return page;
}

void PostRequest(const OutputEnvironment& environment, const RequestFormValues& values,
                 std::string_view urlText, OutputViewer viewer) {
    // The URL comes first: a bad URL shows only its own message.
    if (!PostUrlPasses(urlText)) {
        environment.showMessageBox(std::string(kUrlMessage));
        return;
    }
    const std::string requestText = CreateRequestXML(values, environment.showReport);
    if (requestText.empty()) {
        return;  // the builder has shown its report
    }
    ShowSampleFile(environment, kPostPageSampleFileName, BuildPostPage(urlText, requestText),
                   viewer);
}

}  // namespace qevxml
