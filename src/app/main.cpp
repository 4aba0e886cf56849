#include <QApplication>
#include <QGuiApplication>
#include <QLatin1String>
#include <QString>
#include <optional>

#include "app/command_line.h"
#include "app/display_start.h"
#include "app/network_setup.h"
#include "app/program_environment.h"
#include "app/setting_problems.h"
#include "identity/program_identity.h"
#include "output/standard_streams.h"
#include "settings/program_settings.h"
#include "ui/form/form_layout.h"
#include "ui/form/request_creation_form.h"
#include "ui/form/request_creation_window.h"
#include "ui/form/send_command.h"
#include "ui/widgets/app_icon.h"

int main(int argc, char* argv[]) {
    const qevxml::ClosedStandardStreams closedStreams = qevxml::PrepareStandardStreams();
    // A plain start has nothing to parse, and spends no time on it.
    if (argc > 1) {
        switch (qevxml::ReadCommandLine(argc, argv, closedStreams.output)) {
            case qevxml::Start::Window:
                break;
            case qevxml::Start::Done:
                return 0;
            case qevxml::Start::UsageError:
                return 2;
            case qevxml::Start::OutputFailed:
                return 1;
        }
    }
    if (qevxml::DisplayMissing(argc, argv)) {
        qevxml::SayNoDisplay(qevxml::ProgramName(argc, argv),
                             QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set"));
        return 1;
    }

    std::optional<qevxml::DisplayStartWatch> watch(std::in_place, argc, argv);
    QApplication app(argc, argv);
    qevxml::UseSystemProxy();
    watch.reset();
    // The desktop matches the window with its entry by the desktop id (the Wayland app id) and
    // shows the entry's icon; the drawn one stands in where the theme has none.
    QGuiApplication::setDesktopFileName(QLatin1String(qevxml::kDesktopId));
    QApplication::setWindowIcon(qevxml::AppIcon(QLatin1String(qevxml::kDesktopId)));
    QApplication::setFont(qevxml::FormFont());

    const qevxml::ProgramSettings settings = qevxml::ReadProgramSettings();
    qevxml::RequestCreationWindow window(new qevxml::RequestCreationForm(
        settings.defaultPassword.password, qevxml::ProgramEnvironment()));
    window.Sender()->SetTrustFile(settings.trustFile);
    window.ShowCentred();
    qevxml::ReportDefaultPasswordProblem(&window, settings.defaultPassword);
    return QApplication::exec();
}
