// Saves pictures for the README: render_window [--dark] [--report] OUTPUT.png
//   (none)    the window's client area at start: the menu bar above the form
//   --dark    the same under a dark palette
//   --report  the report box for a few mistakes, with where each line comes from
//   --response, --table  a response window for an answer of a few records, as text or as a table
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QStringList>
#include <QTabWidget>
#include <cstdio>

#include "dark_palette.h"
#include "request/request_builder.h"
#include "settings/default_password.h"
#include "ui/form/form_layout.h"
#include "ui/form/report_details.h"
#include "ui/form/request_creation_form.h"
#include "ui/form/request_creation_window.h"
#include "ui/response/response_window.h"
#include "ui/widgets/message_box.h"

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

// An answer as the service might give it, from example companies.
qevxml::SendResult Answer() {
    qevxml::SendResult result;
    result.outcome = qevxml::SendResult::Ending::Answered;
    result.status = 200;
    result.reason = "OK";
    result.contentType = "text/xml; charset=utf-8";
    result.address = "https://example.com/QEVXML/xml.asmx/QEVXML";
    result.elapsedMs = 184;
    result.headers = {{"Content-Type", result.contentType}, {"Cache-Control", "private"}};
    result.body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><QEVXMLResponse version=\"2.07\">"
        "<Records>";
    const char* records[][4] = {
        {"123456789", "Acme Tools &amp; Dies", "Springfield", "ACTIVE"},
        {"987654321", "Northwind Supply", "Arlington", "ACTIVE"},
        {"555555555", "Contoso Fabrication", "Norfolk", "EXPIRED"},
        {"111222333", "Fabrikam Logistics", "Richmond", "ACTIVE"},
        {"444555666", "Tailspin Aviation", "Dayton", "DELETED"},
    };
    for (const auto& record : records) {
        result.body += std::string("<Record><DUNS>") + record[0] + "</DUNS><LegalName>" +
                       record[1] + "</LegalName><City>" + record[2] +
                       "</City><RegistrationStatus>" + record[3] + "</RegistrationStatus></Record>";
    }
    result.body += "</Records></QEVXMLResponse>";
    return result;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setFont(qevxml::FormFont());
    QStringList arguments = QApplication::arguments().mid(1);
    const bool dark = arguments.removeAll(QStringLiteral("--dark")) > 0;
    const bool report = arguments.removeAll(QStringLiteral("--report")) > 0;
    const bool response = arguments.removeAll(QStringLiteral("--response")) > 0;
    const bool table = arguments.removeAll(QStringLiteral("--table")) > 0;
    if (arguments.size() != 1 || arguments[0].startsWith(u'-')) {
        std::fprintf(stderr, "usage: %s [--dark] [--report|--response|--table] OUTPUT.png\n",
                     argv[0]);
        return 2;
    }
    if (dark) {
        QApplication::setPalette(qevxml::DarkDesktopPalette());
    }

    QPixmap picture;
    if (response || table) {
        qevxml::ResponseWindow window(Answer());
        window.resize(760, 420);
        window.show();
        const QDeadlineTimer deadline(10000);
        while (!window.Parsed() && !deadline.hasExpired()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        if (table) {
            window.findChild<QTabWidget*>(QStringLiteral("responseTabs"))->setCurrentIndex(2);
        }
        QApplication::processEvents();
        picture = window.grab();
    } else if (report) {
        // The origins view the values' texts: they must outlive the details.
        const qevxml::RequestFormValues values = Mistakes();
        const qevxml::RequestBuild build = qevxml::BuildRequest(values);
        qevxml::MessageBoxDialog box(build.varERRORMsg, qevxml::ReportDetails(build.origins));
        box.show();
        picture = box.grab();
    } else {
        // The documented default, not the developer's own setting.
        qevxml::RequestCreationWindow window(new qevxml::RequestCreationForm(
            QString::fromLatin1(qevxml::kFallbackDefaultPassword), {}));
        // Its size on a screen large enough: the offscreen screen is smaller than the window.
        window.setFixedSize(window.Form()->width(),
                            window.Form()->height() + window.MenuBar()->sizeHint().height());
        window.show();
        // The scroll bars learn that the form fits once the window's layout has run.
        QApplication::processEvents();
        picture = window.grab();
    }
    if (!picture.save(arguments[0], "PNG")) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(arguments[0]));
        return 1;
    }
    return 0;
}
