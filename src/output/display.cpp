/*
 * Links the request builder to the sample file step, with empty text as the only stop signal
 * between them.
 */
#include "display.h"

#include "request/request_builder.h"
#include "sample_file.h"
#include "viewer.h"

namespace qevxml {

void DisplayRequest(const OutputEnvironment& environment, const RequestFormValues& values,
                    OutputViewer viewer) {
    const std::string requestText = CreateRequestXML(values, environment.showReport);
    if (requestText.empty()) {
        return;  // the builder has shown its report
    }
    // Reached only with non-empty text, so a rejected request never replaces an earlier sample.
    ShowSampleFile(environment, kRequestSampleFileName, requestText, viewer);
}

}  // namespace qevxml
