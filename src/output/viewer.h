// Choosing and starting the program that shows a sample file.
#pragma once

#include <string>
#include <string_view>

#include "output_environment.h"

namespace qevxml {

// Starts the viewer on path, not waited for. On failure shows "No program was found to show
// PATH." or "Could not start PROGRAM: REASON" and returns false.
bool LaunchViewer(const OutputEnvironment& environment, OutputViewer viewer,
                  const std::string& path);

// Writes the sample file and starts the viewer on it. A failed write shows its message and
// starts no viewer.
void ShowSampleFile(const OutputEnvironment& environment, std::string_view fileName,
                    std::string_view content, OutputViewer viewer);

}  // namespace qevxml
