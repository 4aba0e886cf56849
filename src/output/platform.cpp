#include "platform.h"

#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace qevxml {

std::optional<std::string> ReplaceFile(const std::string& path, std::string_view bytes) {
    QSaveFile file(QString::fromStdString(path));
    // QSaveFile falls back to writing in place only where the folder refuses the new file.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return file.errorString().toStdString();
    }
#ifndef _WIN32
    // The file holds the password. QSaveFile copies the old file's permissions, so set them
    // before any byte is written, on every write.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        return reason;
    }
#endif
    // A short write carries no reason; the next write gives the system's.
    for (std::string_view rest = bytes; !rest.empty();) {
        const qint64 written = file.write(rest.data(), static_cast<qint64>(rest.size()));
        if (written <= 0) {
            std::string reason = file.errorString().toStdString();
            file.cancelWriting();
            return reason;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    if (!file.commit()) {
        return file.errorString().toStdString();
    }
    return std::nullopt;
}

ProcessStarter DetachedProcessStarter() {
    return [](const std::string& program, const std::vector<std::string>& arguments) {
        QStringList argumentList;
        for (const std::string& argument : arguments) {
            argumentList.append(QString::fromStdString(argument));
        }
        QProcess process;
        process.setProgram(QString::fromStdString(program));
        process.setArguments(argumentList);
        ProcessStartResult result;
        result.started = process.startDetached();
        if (!result.started) {
            result.error = process.errorString().toStdString();
        }
        return result;
    };
}

ProgramFinder PathProgramFinder() {
    return [](const std::string& name) {
        return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
    };
}

}  // namespace qevxml
