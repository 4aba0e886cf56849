// Test helper standing in for the program: runs the Display flow ("display") or the HTTPS POST
// flow ("post") on the one-DUNS request with the program's own folders, found as the program
// finds them. The viewer is started plainly, as only where the
// files go is under test. A message goes to stderr and ends it with 1.
#include <QCoreApplication>
#include <cstdio>
#include <string_view>

#include "identity/program_identity.h"
#include "output/display.h"
#include "output/platform.h"
#include "output/post_page.h"
#include "output_test_support.h"

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    qevxml::OutputEnvironment environment;
    environment.applicationFolder = qevxml::ProgramFolder();
    environment.dataFolder =
        qevxml::UserDataFolder(qevxml::kOrganizationName, qevxml::kApplicationName);
    environment.startProcess = qevxml::DetachedProcessStarter();
    environment.findProgram = qevxml::PathProgramFinder();
    bool shown = false;
    environment.showMessageBox = [&shown](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        shown = true;
    };
    environment.showReport = [&](const std::string& report, const auto&) {
        environment.showMessageBox(report);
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
