// Test helper copied into folders with unusual names on Windows: prints the program folder as
// the program finds it, then the path its sample file went to (or the message of a failure).
#include <QCoreApplication>
#include <cstdio>

#include "output/platform.h"
#include "output/sample_file.h"

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    qevxml::OutputEnvironment environment;
    environment.applicationFolder = qevxml::ProgramFolder();
    environment.showMessageBox = [](const std::string& message) {
        std::printf("%s\n", message.c_str());
    };
    std::printf("%s\n", environment.applicationFolder.c_str());
    const auto path = qevxml::WriteSampleFile(environment, qevxml::kRequestSampleFileName, "probe");
    if (path) {
        std::printf("%s\n", path->c_str());
    }
    return path ? 0 : 1;
}
