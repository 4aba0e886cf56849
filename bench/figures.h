// Collects the figures of one benchmark run and prints them as the ratio table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "start_compare.h"

namespace qevxml::bench {

// The console report as usual, and each benchmark's real time per iteration kept by name.
class FigureCollector : public benchmark::ConsoleReporter {
  public:
    FigureCollector();
    void ReportRuns(const std::vector<Run>& runs) override;
    const std::map<std::string, double>& Nanoseconds() const { return nanoseconds_; }

  private:
    std::map<std::string, double> nanoseconds_;
};

// Markdown: one row per ratio with its target, then the plain figures. lineCounts are the
// window runs' list sizes, smallest first.
void PrintFigureTable(const std::map<std::string, double>& nanoseconds,
                      const std::vector<StartComparison>& starts,
                      const std::map<std::string, FigureMedians>& window,
                      const std::vector<int>& lineCounts);

}  // namespace qevxml::bench
