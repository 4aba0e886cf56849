// What the output flows receive from their caller: the application folder, the message box and
// the means to find and start a viewer. The window passes the real ones; tests pass recorders.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "request/request_builder.h"

namespace qevxml {

// IE when "Output to IE" is selected, Notepad otherwise.
enum class OutputViewer { IE, Notepad };

struct ProcessStartResult {
    bool started = false;
    std::string error;  // the system's reason when not started
};

// Starts program with each argument passed as its own argument (no shell); does not wait.
using ProcessStarter = std::function<ProcessStartResult(const std::string& program,
                                                        const std::vector<std::string>& arguments)>;

// The full path of an executable found on PATH, or the empty text.
using ProgramFinder = std::function<std::string(const std::string& name)>;

struct OutputEnvironment {
    std::string applicationFolder;  // UTF-8, as the platform reports it
    MessageBoxCallable showMessageBox;
    ProcessStarter startProcess;
    ProgramFinder findProgram;
};

}  // namespace qevxml
