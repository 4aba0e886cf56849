/*
 * Keeps each benchmark's real time while the console report runs, then prints Markdown tables that
 * hold those times, the start-up runs and the window runs against targets. ReportRuns fills the
 * map by run name, so PrintFigureTable needs that map after the benchmarks have finished. Lookups
 * return an empty optional for a missing or failed figure, Ratio passes the gap on, and PrintRow
 * shows it as not measured, so one failed run does not stop the table. Ratios come first, then the
 * plain figures in milliseconds and megabytes.
 */
#include "figures.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace qevxml::bench {
namespace {

// Google Benchmark reports a time in the unit its benchmark chose, so figures are brought to
// nanoseconds before they are divided: 2.5 ms becomes 2,500,000.
double ToNanoseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return value;
        case benchmark::kMicrosecond:
            return value * 1e3;
        case benchmark::kMillisecond:
            return value * 1e6;
        case benchmark::kSecond:
            return value * 1e9;
    }
    return value;
}

// Google Benchmark 1.8 replaced the run's error flag with a skip state (an error or a message);
// a skipped run has no figure either way.
template <typename ReportedRun>
bool RunHasNoFigure(const ReportedRun& run) {
    // The check depends on the template parameter, so a missing member selects the other branch
    // instead of failing to compile.
    if constexpr (requires { run.skipped; }) {
        return static_cast<int>(run.skipped) != 0;
    } else {
        return run.error_occurred;
    }
}

// The numerator and denominator are full run names with the argument, such as BuildPostPage/10000;
// a name that no run reported prints as not measured.
struct TimeRatio {
    std::string_view label;
    std::string_view numerator;
    std::string_view denominator;
    double target;  // 0: a figure without a target
};

// Ten times the input has a target of 12, which allows 20% over linear growth, while quadratic
// growth would come near 100. The array size must be raised with each added row.
constexpr std::array<TimeRatio, 11> kTimeRatios = {{
    {"ParseIdentifierList, 100,000 / 10,000 distinct items", "ParseIdentifierList_Distinct/100000",
     "ParseIdentifierList_Distinct/10000", 12},
    {"ParseIdentifierList, 100,000 / 10,000 copies of one item",
     "ParseIdentifierList_OneEntryRepeated/100000", "ParseIdentifierList_OneEntryRepeated/10000",
     12},
    {"CreateRequestXML, 100,000 / 10,000 items", "CreateRequestXML_Duns/100000",
     "CreateRequestXML_Duns/10000", 12},
    {"CreateRequestXML, 10,000 items / floor", "CreateRequestXML_Duns/10000",
     "Floor_AppendRequestXML/10000", 20},
    {"BuildPostPage, 100,000 / 10,000 items", "BuildPostPage/100000", "BuildPostPage/10000", 12},
    {"BuildPostPage, 10,000 items / floor", "BuildPostPage/10000", "Floor_AppendPostPage/10000", 0},
    {"WriteSampleFile of the page, 100,000 / 10,000 items", "WriteSampleFile_PostPage/100000",
     "WriteSampleFile_PostPage/10000", 12},
    {"WriteSampleFile of the page, 10,000 items / floor", "WriteSampleFile_PostPage/10000",
     "Floor_AppendPostPage/10000", 0},
    {"Floor, 100,000 / 10,000 items (request document)", "Floor_AppendRequestXML/100000",
     "Floor_AppendRequestXML/10000", 0},
    {"ReadMultiLineText, 100,000 / 10,000 lines", "ReadMultiLineText/100000",
     "ReadMultiLineText/10000", 12},
    {"ReadMultiLineText, 1,000,000 / 100,000 lines", "ReadMultiLineText/1000000",
     "ReadMultiLineText/100000", 12},
}};

// An empty result keeps a benchmark that did not run or was skipped apart from a time of zero.
std::optional<double> Find(const std::map<std::string, double>& figures, std::string_view name) {
    const auto found = figures.find(std::string(name));
    if (found == figures.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The verdict uses the unrounded ratio: 12.004 against 12 prints 12.00 and MISSED. A target of 0
// leaves the target and verdict cells empty.
void PrintRow(const std::string& label, std::optional<double> ratio, double target) {
    char targetText[32] = "";
    if (target > 0) {
        std::snprintf(targetText, sizeof targetText, "<= %g", target);
    }
    if (!ratio) {
        std::printf("| %s | not measured | %s | |\n", label.c_str(), targetText);
        return;
    }
    const char* verdict = target <= 0 ? "" : (*ratio <= target ? "met" : "MISSED");
    std::printf("| %s | %.2f | %s | %s |\n", label.c_str(), *ratio, targetText, verdict);
}

}  // namespace

// Colours only on a terminal, so that a saved report stays plain text.
FigureCollector::FigureCollector()
    : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

void FigureCollector::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (RunHasNoFigure(run)) {
            continue;
        }
        // With repetitions the median, which comes after the repetitions, stands for them.
        const bool isMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Iteration || isMedian) {
            // run_name has no aggregate suffix, so the median lands on the same key as its
            // repetitions and overwrites them.
            nanoseconds_[run.run_name.str()] =
                ToNanoseconds(run.GetAdjustedRealTime(), run.time_unit);
        }
    }
}

