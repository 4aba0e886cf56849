#include <windows.h>

#include "output/viewer_program.h"
#include "platform_facts.h"

namespace qevxml::testing {

// Windows' viewers are the system's own (Notepad, the default browser), not found on a path.
std::string ViewerStartedFor(const OutputEnvironment& environment, OutputViewer viewer) {
    return FindViewer(environment, viewer, "C:\\sample.xml").program;
}

// As the system words it, without its line end.
std::string MissingFolderReason() {
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, ERROR_PATH_NOT_FOUND, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason(text, length);
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) {
        reason.pop_back();
    }
    return reason;
}

std::string_view WhyAViewerIsAlwaysFound() {
    return "Notepad is always there, in the system folder";
}

std::string_view WhyTheSettingsAreNoFile() {
    return "the settings are registry values here (registry_password_test reads them); a named "
           "file is read as a plain QFile";
}

}  // namespace qevxml::testing
