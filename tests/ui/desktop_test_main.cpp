// The look tests on a real X server (a private Xvfb) under a dark desktop palette given the way a
// desktop gives it: Qt's KDE platform theme reading Breeze Dark colours from kdeglobals. Skipped,
// with the reason, where Xvfb is not installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "look_support.h"

namespace qevxml::testing {

std::vector<NamedPalette> LookPalettes() {
    return {{"desktop dark", QApplication::palette()}};
}

namespace {

constexpr int kSkipped = 77;

constexpr char kBreezeDark[] =
    "[General]\nColorScheme=BreezeDark\n"
    "[Colors:Window]\nBackgroundNormal=49,54,59\nForegroundNormal=239,240,241\n"
    "[Colors:View]\nBackgroundNormal=35,38,41\nBackgroundAlternate=49,54,59\n"
    "ForegroundNormal=239,240,241\n"
    "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=239,240,241\n"
    "[Colors:Selection]\nBackgroundNormal=61,174,233\nForegroundNormal=239,240,241\n"
    "[Colors:Tooltip]\nBackgroundNormal=49,54,59\nForegroundNormal=239,240,241\n";

TEST(DesktopPalette, IsTheDarkOneFromKdeglobals) {
    EXPECT_EQ(QApplication::platformName(), "xcb");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(49, 54, 59));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), QColor(239, 240, 241));
}

}  // namespace
}  // namespace qevxml::testing

int main(int argc, char* argv[]) {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::printf("Skipped: Xvfb is not on PATH (Debian package xvfb)\n");
        return qevxml::testing::kSkipped;
    }
    // Xvfb picks a free display and writes its number to the given descriptor (its stdout); it
    // ends when its last client does, so a crashed test leaves no server behind.
    QProcess server;
    server.start(xvfb,
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp"), QStringLiteral("-terminate")});
    QByteArray display;
    while (!display.contains('\n') && server.waitForReadyRead(10000)) {
        display += server.readAllStandardOutput();
    }
    if (!display.contains('\n')) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", server.readAllStandardError().constData());
        return 1;
    }

    QTemporaryDir config;
    QDir(config.path()).mkpath(QStringLiteral("."));
    QFile kdeglobals(config.filePath(QStringLiteral("kdeglobals")));
    if (!kdeglobals.open(QIODevice::WriteOnly) ||
        kdeglobals.write(qevxml::testing::kBreezeDark) < 0) {
        return 1;
    }
    kdeglobals.close();
    qputenv("DISPLAY", ":" + display.trimmed());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    qputenv("KDE_SESSION_VERSION", "5");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));

    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    server.terminate();
    server.waitForFinished(5000);
    return result;
}
