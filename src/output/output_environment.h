// What the output flows receive from their caller: the program's and the data folder, the
// message box and report and the means to find and start a viewer. The window passes the real ones;
// tests pass temporary folders and recorders.
#pragma once

#include <functional>
#include <optional>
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

// The value of an environment variable; nothing when it is not set.
using VariableReader = std::function<std::optional<std::string>(const std::string& name)>;

// The first line that a short query program prints (xdg-settings, xdg-mime: no shell), trimmed;
// empty when it is missing, fails or prints nothing.
using QueryRunner = std::function<std::string(const std::string& program,
                                              const std::vector<std::string>& arguments)>;

// Folders are the file system's bytes; the empty text means unknown.
struct OutputEnvironment {
    std::string applicationFolder;  // the program's own, tried first
    MessageBoxCallable showMessageBox;
    ProcessStarter startProcess;
    ProgramFinder findProgram;
    std::string dataFolder = {};  // the user's, where the program's takes no file
    // Shows the builder's report with the origins of its lines; where unset, the report goes to
    // showMessageBox.
    ReportCallable showReport = {};
    // Where the user's own choice of viewer is read; where unset, nothing is known of it.
    VariableReader readVariable = {};
    QueryRunner runQuery = {};
};

}  // namespace qevxml
