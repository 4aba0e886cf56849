// Which program shows a sample file; one answer for each platform.
#pragma once

#include <string>
#include <vector>

#include "output_environment.h"

namespace qevxml {

// What was looked for where no viewer is found, for the message that says so.
struct ViewerSearch {
    std::vector<std::string> tried;  // each in a few words, in the order tried
    std::string howTo;               // how to install or choose a viewer
};

struct ViewerCommand {
    std::string program;                 // empty when none is found
    std::vector<std::string> arguments;  // the path among them, each its own argument
    ViewerSearch search;                 // when none is found; empty where nothing more is known
};

// The program and arguments that show path in viewer.
ViewerCommand FindViewer(const OutputEnvironment& environment, OutputViewer viewer,
                         const std::string& path);

}  // namespace qevxml
