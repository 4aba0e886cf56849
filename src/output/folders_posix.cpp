#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <QString>

#include "platform.h"

namespace qevxml {

std::string JoinNativePath(const std::string& folder, std::string_view fileName) {
    return folder + '/' + std::string(fileName);
}

std::string ProgramFolder() {
    // The link's bytes are the path exactly; Qt's own answer decodes them as UTF-8 and comes
    // back empty for a name that is not.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    const std::size_t slash = target.rfind('/');
    if (target.empty() || target[0] != '/' || slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : target.substr(0, slash);
}

std::string UserDataFolder(std::string_view organization, std::string_view application) {
    // The location is built from these; a name Qt cannot decode exactly leads elsewhere.
    for (const char* variable : {"XDG_DATA_HOME", "HOME"}) {
        if (!IsExactUtf8(qgetenv(variable).toStdString())) {
            return {};
        }
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return {};
    }
    return QFile::encodeName(data).toStdString() + "/" + std::string(organization) + "/" +
           std::string(application);
}

}  // namespace qevxml
