#include <QApplication>

#include "ui/default_password.h"
#include "ui/form_layout.h"
#include "ui/request_creation_form.h"
#include "ui/request_creation_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setFont(qevxml::FormFont());

    const qevxml::DefaultPasswordSetting defaultPassword = qevxml::ReadDefaultPasswordSetting();
    qevxml::RequestCreationWindow window(new qevxml::RequestCreationForm(
        defaultPassword.password, qevxml::RequestCreationForm::ProgramEnvironment()));
    window.ShowCentred();
    qevxml::ReportDefaultPasswordProblem(&window, defaultPassword);
    return QApplication::exec();
}
