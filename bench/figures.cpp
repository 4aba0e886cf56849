#include "figures.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <string_view>

namespace qevxml::bench {
namespace {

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
    if constexpr (requires { run.skipped; }) {
        return static_cast<int>(run.skipped) != 0;
    } else {
        return run.error_occurred;
    }
}

struct TimeRatio {
    std::string_view label;
    std::string_view numerator;
    std::string_view denominator;
    double target;  // 0: a figure without a target
};

constexpr std::array<TimeRatio, 9> kTimeRatios = {{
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
}};

std::optional<double> Find(const std::map<std::string, double>& figures, std::string_view name) {
    const auto found = figures.find(std::string(name));
    if (found == figures.end()) {
        return std::nullopt;
    }
    return found->second;
}

void PrintRow(std::string_view label, std::optional<double> ratio, double target) {
    char targetText[32] = "";
    if (target > 0) {
        std::snprintf(targetText, sizeof targetText, "<= %g", target);
    }
    if (!ratio) {
        std::printf("| %s | not measured | %s | |\n", label.data(), targetText);
        return;
    }
    const char* verdict = target <= 0 ? "" : (*ratio <= target ? "met" : "MISSED");
    std::printf("| %s | %.2f | %s | %s |\n", label.data(), *ratio, targetText, verdict);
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
            nanoseconds_[run.run_name.str()] =
                ToNanoseconds(run.GetAdjustedRealTime(), run.time_unit);
        }
    }
}

void PrintFigureTable(const std::map<std::string, double>& nanoseconds,
                      const StartComparison& start) {
    std::printf("\n| ratio (one run) | value | target | |\n|---|---|---|---|\n");
    for (const TimeRatio& ratio : kTimeRatios) {
        const auto numerator = Find(nanoseconds, ratio.numerator);
        const auto denominator = Find(nanoseconds, ratio.denominator);
        std::optional<double> value;
        if (numerator && denominator && *denominator > 0) {
            value = *numerator / *denominator;
        }
        PrintRow(ratio.label, value, ratio.target);
    }
    std::optional<double> startRatio;
    std::optional<double> memoryRatio;
    if (start.measured) {
        startRatio = start.program.medianMilliseconds / start.emptyWindow.medianMilliseconds;
        memoryRatio = start.program.medianPeakKilobytes / start.emptyWindow.medianPeakKilobytes;
    }
    PrintRow("Program start to first paint / empty-window program", startRatio, 1.5);
    PrintRow("Peak memory at start / empty-window program", memoryRatio, 1.3);

    std::printf("\n| figure | value |\n|---|---|\n");
    if (const auto window = Find(nanoseconds, "RequestCreationForm_ConstructAndShow")) {
        std::printf("| RequestCreationForm constructed and shown once | %.2f ms |\n",
                    *window / 1e6);
    }
    if (start.measured) {
        std::printf("| program, start to first paint (median of %d) | %.1f ms, peak %.1f MB |\n",
                    start.runs, start.program.medianMilliseconds,
                    start.program.medianPeakKilobytes / 1024);
        std::printf(
            "| empty-window program, start to first paint (median of %d) | %.1f ms, peak %.1f MB "
            "|\n",
            start.runs, start.emptyWindow.medianMilliseconds,
            start.emptyWindow.medianPeakKilobytes / 1024);
    } else {
        std::printf("| start-up | not measured: %s |\n", start.error.c_str());
    }
}

}  // namespace qevxml::bench
