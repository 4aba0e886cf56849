// Saves pictures for the README: render_window [--dark] [--report] OUTPUT.png
//   (none)    the window's client area at start
//   --dark    the same under a dark palette
//   --report  the report box for a few mistakes, with where each line comes from
#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QStringList>
#include <cstdio>

#include "request/request_builder.h"
#include "ui/dark_palette.h"
#include "ui/default_password.h"
#include "ui/form_layout.h"
#include "ui/message_box.h"
#include "ui/report_details.h"
#include "ui/request_creation_form.h"

namespace {

// A request with a bad DUNS number on its own line, one among others on a line, a control
// character in the password and a start date-time with a blank for its dash.
qevxml::RequestFormValues Mistakes() {
    qevxml::RequestFormValues values;
    values.varUserID = "TESTUSER";
    values.varPassword = "WOLF\aGRIN";
    values.varProductRequest = "MASTERXML";
    values.varStartDateTime = "1999-03-23 12:20:46";
    values.varDUNS = "123456789\r\n12345\r\n987654321,12,1234567890123";
    values.varRequestedData[0] = qevxml::kTicked;
    return values;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setFont(qevxml::FormFont());
    QStringList arguments = QApplication::arguments().mid(1);
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    const bool report = arguments.removeAll(QStringLiteral("--report")) > 0;
    if (arguments.size() != 1 || arguments[0].startsWith(u'-')) {
        std::fprintf(stderr, "usage: %s [--dark] [--report] OUTPUT.png\n", argv[0]);
        return 2;
    }
    if (dark) {
        QApplication::setPalette(qevxml::DarkDesktopPalette());
    }

    QPixmap picture;
    if (report) {
        // The origins view the values' texts: they must outlive the details.
        const qevxml::RequestFormValues values = Mistakes();
        const qevxml::RequestBuild build = qevxml::BuildRequest(values);
        qevxml::MessageBoxDialog box(build.varERRORMsg, qevxml::ReportDetails(build.origins));
        box.show();
        picture = box.grab();
    } else {
        // The documented default, not the developer's own setting.
        qevxml::RequestCreationForm form(QString::fromLatin1(qevxml::kFallbackDefaultPassword), {});
        form.show();
        picture = form.grab();
    }
    if (!picture.save(arguments[0], "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(arguments[0]));
        return 1;
    }
    return 0;
}
