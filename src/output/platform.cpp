/*
 * Wraps Qt's process, environment and text functions in the function types that the output flows
 * receive. The returned lambdas capture nothing, so each call sets up its own objects and no state
 * is shared. Program names and arguments cross through QString, so they arrive unchanged only when
 * they are valid UTF-8, which IsExactUtf8 can tell beforehand.
 */
#include "platform.h"

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace qevxml {

// Decoding turns an invalid byte into U+FFFD, so the round trip differs: the single byte 0xFF
// comes back as EF BF BD, and the result is false.
bool IsExactUtf8(std::string_view name) {
    const QByteArray bytes(name.data(), static_cast<qsizetype>(name.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// For display only: two names that differ just in their invalid bytes can read the same.
std::string ReadableName(std::string_view name) {
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdString();
}

namespace {

QStringList ArgumentList(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list.append(QString::fromStdString(argument));
    }
    return list;
}

}  // namespace

ProcessStarter DetachedProcessStarter() {
    return [](const std::string& program, const std::vector<std::string>& arguments) {
        const QStringList argumentList = ArgumentList(arguments);
        QProcess process;
        process.setProgram(QString::fromStdString(program));
        process.setArguments(argumentList);
        return process.startDetached() ? Outcome::Done()
                                       : Outcome::Failed(process.errorString().toStdString());
    };
}

VariableReader EnvironmentVariableReader() {
    return [](const std::string& name) -> std::optional<std::string> {
        // Tested apart, since qgetenv gives an empty array both for an unset variable and for an
        // empty one.
        if (!qEnvironmentVariableIsSet(name.c_str())) {
            return std::nullopt;
        }
        return qgetenv(name.c_str()).toStdString();
    };
}

QueryRunner DesktopQueryRunner() {
    return [](const std::string& program, const std::vector<std::string>& arguments) {
        const QStringList argumentList = ArgumentList(arguments);
        QProcess process;
        // A program that reads its input meets the end at once instead of waiting for it.
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QString::fromStdString(program), argumentList);
        // A desktop's answer takes well under a second; one that hangs is given up.
        if (!process.waitForFinished(2000)) {
            // Also reached when the program could not be started. For one still running, the
            // second wait lets the kill take effect before process is destroyed.
            process.kill();
            process.waitForFinished();
            return std::string();
        }
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return std::string();
        }
        const QByteArray output = process.readAllStandardOutput();
        return output.left(output.indexOf('\n')).trimmed().toStdString();
    };
}

ProgramFinder PathProgramFinder() {
    return [](const std::string& name) {
        return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
    };
}

}  // namespace qevxml
