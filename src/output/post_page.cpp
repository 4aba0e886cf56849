#include "post_page.h"

#include "post_form_fields.h"
#include "request/markup_escape.h"
#include "request/request_builder.h"
#include "request/text.h"
#include "sample_file.h"
#include "viewer.h"

namespace qevxml {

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
    page += "\"><p><textarea rows=\"16\" name=\"";
    AppendHtmlEscaped(page, kRequestFieldName);
    page += "\" cols=\"83\">";
    AppendHtmlEscaped(page, requestText);
    page += "</textarea><br><input type=\"submit\" value=\"";
    AppendHtmlEscaped(page, kSubmitCaption);
    page += "\" name=\"";
    AppendHtmlEscaped(page, kSubmitFieldName);
    page += "\"></p></form></body></html>";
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
