// Which program shows a sample file; one answer for each platform.
#pragma once

#include <string>
#include <vector>

#include "output_environment.h"

namespace qevxml {

struct ViewerCommand {
    std::string program;                 // empty when none is found
    std::vector<std::string> arguments;  // the path among them, each its own argument
    // When none is found: what was tried and how to install or choose a viewer.
    std::string advice;
};

// The program and arguments that show path in viewer.
ViewerCommand FindViewer(const OutputEnvironment& environment, OutputViewer viewer,
                         const std::string& path);

}  // namespace qevxml
