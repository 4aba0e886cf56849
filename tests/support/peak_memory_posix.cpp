#include <sys/resource.h>

#include "peak_memory.h"

namespace qevxml::testing {

// The peak resident set; Linux gives it in kilobytes.
long PeakMemoryMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace qevxml::testing
