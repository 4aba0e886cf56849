// What the output flows receive from their caller: the program's and the data folder, the
// message box and report and the means to find and start a viewer. The window passes the real ones;
// tests pass temporary folders and recorders.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "request/request_builder.h"

namespace qevxml {

// IE when "Output to IE" is selected, Notepad otherwise.
enum class OutputViewer { IE, Notepad };

// How a step that can fail ended: done, or failed for a reason in the system's words, which
// the user is shown.
//   Outcome::Done().failed == false
//   Outcome::Failed("Permission denied").reason == "Permission denied"
struct [[nodiscard]] Outcome {
    bool failed = false;
    std::string reason;  // empty when done

    static Outcome Done() { return {}; }
    static Outcome Failed(std::string why) { return {true, std::move(why)}; }
};

// Starts program with each argument passed as its own argument (no shell); does not wait.
using ProcessStarter =
    std::function<Outcome(const std::string& program, const std::vector<std::string>& arguments)>;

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
    std::string dataFolder;  // the user's, where the program's takes no file
    // Shows the builder's report with the origins of its lines.
    ReportCallable showReport;
    // Where the user's own choice of viewer is read; where unset, nothing is known of it.
    VariableReader readVariable = {};
    QueryRunner runQuery = {};
};

}  // namespace qevxml
