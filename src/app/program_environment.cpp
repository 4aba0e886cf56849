#include "app/program_environment.h"

#include <QApplication>

#include "identity/program_identity.h"
#include "output/platform.h"
#include "output/viewer_watch.h"
#include "ui/widgets/message_box.h"

namespace qevxml {

OutputEnvironment ProgramEnvironment() {
    OutputEnvironment environment;
    environment.applicationFolder = ProgramFolder();
    environment.dataFolder = UserDataFolder(kOrganizationName, kApplicationName);
    // A viewer that fails at once is reported over whichever window is active by then.
    environment.startProcess = WatchedProcessStarter(
        [](const std::string& message) { ShowMessageBox(QApplication::activeWindow(), message); });
    environment.findProgram = PathProgramFinder();
    environment.readVariable = EnvironmentVariableReader();
    environment.runQuery = DesktopQueryRunner();
    return environment;
}

}  // namespace qevxml
