// Inputs shared by the benchmarks: identifier boxes as the window hands them over (CR LF between
// lines) and a request that passes every rule.
#pragma once

#include <cstddef>
#include <string>

#include "request/request_values.h"

namespace qevxml::bench {

// count distinct 9-digit DUNS numbers, one per line.
std::string DistinctDunsBox(std::size_t count);

// count copies of one 9-digit DUNS number, one per line.
std::string RepeatedDunsBox(std::size_t count);

// Account filled in, all 33 items ticked, count distinct DUNS numbers.
RequestFormValues ValidRequest(std::size_t dunsCount);

// Fails the process: a benchmark input was rejected, so its figure would mean nothing.
[[noreturn]] void RejectedInput(const std::string& report);

}  // namespace qevxml::bench
