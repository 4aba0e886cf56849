/*
 * Names what stands at a save's path, asking lstat first so that a link is noticed before it is
 * followed.
 */
#include <sys/stat.h>

#include <QFile>

#include "ui/response/save_target.h"

namespace qevxml {

QString OtherThanAFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (lstat(name.constData(), &status) != 0) {
        return {};  // a new name
    }
    // stat follows the link and overwrites status with its target, so the checks below judge the
    // target: a link to a folder gives "a folder".
    if (S_ISLNK(status.st_mode) && stat(name.constData(), &status) != 0) {
        return QStringLiteral("a link to nothing");
    }
    if (S_ISREG(status.st_mode)) {
        return {};
    }
    if (S_ISDIR(status.st_mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        return QStringLiteral("a device");
    }
    if (S_ISFIFO(status.st_mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISSOCK(status.st_mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("not a regular file");
}

}  // namespace qevxml
