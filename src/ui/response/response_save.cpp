/*
 * Saves bytes through a QSaveFile and words whatever goes wrong. SaveExactly first refuses a path
 * that OtherThanAFile objects to, then opens, writes and commits; on a failure, WriteFailureText
 * picks the most telling reason it has.
 */
#include "ui/response/response_save.h"

#include <QDir>
#include <QSaveFile>
#include <cerrno>

#include "ui/response/save_target.h"

namespace qevxml {

namespace {

QString Shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The full disk in the program's words: the toolkit words it "Unknown error" on some paths.
QString DiskFull(int systemError) {
    switch (systemError) {
        case ENOSPC:
            // Not every platform defines the quota error.
            return QStringLiteral("the disk is full");
#ifdef EDQUOT
        case EDQUOT:
            return QStringLiteral("the disk quota is used up");
#endif
        default:
            return {};
    }
}

QString KindOfFailure(QFileDevice::FileError error) {
    switch (error) {
        case QFileDevice::OpenError:
            return QStringLiteral("the file could not be made");
        case QFileDevice::PermissionsError:
            return QStringLiteral("permission denied");
        case QFileDevice::RenameError:
            return QStringLiteral("the new file could not take the old one's place");
        default:
            return QStringLiteral("writing failed");
    }
}

}  // namespace

QString WriteFailureText(const QString& path, QFileDevice::FileError error, int systemError,
                         const QString& reason) {
    // Each source is tried only while the ones before it gave nothing, from the most specific to
    // the most general.
    QString why = DiskFull(systemError);
    if (why.isEmpty() && !reason.isEmpty() && reason != QLatin1String("Unknown error")) {
        why = reason;
    }
    if (why.isEmpty() && systemError != 0) {
        why = qt_error_string(systemError);
    }
    if (why.isEmpty()) {
        why = KindOfFailure(error);
    }
    // Both texts go in with one arg call, so a "%2" within the path stays as it is.
    return QStringLiteral("Could not write %1: %2.").arg(Shown(path), why);
}

QString SaveExactly(const QString& path, const std::string& bytes) {
    if (const QString what = OtherThanAFile(path); !what.isEmpty()) {
        return QStringLiteral("Did not save: %1 is %2, not a regular file.").arg(Shown(path), what);
    }
    QSaveFile file(path);
    // Cleared so that an error left by earlier, unrelated work isn't blamed on this save.
    errno = 0;
    // The steps stop at the first failure, and a short write counts as one. Without a commit the
    // target is untouched, and the QSaveFile drops its temporary file when it is destroyed.
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                           static_cast<qint64>(bytes.size()) &&
                       file.commit();
    if (!saved) {
        // Copied at once, before the calls below can change errno.
        const int systemError = errno;
        return WriteFailureText(path, file.error(), systemError, file.errorString());
    }
    return {};
}

}  // namespace qevxml
