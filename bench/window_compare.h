// The window-level figures: the real window through its steps beside the bare text box, each run
// as a process of its own so that every size starts from the same heap and peak.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "child_process.h"

namespace qevxml::bench {

struct WindowRunPlan {
    std::string binFolder;        // where the bench programs are
    std::string platform;         // QT_QPA_PLATFORM of the runs
    std::vector<int> lineCounts;  // pasted lists
    int runs = 5;                 // of each list size
    int hugeRuns = 1;             // of the 10,000,000-line Display and the long lines
    long long hugeLines = 10'000'000;
    long long longLineCharacters = 10'000'000;
};

// Keyed "window lines N", "plain lines N", "window fill N", "window line N BOX".
std::map<std::string, FigureMedians> RunWindowPlan(const WindowRunPlan& plan);

}  // namespace qevxml::bench
