// The request core: identifier splitting and the whole build, beside the floor of appending the
// finished document to a string.
#include <benchmark/benchmark.h>

#include <string>

#include "inputs.h"
#include "request/identifier_list.h"
#include "request/request_builder.h"

namespace qevxml::bench {
namespace {

// ParseIdentifierList on a DUNS box that makeBox fills with state.range(0) entries.
void ParseDunsBox(benchmark::State& state, std::string (*makeBox)(std::size_t)) {
    const std::string box = makeBox(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string report;
        auto items = ParseIdentifierList(IdentifierKind::DUNS, box, report);
        benchmark::DoNotOptimize(items);
        benchmark::DoNotOptimize(report);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ParseIdentifierList_Distinct(benchmark::State& state) {
    ParseDunsBox(state, DistinctDunsBox);
}
BENCHMARK(ParseIdentifierList_Distinct)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

void ParseIdentifierList_OneEntryRepeated(benchmark::State& state) {
    ParseDunsBox(state, RepeatedDunsBox);
}
BENCHMARK(ParseIdentifierList_OneEntryRepeated)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

std::string BuildOrFail(const RequestFormValues& values) {
    return CreateRequestXML(values,
                            [](const std::string& report, const auto&) { RejectedInput(report); });
}

void CreateRequestXML_Duns(benchmark::State& state) {
    const RequestFormValues values = ValidRequest(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string document = BuildOrFail(values);
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CreateRequestXML_Duns)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// What no builder can beat: the document's bytes appended to a fresh string.
void Floor_AppendRequestXML(benchmark::State& state) {
    const std::string document =
        BuildOrFail(ValidRequest(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        std::string copy;
        copy.append(document);
        benchmark::DoNotOptimize(copy);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(document.size()));
}
BENCHMARK(Floor_AppendRequestXML)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qevxml::bench
