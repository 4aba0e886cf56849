// The real process start and program look-up, on Qt Core.
#pragma once

#include "output_environment.h"

namespace qevxml {

// QProcess::startDetached with the arguments passed separately.
ProcessStarter DetachedProcessStarter();

// Looks the name up on PATH.
ProgramFinder PathProgramFinder();

}  // namespace qevxml