namespace {

// Empty when either side is missing or the denominator is not positive, so no row divides by zero.
std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator) {
    if (numerator && denominator && *denominator > 0) {
        return *numerator / *denominator;
    }
    return std::nullopt;
}

// Empty when the run is absent, ended with an error or has no such step; an errored run gives no
// ratio even if it holds some steps.
std::optional<double> Step(const std::map<std::string, FigureMedians>& window,
                           const std::string& key, const std::string& step) {
    const auto run = window.find(key);
    if (run == window.end() || !run->second.error.empty()) {
        return std::nullopt;
    }
    const auto found = run->second.steps.find(step);
    return found == run->second.steps.end() ? std::nullopt : std::optional(found->second);
}

// Same rules as Step, for peak memory in kilobytes.
std::optional<double> Peak(const std::map<std::string, FigureMedians>& window,
                           const std::string& key, const std::string& when) {
    const auto run = window.find(key);
    if (run == window.end() || !run->second.error.empty()) {
        return std::nullopt;
    }
    const auto found = run->second.peaks.find(when);
    return found == run->second.peaks.end() ? std::nullopt : std::optional(found->second);
}

std::string Lines(int count) {
    return "window lines " + std::to_string(count);
}

// The window's steps, in the order a user takes them.
constexpr std::array<std::string_view, 7> kSteps = {
    "paste", "type", "read-boxes", "display", "build-and-write", "post", "clear"};

void PrintStartRows(const StartComparison& start) {
    const std::string on = " (" + start.platform + ")";
    std::optional<double> time[2], memory[2];
    // Relies on the order of the list: the program itself first, then the empty window, then the
    // label-and-line-edit window. A start that failed or has another number of programs still
    // prints its four rows, as not measured.
    if (start.measured && start.programs.size() == 3) {
        for (int i = 0; i < 2; ++i) {
            // Index 0 compares with the empty window and index 1 with the label window: 230 ms
            // against 200 ms gives 1.15.
            const StartFigures& yardstick = start.programs[static_cast<std::size_t>(i) + 1];
            time[i] = start.programs[0].medianMilliseconds / yardstick.medianMilliseconds;
            memory[i] = start.programs[0].medianPeakKilobytes / yardstick.medianPeakKilobytes;
        }
    }
    PrintRow("Start to first frame / label-and-line-edit window" + on, time[1], 1.15);
    PrintRow("Peak memory at start / label-and-line-edit window" + on, memory[1], 1.05);
    PrintRow("Start to first frame / empty window" + on, time[0], 1.5);
    PrintRow("Peak memory at start / empty window" + on, memory[0], 1.3);
}

}  // namespace

