// Bench programs run as whole processes, one at a time, with a timeout.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qevxml::bench {

struct ChildRun {
    bool ok = false;
    std::string error;        // why not, when not ok
    double milliseconds = 0;  // exec to exit
    std::string output;       // standard output
};

// Runs arguments[0] with the other arguments and the current environment plus extraEnvironment
// ("NAME=VALUE"); standard error is discarded. Killed after timeoutSeconds.
ChildRun RunChild(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& extraEnvironment, int timeoutSeconds);

// The figures a bench child prints, one per line: "step NAME MILLISECONDS", "peak NAME KB",
// "error TEXT" (and "VmHWM: N kB" as "peak VmHWM N").
struct ChildFigures {
    std::map<std::string, double> steps;
    std::map<std::string, double> peaks;
    std::string error;
};
ChildFigures ParseChildFigures(const std::string& output);

// Medians of the figures of several runs of one program.
struct FigureMedians {
    int runs = 0;
    std::string error;
    std::map<std::string, double> steps;
    std::map<std::string, double> peaks;
    double milliseconds = 0;  // the whole process
};

double Median(std::vector<double> values);

}  // namespace qevxml::bench
