// Start-up as whole processes: each program runs from exec to its window's first frame, where a
// bench-only hook ends it.
#pragma once

#include <string>
#include <vector>

namespace qevxml::bench {

struct StartProgram {
    std::string label;
    std::string path;
};

struct StartFigures {
    std::string label;
    double medianMilliseconds = 0;
    double medianPeakKilobytes = 0;  // VmHWM, as the child reports it
};

struct StartComparison {
    std::string platform;  // QT_QPA_PLATFORM of the runs
    bool measured = false;
    std::string error;  // why not, when not measured
    int runs = 0;
    std::vector<StartFigures> programs;  // in the order given
};

// Runs the programs in turn, `runs` times each after a warm-up, on the given Qt platform.
StartComparison CompareStart(const std::vector<StartProgram>& programs, const std::string& platform,
                             int runs);

}  // namespace qevxml::bench
