/*
 * Starts the two bench programs as child processes, collects their printed figures under one key
 * per kind of run and size, and turns each key's values into medians. RunWindowPlan sets the order
 * of the runs, RunInto adds one run to its key, and MediansOf reduces a key at the end. A failure
 * stays with its key: the other keys still run and report.
 */
#include "window_compare.h"

#include <cstdio>

namespace qevxml::bench {
namespace {

constexpr int kTimeoutSeconds = 900;

// The raw figures of one key, one value per successful run, and the first error met.
struct Collected {
    std::string error;
    std::map<std::string, std::vector<double>> steps;
    std::map<std::string, std::vector<double>> peaks;
    std::vector<double> milliseconds;
};

void RunInto(Collected& into, const std::vector<std::string>& arguments,
             const std::string& platform) {
    // After a failure the key's remaining runs are skipped, so a child that hangs costs its
    // timeout once per key.
    if (!into.error.empty()) {
        return;
    }
    const ChildRun child = RunChild(arguments, {"QT_QPA_PLATFORM=" + platform}, kTimeoutSeconds);
    const ChildFigures figures = ParseChildFigures(child.output);
    if (!child.ok || !figures.error.empty()) {
        // A message found in the child's output is preferred to the one from RunChild.
        into.error = figures.error.empty() ? child.error : figures.error;
        return;
    }
    for (const auto& [name, value] : figures.steps) {
        into.steps[name].push_back(value);
    }
    for (const auto& [name, value] : figures.peaks) {
        into.peaks[name].push_back(value);
    }
    // Reached only by a successful run, so the size of this vector is the number of runs behind
    // the medians: if the third of five fails, that is 2.
    into.milliseconds.push_back(child.milliseconds);
}

FigureMedians MediansOf(const Collected& collected) {
    FigureMedians medians;
    medians.error = collected.error;
    medians.runs = static_cast<int>(collected.milliseconds.size());
    for (const auto& [name, values] : collected.steps) {
        medians.steps[name] = Median(values);
    }
    for (const auto& [name, values] : collected.peaks) {
        medians.peaks[name] = Median(values);
    }
    medians.milliseconds = Median(collected.milliseconds);
    return medians;
}

}  // namespace

std::map<std::string, FigureMedians> RunWindowPlan(const WindowRunPlan& plan) {
    const std::string window = plan.binFolder + "/qevxml-window-steps";
    const std::string plain = plan.binFolder + "/qevxml-plain-text-bench";
    // The subscript creates a key on first use, so a size listed twice adds its runs to the same
    // medians.
    std::map<std::string, Collected> collected;
    for (const int lines : plan.lineCounts) {
        const std::string count = std::to_string(lines);
        std::fprintf(stderr, "window steps: %s lines (%d runs)\n", count.c_str(), plan.runs);
        for (int run = 0; run < plan.runs; ++run) {
            // Taking turns keeps a drift of the machine's load out of the ratios.
            RunInto(collected["window lines " + count], {window, "lines", count}, plan.platform);
            RunInto(collected["plain lines " + count], {plain, "lines", count}, plan.platform);
        }
    }
    if (plan.hugeRuns > 0) {
        const std::string huge = std::to_string(plan.hugeLines);
        const std::string longLine = std::to_string(plan.longLineCharacters);
        std::fprintf(stderr, "window steps: %s lines, one line of %s characters (%d runs)\n",
                     huge.c_str(), longLine.c_str(), plan.hugeRuns);
        for (int run = 0; run < plan.hugeRuns; ++run) {
            RunInto(collected["window fill " + huge], {window, "fill", huge}, plan.platform);
            for (const char* box : {"txtDUNS", "txtUserID"}) {
                RunInto(collected["window line " + longLine + " " + box],
                        {window, "line", longLine, box}, plan.platform);
            }
        }
    }
    std::map<std::string, FigureMedians> medians;
    // Failed keys are kept too, with their error and the medians of the runs before it.
    for (const auto& [key, values] : collected) {
        medians[key] = MediansOf(values);
    }
    return medians;
}

}  // namespace qevxml::bench
