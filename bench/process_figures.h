// What a bench process measures about itself: the time and instructions of each step, its peak
// memory, and a heap that keeps what it frees, so that the size of one step does not decide
// what the next one pays in page faults.
#pragma once

#include <functional>
#include <string_view>

namespace qevxml::bench {

// Freed memory stays in the process: no trimming of the heap's top and no separate mappings for
// large blocks, which glibc would return to the system and fault back in on the next build.
void KeepFreedMemory();

// The process's peak resident memory (VmHWM), in kilobytes; 0 when /proc cannot tell.
double PeakKilobytes();

// Runs step once and prints "step NAME MILLISECONDS" on standard output. Under callgrind the
// step's instructions are dumped on their own, as the part named NAME.
void MeasureStep(std::string_view name, const std::function<void()>& step);

// Prints "peak NAME KILOBYTES" for the peak so far.
void ReportPeak(std::string_view name);

}  // namespace qevxml::bench
