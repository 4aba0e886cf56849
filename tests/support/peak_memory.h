// The test process's peak memory so far, for bounds on what hostile input may cost.
#pragma once

namespace qevxml::testing {

long PeakMemoryMegabytes();

}  // namespace qevxml::testing
