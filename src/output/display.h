// The Display command's flow.
#pragma once

#include <string>

#include "output_environment.h"
#include "request/request_values.h"

namespace qevxml {

// Builds the request; when there is one, writes it to the request sample file and starts the
// viewer on it. An invalid request stops after the builder's report; nothing is written.
void DisplayRequest(const OutputEnvironment& environment, const RequestFormValues& values,
                    OutputViewer viewer);

}  // namespace qevxml
