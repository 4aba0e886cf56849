/*
 * Builds predictable nine-digit texts for pasting, and runs pending Qt events before syncing with
 * the display.
 */
#include "box_text.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace qevxml::bench {

QString DunsLines(std::size_t count) {
    QString text;
    // Nine digits plus CR LF make 11 characters per line: 3 lines need 33.
    text.reserve(static_cast<qsizetype>(count * 11));
    for (std::size_t i = 0; i < count; ++i) {
        text += QString::number(100'000'000 + i);
        text += QLatin1String("\r\n");
    }
    return text;
}

QString OneLongLine(std::size_t characters) {
    QString text;
    text.reserve(static_cast<qsizetype>(characters));
    const auto size = static_cast<qsizetype>(characters);
    for (std::size_t i = 0; text.size() < size; ++i) {
        text += QString::number(100'000'000 + i % 900'000'000);
        text += u',';
    }
    // The last number may overshoot: for 15 characters, 20 are built and cut to 100000000,10000.
    text.truncate(size);
    return text;
}

void FinishFrame() {
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

}  // namespace qevxml::bench
