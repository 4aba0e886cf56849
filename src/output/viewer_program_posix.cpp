#include <array>
#include <span>
#include <string_view>

#include "viewer_program.h"

namespace qevxml {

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

}  // namespace qevxml
