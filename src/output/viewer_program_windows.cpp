#include "viewer_program.h"

namespace qevxml {

// Internet Explorer and Notepad; the path goes as its own argument, never on a command line.
ViewerCommand FindViewer([[maybe_unused]] const OutputEnvironment& environment, OutputViewer viewer,
                         const std::string& path) {
    return {viewer == OutputViewer::IE ? "c:\\progra~1\\intern~1\\iexplore.exe" : "notepad.exe",
            {path},
            {}};
}

}  // namespace qevxml
