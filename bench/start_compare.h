// Start-up as whole processes: each program runs from exec to its window's first paint, where a
// bench-only hook ends it.
#pragma once

#include <string>

namespace qevxml::bench {

struct ProcessFigures {
    double medianMilliseconds = 0;
    double medianPeakKilobytes = 0;  // VmHWM, as the child reports it
};

struct StartComparison {
    bool measured = false;
    std::string error;  // why not, when not measured
    int runs = 0;
    ProcessFigures program;
    ProcessFigures emptyWindow;
};

// Runs the two executables alternately, `runs` times each after a warm-up, on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
StartComparison CompareStart(const std::string& programPath, const std::string& emptyWindowPath,
                             int runs);

}  // namespace qevxml::bench
