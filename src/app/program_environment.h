// The real program's surroundings, given to the window: the layers below take them as
// parameters, so that tests can give their own.
#pragma once

#include "output/output_environment.h"

namespace qevxml {

// The executable's folder and the user's data folder for this program, the watched viewer
// start and the PATH look-up. The message box and the report box are left to the window.
OutputEnvironment ProgramEnvironment();

}  // namespace qevxml
