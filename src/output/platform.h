// The real file replacement, process start and program look-up, on Qt Core.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output_environment.h"

namespace qevxml {

// Replaces the file at path with bytes, owner-only on POSIX. The bytes go to a new, uniquely
// named file in the same folder that is then renamed over the old one, so a failed write leaves
// the old file as it was; where the folder cannot take a new file, a writable old file is
// rewritten in place. Returns the system's reason on failure.
std::optional<std::string> ReplaceFile(const std::string& path, std::string_view bytes);

// QProcess::startDetached with the arguments passed separately.
ProcessStarter DetachedProcessStarter();

// Looks the name up on PATH.
ProgramFinder PathProgramFinder();

}  // namespace qevxml
