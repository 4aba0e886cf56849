/*
 * Takes a bench process's figures from within: wall time from the steady clock, peak memory from
 * /proc/self/status. Where valgrind's header is found at build time, callgrind also counts each
 * step's instructions. KeepFreedMemory belongs before the first large allocation, since its
 * settings govern only later malloc and free calls.
 */
#include "process_figures.h"

#include <malloc.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QEVXML_CALLGRIND 1
#endif

namespace qevxml::bench {

void KeepFreedMemory() {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

double PeakKilobytes() {
    double peak = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::strncmp(line, "VmHWM:", 6) == 0) {
                // strtod skips the blanks after the colon and stops at the unit.
                peak = std::strtod(line + 6, nullptr);
            }
        }
        std::fclose(status);
    }
    return peak;
}

void MeasureStep(std::string_view name, const std::function<void()>& step) {
    const std::string text(name);
#ifdef QEVXML_CALLGRIND
    // Drops the counts gathered so far, which would otherwise join the step's dump.
    CALLGRIND_ZERO_STATS;
#endif
    const auto start = std::chrono::steady_clock::now();
    step();
    const auto end = std::chrono::steady_clock::now();
#ifdef QEVXML_CALLGRIND
    CALLGRIND_DUMP_STATS_AT(text.c_str());
#endif
    std::printf("step %s %.3f\n", text.c_str(),
                std::chrono::duration<double, std::milli>(end - start).count());
    std::fflush(stdout);
}

void ReportPeak(std::string_view name) {
    std::printf("peak %.*s %.0f\n", static_cast<int>(name.size()), name.data(), PeakKilobytes());
    std::fflush(stdout);
}

}  // namespace qevxml::bench
