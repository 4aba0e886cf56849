/*
 * Names the settings file, reads it whole through one descriptor and makes both settings from that
 * one text. ReadSettingsFile opens without waiting, refuses by type and size, and answers with the
 * bytes, with a fault, or with neither when there is no file. SettingFromFile then passes a fault
 * on to each setting and takes missing bytes as not set.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>

#include "identity/program_identity.h"
#include "settings/default_password.h"
#include "settings/program_settings.h"
#include "settings/setting_value.h"
#include "settings/trust_file_setting.h"
#include "system/posix_file.h"

namespace qevxml {

// Builds the path only; the file need not exist. An absolute config folder is left as it is by
// absoluteFilePath.
QString ProgramSettingsFile() {
    // Where QSettings keeps the native user-scope file; like QSettings, a relative config folder
    // counts from the current folder.
    return QDir::current().absoluteFilePath(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/%1/%2.conf")
            .arg(QLatin1String(kOrganizationName), QLatin1String(kApplicationName)));
}

SettingsFileText ReadSettingsFile(const QString& settingsFile) {
    SettingsFileText text;
    text.file = settingsFile;
    // Marks text and returns a copy, so that every refusal carries the file's name; content is
    // still unset then, as it is filled only at the end.
    const auto fault = [&text](SettingsFileText::Fault kind, const QString& what) {
        text.fault = kind;
        text.faultWhat = what;
        return text;
    };
    const auto notRegular = [&fault](const QString& what) {
        return fault(SettingsFileText::Fault::NotRegular, what);
    };
    const auto unreadable = [&fault](int error) {
        return fault(SettingsFileText::Fault::Unreadable,
                     QStringLiteral("cannot be read (%1)")
                         .arg(QString::fromLocal8Bit(ErrorReason(error).c_str())));
    };
    // Counted as NotRegular for the sake of the fix that SettingFromFile attaches: replacing the
    // file helps here, while mending its permissions would not.
    const auto tooLarge = [&notRegular] {
        return notRegular(
            QStringLiteral("is larger than %1 KB, far more than a settings file needs")
                .arg(kSettingsFileSizeLimit / 1024));
    };
    const QByteArray path = QFile::encodeName(settingsFile);
    // Opened once and examined through the descriptor, so that what is examined is what is
    // read: a FIFO opens at once without a writer and is refused, never read.
    const FileDescriptor file(
        ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        // Kept at once, because later calls may overwrite errno.
        const int error = errno;
        // Linux answers ENXIO when a socket is opened by its path. A FIFO does not come here:
        // opened for reading with O_NONBLOCK, it succeeds and is refused by its type below.
        if (error == ENXIO) {
            return notRegular(QStringLiteral("is a socket"));
        }
        if (error != ENOENT) {
            return unreadable(error);
        }
        // A link whose target is missing also gives ENOENT. Since lstat looks at the link itself,
        // such a link becomes a fault; without this test the user's settings would silently count
        // as not set.
        struct stat link {};
        if (::lstat(path.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            return notRegular(QStringLiteral("is a link to something that is not there"));
        }
        return text;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        return unreadable(errno);
    }
    // Opening a folder read-only succeeds, so its type has to be tested here.
    if (S_ISDIR(status.st_mode)) {
        return notRegular(QStringLiteral("is a folder"));
    }
    if (S_ISFIFO(status.st_mode)) {
        return notRegular(QStringLiteral("is a FIFO (named pipe), which is never read"));
    }
    if (S_ISSOCK(status.st_mode)) {
        return notRegular(QStringLiteral("is a socket"));
    }
    // Devices end here, as the tests above name only folders, FIFOs and sockets.
    if (!S_ISREG(status.st_mode)) {
        return notRegular(QStringLiteral("is not a regular file"));
    }
    // Spares the read when the size is known to be too large. The count after the read is still
    // needed, since a file can report less than it holds, as those under /proc do.
    if (status.st_size > kSettingsFileSizeLimit) {
        return tooLarge();
    }
    // One byte more than the limit tells a file that grew meanwhile.
    QByteArray content(kSettingsFileSizeLimit + 1, Qt::Uninitialized);
    std::size_t size = 0;
    if (const int error =
            ReadUpTo(file.get(), content.data(), static_cast<std::size_t>(content.size()), size)) {
        return unreadable(error);
    }
    // With the limit at 65536 the buffer holds 65537 bytes: a count of 65536 passes and 65537 is
    // refused.
    if (size > static_cast<std::size_t>(kSettingsFileSizeLimit)) {
        return tooLarge();
    }
    // The buffer was made uninitialized, so the part that the read did not fill must be cut off.
    content.truncate(static_cast<qsizetype>(size));
    text.content = content;
    return text;
}

ProgramSettings ReadProgramSettings() {
    // One read of the file for both settings.
    const SettingsFileText text = ReadSettingsFile(ProgramSettingsFile());
    return {DefaultPasswordFromSetting(SettingFromFile(text, kDefaultPasswordSetting)),
            TrustFileFromSetting(SettingFromFile(text, kTrustFileSetting))};
}

}  // namespace qevxml
