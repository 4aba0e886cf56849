// Which program shows a sample file; one answer for each platform.
#pragma once

#include <string>

#include "output_environment.h"

namespace qevxml {

// The viewer program for viewer, or empty when none is found.
std::string FindViewerProgram(const OutputEnvironment& environment, OutputViewer viewer);

}  // namespace qevxml
