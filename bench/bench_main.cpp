// Runs every benchmark, then the two start-up programs as whole processes, then prints the table
// of ratios. `--start-runs=N` sets how often each start-up program runs (0 skips them).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "figures.h"
#include "start_compare.h"

#ifdef QEVXML_BENCH_WINDOW
#include <QApplication>
#endif

namespace {

int TakeStartRuns(int& argc, char** argv) {
    int runs = 30;
    constexpr const char* kFlag = "--start-runs=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
            runs = std::atoi(argv[i] + std::strlen(kFlag));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return runs;
}

}  // namespace

int main(int argc, char** argv) {
    [[maybe_unused]] const int startRuns = TakeStartRuns(argc, argv);
#ifdef QEVXML_BENCH_WINDOW
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    qevxml::bench::FigureCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    qevxml::bench::StartComparison start;
#ifdef QEVXML_START_PROGRAM
    if (startRuns > 0) {
        start = qevxml::bench::CompareStart(QEVXML_START_PROGRAM, QEVXML_EMPTY_WINDOW_PROGRAM,
                                            startRuns);
    } else {
        start.error = "skipped (--start-runs=0)";
    }
#else
    start.error = "the program is not built yet";
#endif
    qevxml::bench::PrintFigureTable(collector.Nanoseconds(), start);
    return 0;
}
