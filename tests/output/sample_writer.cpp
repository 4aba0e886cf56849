// Test helper standing in for the program: runs the Display flow ("display") or the HTTPS POST
// flow ("post") on the one-DUNS request with the folders of the environment the window gives the
// program, found as the program finds them. The viewer is started plainly, as only where the
// files go is under test. A message goes to stderr and ends it with 1.
#include <QCoreApplication>
#include <cstdio>
#include <string_view>

#include "output/display.h"
#include "output/platform.h"
#include "output/post_page.h"
#include "output_test_support.h"
#include "ui/request_creation_form.h"

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    qevxml::OutputEnvironment environment = qevxml::RequestCreationForm::ProgramEnvironment();
    environment.startProcess = qevxml::DetachedProcessStarter();
    bool shown = false;
    environment.showMessageBox = [&shown](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        shown = true;
    };
    const qevxml::RequestFormValues values = qevxml::testing::OneDunsRequestValues();
    if (argc == 2 && std::string_view(argv[1]) == "post") {
        qevxml::PostRequest(environment, values, "https://qevxml.example.com/QEVXML",
                            qevxml::OutputViewer::IE);
    } else {
        qevxml::DisplayRequest(environment, values, qevxml::OutputViewer::IE);
    }
    return shown ? 1 : 0;
}
