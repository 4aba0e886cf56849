// Test helper standing in for the program: runs the Display flow on the one-DUNS request with
// the environment the window gives the program, so that the program's folder and the data
// folder are found as the program finds them. A message goes to stderr and ends it with 1.
#include <QCoreApplication>
#include <cstdio>

#include "output/display.h"
#include "output_test_support.h"
#include "ui/request_creation_form.h"

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    qevxml::OutputEnvironment environment = qevxml::RequestCreationForm::ProgramEnvironment();
    bool shown = false;
    environment.showMessageBox = [&shown](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        shown = true;
    };
    qevxml::DisplayRequest(environment, qevxml::testing::OneDunsRequestValues(),
                           qevxml::OutputViewer::IE);
    return shown ? 1 : 0;
}
