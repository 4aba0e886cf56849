#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <algorithm>

#include "platform.h"

namespace qevxml {

std::string JoinNativePath(const std::string& folder, std::string_view fileName) {
    std::string path = folder;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path + '\\' + std::string(fileName);
}

std::string ProgramFolder() {
    // Folder texts are UTF-8 here; a name with a lone surrogate has none.
    const QString folder = QCoreApplication::applicationDirPath();
    const std::string bytes = folder.toStdString();
    return !folder.isEmpty() && QString::fromStdString(bytes) == folder ? bytes : std::string();
}

std::string UserDataFolder(std::string_view organization, std::string_view application) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) {
        return {};
    }
    return QFile::encodeName(data).toStdString() + "/" + std::string(organization) + "/" +
           std::string(application);
}

}  // namespace qevxml
