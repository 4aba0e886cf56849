#include "viewer.h"

#include <array>
#include <span>
#include <string_view>

#include "platform.h"
#include "sample_file.h"

namespace qevxml {

namespace {

#ifdef _WIN32
// Internet Explorer and Notepad; the path goes as its own argument, never on a command line.
std::string FindViewerProgram([[maybe_unused]] const OutputEnvironment& environment,
                              OutputViewer viewer) {
    return viewer == OutputViewer::IE ? "c:\\progra~1\\intern~1\\iexplore.exe" : "notepad.exe";
}
#else
// IE stands for a web browser, Notepad for a plain-text editor: the first found on PATH. No
// xdg-open for the editor, as it would show the page in a browser.
constexpr std::array<std::string_view, 6> kBrowserPrograms = {
    "x-www-browser", "firefox", "chromium", "chromium-browser", "google-chrome", "xdg-open"};
constexpr std::array<std::string_view, 9> kEditorPrograms = {
    "gnome-text-editor", "gedit",  "kate", "kwrite", "mousepad", "xed", "pluma",
    "featherpad",        "leafpad"};

std::string FindViewerProgram(const OutputEnvironment& environment, OutputViewer viewer) {
    const std::span<const std::string_view> candidates =
        viewer == OutputViewer::IE ? std::span<const std::string_view>(kBrowserPrograms)
                                   : std::span<const std::string_view>(kEditorPrograms);
    for (const std::string_view name : candidates) {
        std::string found = environment.findProgram(std::string(name));
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}
#endif

}  // namespace

std::string NoViewerMessage(std::string_view path) {
    return "No program was found to show " + ReadableName(path) + ".";
}

std::string StartFailureMessage(std::string_view program, std::string_view reason) {
    return "Could not start " + ReadableName(program) + ": " + std::string(reason);
}

bool LaunchViewer(const OutputEnvironment& environment, OutputViewer viewer,
                  const std::string& path) {
    const std::string program = FindViewerProgram(environment, viewer);
    if (program.empty()) {
        environment.showMessageBox(NoViewerMessage(path));
        return false;
    }
    const ProcessStartResult result = environment.startProcess(program, {path});
    if (!result.started) {
        environment.showMessageBox(StartFailureMessage(program, result.error));
        return false;
    }
    return true;
}

void ShowSampleFile(const OutputEnvironment& environment, std::string_view fileName,
                    std::string_view content, OutputViewer viewer) {
    if (const std::optional<std::string> path = WriteSampleFile(environment, fileName, content)) {
        LaunchViewer(environment, viewer, *path);
    }
}

}  // namespace qevxml
