/*
 * Names what stands at a save's path through QFileInfo, whose exists() follows links and so is
 * false for a dangling one.
 */
#include <QFileInfo>

#include "ui/response/save_target.h"

namespace qevxml {

QString OtherThanAFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists()) {
        return QStringLiteral("a link to nothing");
    }
    if (info.exists() && !info.isFile()) {
        return info.isDir() ? QStringLiteral("a folder") : QStringLiteral("not a regular file");
    }
    return {};
}

}  // namespace qevxml