void PrintFigureTable(const std::map<std::string, double>& nanoseconds,
                      const std::vector<StartComparison>& starts,
                      const std::map<std::string, FigureMedians>& window,
                      const std::vector<int>& lineCounts) {
    std::printf("\n| ratio (one run, medians) | value | target | |\n|---|---|---|---|\n");
    for (const TimeRatio& ratio : kTimeRatios) {
        PrintRow(std::string(ratio.label),
                 Ratio(Find(nanoseconds, ratio.numerator), Find(nanoseconds, ratio.denominator)),
                 ratio.target);
    }
    for (const StartComparison& start : starts) {
        PrintStartRows(start);
    }
    // These sizes are fixed rather than taken from lineCounts, so the rows appear, as not
    // measured, even when the window runs are skipped.
    for (const int lines : {100'000, 1'000'000}) {
        const std::string count = std::to_string(lines);
        PrintRow("Paste " + count + " lines: window frozen / bare QPlainTextEdit::setPlainText",
                 Ratio(Step(window, Lines(lines), "paste"),
                       Step(window, "plain lines " + count, "setPlainText")),
                 1.0);
    }
    PrintRow("Display 1000000 lines: click to viewer start / build and write in process",
             Ratio(Step(window, Lines(1'000'000), "display"),
                   Step(window, Lines(1'000'000), "build-and-write")),
             1.5);
    PrintRow("Peak memory after pasting 1000000 lines / bare QPlainTextEdit program",
             Ratio(Peak(window, Lines(1'000'000), "paste"),
                   Peak(window, "plain lines 1000000", "paste")),
             1.1);
    // Each size is compared with the one before it, so fewer than two sizes give no rows.
    for (std::size_t i = 1; i < lineCounts.size(); ++i) {
        for (const std::string_view step : kSteps) {
            const std::string label = std::string(step) + ", " + std::to_string(lineCounts[i]) +
                                      " / " + std::to_string(lineCounts[i - 1]) + " lines";
            // The target grows with the sizes: 100,000 after 10,000 lines gives 1.2 * 100,000 /
            // 10,000 = 12. Starting from 1.2 keeps the division in floating point.
            PrintRow(label,
                     Ratio(Step(window, Lines(lineCounts[i]), std::string(step)),
                           Step(window, Lines(lineCounts[i - 1]), std::string(step))),
                     1.2 * lineCounts[i] / lineCounts[i - 1]);
        }
    }
    if (!lineCounts.empty()) {
        std::optional<double> longest;
        std::string_view longestStep = "";
        for (const std::string_view step : kSteps) {
            const auto value = Step(window, Lines(lineCounts[0]), std::string(step));
            // build-and-write is left out because it is work done in process, not a step the user
            // takes; of equal steps the earlier one stays.
            if (value && step != "build-and-write" && (!longest || *value > *longest)) {
                longest = value;
                longestStep = step;
            }
        }
        // The value here is milliseconds, not a ratio, held to 100 at the smallest size.
        PrintRow("Longest user step at " + std::to_string(lineCounts[0]) + " lines (" +
                     std::string(longestStep) + "), ms",
                 longest, 100);
    }
    for (const auto& [key, figures] : window) {
        // Both prefixes are 12 characters long, and the rest of the key goes into the label. The
        // space that ends the second prefix keeps the window lines keys out of that branch.
        if (key.starts_with("window fill ")) {
            PrintRow("Display " + key.substr(12) + " lines / Display 1000000 lines",
                     Ratio(Step(window, key, "display"), Step(window, Lines(1'000'000), "display")),
                     12);
        } else if (key.starts_with("window line ")) {
            PrintRow("Paste of one line of " + key.substr(12) + " / paste of 1000000 lines",
                     Ratio(Step(window, key, "paste"), Step(window, Lines(1'000'000), "paste")),
                     1.0);
        }
    }

    std::printf("\n| figure | value |\n|---|---|\n");
    // Stored in nanoseconds, so dividing by 1e6 gives milliseconds.
    if (const auto constructed = Find(nanoseconds, "RequestCreationForm_ConstructAndShow")) {
        std::printf("| RequestCreationForm constructed and shown once, in process | %.2f ms |\n",
                    *constructed / 1e6);
    }
    for (const StartComparison& start : starts) {
        if (!start.measured) {
            std::printf("| start-up (%s) | not measured: %s |\n", start.platform.c_str(),
                        start.error.c_str());
            continue;
        }
        for (const StartFigures& program : start.programs) {
            // Peaks are kilobytes: 51,200 prints as 50.0 MB.
            std::printf("| %s, start to first frame (%s, median of %d) | %.1f ms, peak %.1f MB |\n",
                        program.label.c_str(), start.platform.c_str(), start.runs,
                        program.medianMilliseconds, program.medianPeakKilobytes / 1024);
        }
    }
    for (const auto& [key, figures] : window) {
        // A failed run prints its reason in place of figures.
        if (!figures.error.empty()) {
            std::printf("| %s | not measured: %s |\n", key.c_str(), figures.error.c_str());
            continue;
        }
        std::string steps;
        char text[96];
        // The map yields the steps in alphabetical order, not in the order of kSteps.
        for (const auto& [name, value] : figures.steps) {
            std::snprintf(text, sizeof text, "%s%s %.1f ms", steps.empty() ? "" : ", ",
                          name.c_str(), value);
            steps += text;
        }
        for (const auto& [name, value] : figures.peaks) {
            std::snprintf(text, sizeof text, ", peak at %s %.1f MB", name.c_str(), value / 1024);
            steps += text;
        }
        std::printf("| %s (median of %d) | %s |\n", key.c_str(), figures.runs, steps.c_str());
    }
}

}  // namespace qevxml::bench
