#include <QDir>
#include <QSaveFile>
#include <QString>
#include <utility>

#include "platform.h"

namespace qevxml {

Outcome ReplaceFile(const std::string& folder, std::string_view fileName, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(folder) + u'/' +
                   QString::fromUtf8(fileName.data(), static_cast<qsizetype>(fileName.size())));
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return Outcome::Failed(file.errorString().toStdString());
    }
    for (std::string_view rest = bytes; !rest.empty();) {
        const qint64 written = file.write(rest.data(), static_cast<qint64>(rest.size()));
        if (written <= 0) {
            std::string reason = file.errorString().toStdString();
            file.cancelWriting();
            return Outcome::Failed(std::move(reason));
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!file.commit()) {
        return Outcome::Failed(file.errorString().toStdString());
    }
    return Outcome::Done();
}

Outcome CreateOwnerOnlyFolder(const std::string& folder) {
    if (folder.empty() || !QDir().mkpath(QString::fromStdString(folder))) {
        return Outcome::Failed("The folder could not be created");
    }
    return Outcome::Done();
}

}  // namespace qevxml
