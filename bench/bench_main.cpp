// Runs every in-process benchmark, then the start-up programs and the window's steps as whole
// processes, then prints the table of ratios.
//   --start-runs=N    runs of each start-up program (default 30; 0 skips them)
//   --window-runs=N   runs of the window's steps at each list size (default 5; 0 skips them)
//   --huge-runs=N     runs of the 10,000,000-line Display and the 10 MB lines (default 1)
// Start-up is measured offscreen and, when DISPLAY names an X server, on it; the window's steps
// run on the X server when there is one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "figures.h"
#include "process_figures.h"
#include "start_compare.h"
#include "window_compare.h"

namespace {

// Takes --NAME=N out of the arguments that Google Benchmark sees.
int TakeCount(int& argc, char** argv, const char* flag, int fallback) {
    int value = fallback;
    const std::size_t length = std::strlen(flag);
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, length) == 0) {
            value = std::atoi(argv[i] + length);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return value;
}

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

}  // namespace

int main(int argc, char** argv) {
    qevxml::bench::KeepFreedMemory();
    const int startRuns = TakeCount(argc, argv, "--start-runs=", 30);
    const int windowRuns = TakeCount(argc, argv, "--window-runs=", 5);
    const int hugeRuns = TakeCount(argc, argv, "--huge-runs=", 1);
    const std::string windowPlatform = HasDisplay() ? "xcb" : "offscreen";
    // The in-process benchmarks measure the widgets themselves, not a display's round trips.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    qevxml::bench::FigureCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const std::string bin = QEVXML_BENCH_BIN;
    std::vector<qevxml::bench::StartComparison> starts;
    if (startRuns > 0) {
        const std::vector<qevxml::bench::StartProgram> programs = {
            {"program", bin + "/qevxml-start-bench"},
            {"empty window", bin + "/qevxml-empty-window-bench"},
            {"label-and-line-edit window", bin + "/qevxml-label-window-bench"},
        };
        starts.push_back(qevxml::bench::CompareStart(programs, "offscreen", startRuns));
        if (HasDisplay()) {
            starts.push_back(qevxml::bench::CompareStart(programs, "xcb", startRuns));
        }
    }

    qevxml::bench::WindowRunPlan plan;
    plan.binFolder = bin;
    plan.platform = windowPlatform;
    plan.runs = windowRuns;
    plan.hugeRuns = windowRuns > 0 ? hugeRuns : 0;
    if (windowRuns > 0) {
        plan.lineCounts = {10'000, 100'000, 1'000'000};
    }
    const auto window = qevxml::bench::RunWindowPlan(plan);
    qevxml::bench::PrintFigureTable(collector.Nanoseconds(), starts, window, plan.lineCounts);
    return 0;
}
