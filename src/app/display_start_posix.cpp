#include <QtGlobal>

#include "app/command_line.h"
#include "app/display_start.h"

namespace qevxml {

// Without an X server or a Wayland compositor named, Qt would only abort.
bool DisplayMissing(int argc, char* argv[]) {
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") &&
           qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
           QtOptionValue(argc, argv, "platform") == nullptr &&
           QtOptionValue(argc, argv, "display") == nullptr;
}

}  // namespace qevxml
