// The window on the offscreen platform: built and shown once, up to its first paint.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "ui/request_creation_form.h"

namespace qevxml::bench {
namespace {

void RequestCreationForm_ConstructAndShow(benchmark::State& state) {
    for (auto _ : state) {
        auto form = std::make_unique<RequestCreationForm>(
            QStringLiteral("WOLFGRIN"), RequestCreationForm::ProgramEnvironment());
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

}  // namespace
}  // namespace qevxml::bench
