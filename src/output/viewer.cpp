#include "viewer.h"

#include <string_view>

#include "platform.h"
#include "sample_file.h"

namespace qevxml {

std::string NoViewerMessage(std::string_view path, const ViewerSearch& search) {
    std::string message = "No program was found to show " + ReadableName(path) + ".";
    if (!search.tried.empty()) {
        message += "\n\nTried: ";
        for (std::size_t i = 0; i < search.tried.size(); ++i) {
            message.append(i == 0 ? "" : "; ").append(search.tried[i]);
        }
        message += '.';
    }
    if (!search.howTo.empty()) {
        message.append(search.tried.empty() ? "\n\n" : "\n").append(search.howTo);
    }
    return message;
}

std::string StartFailureMessage(std::string_view program, std::string_view reason) {
    return "Could not start " + ReadableName(program) + ": " + std::string(reason);
}

bool LaunchViewer(const OutputEnvironment& environment, OutputViewer viewer,
                  const std::string& path) {
    const ViewerCommand command = FindViewer(environment, viewer, path);
    if (command.program.empty()) {
        environment.showMessageBox(NoViewerMessage(path, command.search));
        return false;
    }
    const Outcome started = environment.startProcess(command.program, command.arguments);
    if (started.failed) {
        environment.showMessageBox(StartFailureMessage(command.program, started.reason));
        return false;
    }
    return true;
}

void ShowSampleFile(const OutputEnvironment& environment, std::string_view fileName,
                    std::string_view content, OutputViewer viewer) {
    // Without a path WriteSampleFile has already told the user. LaunchViewer reports its own
    // failures too, so its result is not needed here.
    if (const std::optional<std::string> path = WriteSampleFile(environment, fileName, content)) {
        LaunchViewer(environment, viewer, *path);
    }
}

}  // namespace qevxml
