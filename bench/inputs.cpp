/*
 * Builds deterministic identifier boxes and a complete request around them, and ends the process
 * when an input is rejected.
 */
#include "inputs.h"

#include <cstdio>
#include <cstdlib>

namespace qevxml::bench {

std::string DistinctDunsBox(std::size_t count) {
    std::string box;
    // Nine digits, CR and LF make 11 bytes per line, so 10,000 lines reserve 110,000.
    box.reserve(count * 11);
    char number[16];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(number, sizeof number, "%09zu", 100'000'000 + i);
        box.append(number);
        box.append("\r\n");
    }
    return box;
}

std::string RepeatedDunsBox(std::size_t count) {
    std::string box;
    box.reserve(count * 11);
    for (std::size_t i = 0; i < count; ++i) {
        box.append("123456789\r\n");
    }
    return box;
}

RequestFormValues ValidRequest(std::size_t dunsCount) {
    RequestFormValues values;
    values.varUserID = "TESTUSER";
    values.varPassword = "WOLFGRIN";
    values.varProductRequest = "MASTERXML";
    values.varDUNS = DistinctDunsBox(dunsCount);
    values.varRequestedData.fill(kTicked);
    return values;
}

void RejectedInput(const std::string& report) {
    std::fprintf(stderr, "benchmark input rejected:\n%s", report.c_str());
    // Exit code 2 differs from the 1 that main returns for unrecognized arguments.
    std::exit(2);
}

}  // namespace qevxml::bench
