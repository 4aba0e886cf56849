// The yardstick for pasting a list: a minimal Qt program whose one QPlainTextEdit, of the
// identifier box's size, is given the same text with setPlainText. Prints "step setPlainText MS"
// and the peak memory after it, as qevxml-window-steps does.
//
//   qevxml-plain-text-bench lines N
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "box_text.h"
#include "process_figures.h"

int main(int argc, char** argv) {
    qevxml::bench::KeepFreedMemory();
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s lines COUNT\n", argv[0]);
        return 2;
    }
    const auto count = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    QPlainTextEdit box;
    box.resize(137, 81);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) {
        return 3;
    }
    const QString text = qevxml::bench::DunsLines(count);
    qevxml::bench::FinishFrame();
    qevxml::bench::ReportPeak("start");
    qevxml::bench::MeasureStep("setPlainText", [&] {
        box.setPlainText(text);
        qevxml::bench::FinishFrame();
    });
    qevxml::bench::ReportPeak("paste");
    return 0;
}
