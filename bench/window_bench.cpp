// The window in process on the offscreen platform: built and shown once, up to its first paint;
// and a multi-line box read for a request.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <memory>

#include "app/program_environment.h"
#include "box_text.h"
#include "ui/form/request_creation_form.h"
#include "ui/widgets/text_edge.h"

namespace qevxml::bench {
namespace {

void RequestCreationForm_ConstructAndShow(benchmark::State& state) {
    for (auto _ : state) {
        auto form =
            std::make_unique<RequestCreationForm>(QStringLiteral("WOLFGRIN"), ProgramEnvironment());
        form->show();
        // Delivers the expose and the paint that showing queued.
        QCoreApplication::processEvents();
        state.PauseTiming();
        form.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(RequestCreationForm_ConstructAndShow)->Unit(benchmark::kMillisecond);

void ReadMultiLineText(benchmark::State& state) {
    QPlainTextEdit box;
    box.setPlainText(DunsLines(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        std::string text = qevxml::ReadMultiLineText(box);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReadMultiLineText)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qevxml::bench
