#include "viewer_program.h"

namespace qevxml {

// Internet Explorer and Notepad; the path goes as its own argument, never on a command line.
std::string FindViewerProgram([[maybe_unused]] const OutputEnvironment& environment,
                              OutputViewer viewer) {
    return viewer == OutputViewer::IE ? "c:\\progra~1\\intern~1\\iexplore.exe" : "notepad.exe";
}

}  // namespace qevxml
