#include "display.h"

#include "request/request_builder.h"
#include "sample_file.h"
#include "viewer.h"

namespace qevxml {

std::string BuildRequestText(const OutputEnvironment& environment,
                             const RequestFormValues& values) {
    return environment.showReport ? CreateRequestXML(values, environment.showReport)
                                  : CreateRequestXML(values, environment.showMessageBox);
}

void DisplayRequest(const OutputEnvironment& environment, const RequestFormValues& values,
                    OutputViewer viewer) {
    const std::string requestText = BuildRequestText(environment, values);
    if (requestText.empty()) {
        return;  // the builder has shown its report
    }
    ShowSampleFile(environment, kRequestSampleFileName, requestText, viewer);
}

}  // namespace qevxml
