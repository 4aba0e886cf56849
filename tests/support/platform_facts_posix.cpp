#include <cerrno>
#include <cstring>

#include "platform_facts.h"

namespace qevxml::testing {

// What the recording environment's finder gives for the first browser and editor it knows.
std::string ViewerStartedFor([[maybe_unused]] const OutputEnvironment& environment,
                             OutputViewer viewer) {
    return viewer == OutputViewer::IE ? "/fake/bin/firefox" : "/fake/bin/gedit";
}

std::string MissingFolderReason() {
    return std::strerror(ENOENT);
}

std::string_view WhyAViewerIsAlwaysFound() {
    return {};
}

std::string_view WhyTheSettingsAreNoFile() {
    return {};
}

}  // namespace qevxml::testing
