// The command line, read before any window exists: --help, --version and Qt's own options.
#pragma once

#include <string_view>

namespace qevxml {

// What to do after the command line was read.
enum class Start { Window, Done, UsageError, OutputFailed };

// Prints the help, the version or a usage error (stdout unless outputClosed); Window when the
// program is to open its window.
Start ReadCommandLine(int argc, char* argv[], bool outputClosed);

// The value of Qt's option name (-display, -platform) when given, else null.
const char* QtOptionValue(int argc, char* argv[], std::string_view name);

}  // namespace qevxml
