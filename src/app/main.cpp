#include <QApplication>

#include "ui/default_password.h"
#include "ui/form_layout.h"
#include "ui/request_creation_form.h"
#include "ui/request_creation_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setFont(qevxml::FormFont());

    qevxml::RequestCreationWindow window(new qevxml::RequestCreationForm(
        qevxml::ReadDefaultPassword(), qevxml::RequestCreationForm::ProgramEnvironment()));
    window.ShowCentred();
    return QApplication::exec();
}
