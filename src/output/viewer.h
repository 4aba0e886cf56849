// Choosing and starting the program that shows a sample file.
#pragma once

#include <string>
#include <string_view>

#include "output_environment.h"
#include "viewer_program.h"

namespace qevxml {

// Shown when no viewer is found: "No program was found to show PATH.", then below it, where
// the search says more, "Tried: A; B; C." and how to install or choose one.
std::string NoViewerMessage(std::string_view path, const ViewerSearch& search);

// Shown when the viewer does not start: "Could not start PROGRAM: REASON".
std::string StartFailureMessage(std::string_view program, std::string_view reason);

// Starts the viewer on path, not waited for. On failure shows the no-viewer or the start failure
// message and returns false.
bool LaunchViewer(const OutputEnvironment& environment, OutputViewer viewer,
                  const std::string& path);

// Writes the sample file and starts the viewer on it. A failed write shows its message and
// starts no viewer.
void ShowSampleFile(const OutputEnvironment& environment, std::string_view fileName,
                    std::string_view content, OutputViewer viewer);

}  // namespace qevxml
