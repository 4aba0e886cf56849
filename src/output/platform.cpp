#include "platform.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace qevxml {

bool IsExactUtf8(std::string_view name) {
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

std::string ReadableName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdString();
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
        return process.startDetached() ? Outcome::Done()
                                       : Outcome::Failed(process.errorString().toStdString());
    };
}

ProgramFinder PathProgramFinder() {
    return [](const std::string& name) {
        return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
    };
}

}  // namespace qevxml
