// Writes the program's icon for the hicolor theme:
//   qevxml-icon svg OUT.svg        the scalable icon
//   qevxml-icon png SIZE OUT.png   the same drawing at SIZE x SIZE pixels
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "ui/app_icon.h"

namespace {

int Fail(const char* message) {
    std::fprintf(stderr, "qevxml-icon: %s\n", message);
    return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string_view kind = argc > 1 ? argv[1] : "";
    if (kind == "svg" && argc == 3) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(qevxml::AppIconSvg().toUtf8()) < 0 || !file.flush()) {
            return Fail("could not write the SVG");
        }
        return EXIT_SUCCESS;
    }
    if (kind == "png" && argc == 4) {
        const int size = std::atoi(argv[2]);
        if (size <= 0 || !qevxml::AppIconImage(size).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            return Fail("could not write the PNG");
        }
        return EXIT_SUCCESS;
    }
    return Fail("usage: qevxml-icon svg OUT.svg | qevxml-icon png SIZE OUT.png");
}
