// The report box as a screen reader reads it: the first question (which indexes the lines), a
// line and a range read afterwards, at report sizes from a thousand lines to a million; and,
// for scale, the whole text built as one string, which the box never does for a range.
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <memory>
#include <string>

#include "ui/widgets/message_box.h"
#include "ui/widgets/text_lines_view.h"

namespace qevxml::bench {
namespace {

std::unique_ptr<MessageBoxDialog> ReportBox(std::int64_t lines) {
    std::string report;
    report.reserve(static_cast<std::size_t>(lines) * 90);
    for (std::int64_t line = 1; line <= lines; ++line) {
        report += "**DUNS codes are invalid, (must be 9 or 13 alphanumeric characters long). ";
        report += std::to_string(line) + "\r\n";
    }
    return std::make_unique<MessageBoxDialog>(std::move(report));
}

QAccessibleTextInterface* ReportText(const MessageBoxDialog& box) {
    return QAccessible::queryAccessibleInterface(box.TextView())->child(0)->textInterface();
}

void ReportBox_ScreenReaderFirstQuestion(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<MessageBoxDialog> box = ReportBox(state.range(0));
        QAccessibleTextInterface* text = ReportText(*box);
        state.ResumeTiming();
        benchmark::DoNotOptimize(text->characterCount());
        state.PauseTiming();
        box.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ReportBox_ScreenReaderFirstQuestion)
    ->Arg(1'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void ReportBox_ScreenReaderReadsALine(benchmark::State& state) {
    const std::unique_ptr<MessageBoxDialog> box = ReportBox(state.range(0));
    QAccessibleTextInterface* text = ReportText(*box);
    const int count = text->characterCount();
    int offset = 0;
    for (auto _ : state) {
        int start = 0;
        int end = 0;
        offset = (offset + 7'919'993) % count;
        benchmark::DoNotOptimize(
            text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end));
        benchmark::DoNotOptimize(
            text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end));
        benchmark::DoNotOptimize(text->text(offset, std::min(count, offset + 200)));
    }
}
BENCHMARK(ReportBox_ScreenReaderReadsALine)
    ->Arg(1'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

void ReportBox_WholeTextAsOneString(benchmark::State& state) {
    const std::unique_ptr<MessageBoxDialog> box = ReportBox(state.range(0));
    QAccessibleTextInterface* text = ReportText(*box);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text->text(0, text->characterCount()));
    }
}
BENCHMARK(ReportBox_WholeTextAsOneString)
    ->Arg(1'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qevxml::bench
