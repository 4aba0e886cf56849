/*
 * Runs the programs as child processes, round after round, and reduces each one's wall times and
 * reported VmHWM to medians. The vectors times and peaks share the index of programs, which keeps
 * the results in the order given. The first child that fails or reports no VmHWM ends the whole
 * comparison, with error set and measured still false.
 */
#include "start_compare.h"

#include "child_process.h"

namespace qevxml::bench {

StartComparison CompareStart(const std::vector<StartProgram>& programs, const std::string& platform,
                             int runs) {
    StartComparison comparison;
    comparison.platform = platform;
    constexpr int kWarmUpRuns = 3;
    constexpr int kTimeoutSeconds = 20;
    std::vector<std::vector<double>> times(programs.size()), peaks(programs.size());
    // Negative rounds are the warm-up: with runs = 5 there are eight rounds, from -3 to 4, and the
    // last five are recorded.
    for (int run = -kWarmUpRuns; run < runs; ++run) {
        // Taking turns keeps a drift of the machine's load out of the ratios.
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const ChildRun child =
                RunChild({programs[i].path}, {"QT_QPA_PLATFORM=" + platform}, kTimeoutSeconds);
            const ChildFigures figures = ParseChildFigures(child.output);
            if (!child.ok || figures.peaks.count("VmHWM") == 0) {
                comparison.error =
                    child.ok ? programs[i].path + " did not report its peak memory" : child.error;
                return comparison;
            }
            if (run >= 0) {
                times[i].push_back(child.milliseconds);
                peaks[i].push_back(figures.peaks.at("VmHWM"));
            }
        }
    }
    comparison.measured = true;
    comparison.runs = runs;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        comparison.programs.push_back({programs[i].label, Median(times[i]), Median(peaks[i])});
    }
    return comparison;
}

}  // namespace qevxml::bench
