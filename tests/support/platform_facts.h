// What the shared output tests expect where the platforms differ, said by a file per platform.
#pragma once

#include <string>
#include <string_view>

#include "output/output_environment.h"

namespace qevxml::testing {

// The viewer that Display and HTTPS POST start in a RecordingEnvironment.
std::string ViewerStartedFor(const OutputEnvironment& environment, OutputViewer viewer);

// The system's reason for a write into a folder that does not exist.
std::string MissingFolderReason();

// Why no viewer can be missing on this platform; empty where one can.
std::string_view WhyAViewerIsAlwaysFound();

// Why the program's settings are not read from a settings file here; empty where they are.
std::string_view WhyTheSettingsAreNoFile();

}  // namespace qevxml::testing
