#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include "peak_memory.h"

namespace qevxml::testing {

// The peak working set, Windows' resident set.
long PeakMemoryMegabytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        return -1;
    }
    return static_cast<long>(counters.PeakWorkingSetSize / (1024 * 1024));
}

}  // namespace qevxml::testing
