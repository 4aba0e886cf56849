// Saves a picture of the window's client area at start: render_window OUTPUT.png
#include <QApplication>
#include <QPixmap>
#include <cstdio>

#include "ui/default_password.h"
#include "ui/request_creation_form.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    // The documented default, not the developer's own setting.
    qevxml::RequestCreationForm form(QString::fromLatin1(qevxml::kFallbackDefaultPassword), {});
    form.show();
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
